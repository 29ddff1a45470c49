#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace mistra {

// A clock corrected by the service's time server. Any thread.
class NtpService {
 public:
  enum NtpResult { kNtpSyncFailed = -1, kNtpSyncSuccess = 0, kNtpSyncInaccurate = 1 };

  class Observer {
   public:
    // On the service's thread. It must not add or remove observers.
    virtual void OnNtpServiceFinished(NtpResult result, const std::string& message) = 0;
    virtual ~Observer() = default;
  };

  // The one that the SDK shares.
  static NtpService* GetInstance();
  static std::unique_ptr<NtpService> Create();

  virtual ~NtpService() = default;

  virtual void AddObserver(Observer* observer) = 0;
  virtual void RemoveObserver(Observer* observer) = 0;
  // 0, or -1 while a sync is running.
  virtual int Start() = 0;
  // A running sync ends without a notification. The measured offset stays.
  virtual void Stop() = 0;

  // Microseconds since the start of that year; 0 until the server has answered once.
  virtual int64_t GetNtpTimestamp1601() const = 0;
  virtual int64_t GetNtpTimestamp1970() const = 0;
};

}  // namespace mistra
