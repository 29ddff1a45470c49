/*
 * Gives the client an object whose calls are forwarded, under one lock, to an implementation that
 * exists from Start to Stop. A stopped implementation goes to a serial queue to be destroyed,
 * since its destructor waits for two threads. A process-wide flag with its own lock pairs the test
 * initialization with its termination.
 */
#include "rtc/webrtc/skarn/skarn_connection_proxy.h"

#include "platform/task/thread_pool.h"
#include "rtc/mistra_base/lite_base.h"
#include "rtc/mistra_base/log/log.h"

namespace skarn {
namespace {

std::mutex initialization_lock;
bool initialized_for_test = false;

}  // namespace

std::unique_ptr<SkarnConnection> SkarnConnection::Create(Client* client) {
  return std::make_unique<SkarnConnectionProxy>(client);
}

void SkarnConnection::InitializeForTest(const InitParams& params) {
  const std::lock_guard lock(initialization_lock);
  // A flag, not a count: after two initializations a single termination shuts everything down.
  if (initialized_for_test) return;
  initialized_for_test = true;
  mistra::VudaDazi::Initialize({.log_path = params.log_folder});
}

void SkarnConnection::TerminateForTest() {
  const std::lock_guard lock(initialization_lock);
  if (!initialized_for_test) return;
  initialized_for_test = false;
  mistra::VudaDazi::Terminate();
}

SkarnConnectionProxy::SkarnConnectionProxy(SkarnConnection::Client* client)
    : client_(client), runner_(platform::task::CreateSerialQueue("SkarnConnectionProxy")) {}

SkarnConnectionProxy::~SkarnConnectionProxy() {
  const std::lock_guard lock(lock_);
  // Without a Stop beforehand, the implementation's own destructor does the stopping, on the
  // queue.
  if (impl_) DeleteLater(std::move(impl_));
}

void SkarnConnectionProxy::DeleteLater(std::unique_ptr<SkarnConnectionImpl> impl) {
  runner_->Post([impl = std::move(impl)]() mutable { impl.reset(); });
}

void SkarnConnectionProxy::Start(const Configuration& configuration) {
  const std::lock_guard lock(lock_);
  if (impl_) {
    MISTRA_LOG(kWarning, "Invalid Operation - Already Started");
    return;
  }
  impl_ = std::make_unique<SkarnConnectionImpl>(client_);
  impl_->Start(configuration);
}

void SkarnConnectionProxy::Stop() {
  const std::lock_guard lock(lock_);
  if (!impl_) return;
  impl_->Stop();
  // The move leaves impl_ null, so a new Start may build the next implementation while the old one
  // is still being torn down.
  DeleteLater(std::move(impl_));
}

Stats SkarnConnectionProxy::GetStats() {
  const std::lock_guard lock(lock_);
  return impl_ ? impl_->GetStats() : Stats{};
}

void SkarnConnectionProxy::SwitchStream(const std::string& url) {
  const std::lock_guard lock(lock_);
  if (impl_) impl_->SwitchStream(url);
}

}  // namespace skarn
