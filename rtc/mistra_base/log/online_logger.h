#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace mistra {

// The order is that of the online filter, in which a warning counts above an error.
enum class LogMessageLevel { kApi = 1, kInfo = 2, kError = 3, kWarning = 4 };

const char* LogMessageLevelToString(LogMessageLevel level);

// Sends the log lines of one room or pusher to the service. Lines wait until the account is known. Any thread.
class OnlineLogger {
 public:
  enum class ProductType { kRoom = 0, kLivePusher = 1 };

  struct AccountInfo {
    uint32_t sdk_app_id = 0;
    std::string room_id;
    std::string user_id;
  };

  static std::shared_ptr<OnlineLogger> CreateOnlineLogger(ProductType product);

  virtual ~OnlineLogger() = default;

  virtual void SetLevel(LogMessageLevel level) = 0;
  virtual LogMessageLevel GetLevel() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool GetEnabled() const = 0;
  virtual void SetAccountInfo(const AccountInfo& account) = 0;
  virtual AccountInfo GetAccountInfo() const = 0;
  // Forgets the account; lines wait again.
  virtual void Reset() = 0;
  virtual void SetModuleApiLogEnabled(bool enabled) = 0;
  virtual bool IsModuleApiLogEnabled() const = 0;
  virtual void Log(LogMessageLevel level, const std::string& message, const std::string& detail) = 0;
  // The tag that marks this logger's lines in the local log.
  virtual std::string ToString() const = 0;
};

}  // namespace mistra
