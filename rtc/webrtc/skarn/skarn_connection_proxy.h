#pragma once

#include <mutex>

#include "platform/task/runner.h"
#include "rtc/webrtc/skarn/skarn_connection_impl.h"

namespace skarn {

// What the client holds: it makes an implementation at Start and hands it, stopped, to a sequence of the thread pool
// at Stop, so that its threads are joined off the caller's thread. Any thread, under the proxy lock.
class SkarnConnectionProxy : public SkarnConnection {
 public:
  explicit SkarnConnectionProxy(SkarnConnection::Client* client);
  ~SkarnConnectionProxy() override;

  void Start(const Configuration& configuration) override;
  void Stop() override;
  Stats GetStats() override;
  void SwitchStream(const std::string& url) override;

 private:
  void DeleteLater(std::unique_ptr<SkarnConnectionImpl> impl);

  SkarnConnection::Client* const client_;
  const platform::task::RunnerPtr runner_;
  std::mutex lock_;
  std::unique_ptr<SkarnConnectionImpl> impl_;
};

}  // namespace skarn
