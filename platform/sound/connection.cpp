#include "platform/sound/connection.h"

#include <mutex>

namespace platform::sound {

Connection::Connection(const char* thread_name, std::function<void()> on_lost)
    : on_lost_(std::move(on_lost)), loop_(pa_threaded_mainloop_new()) {
  pa_threaded_mainloop_set_name(loop_, thread_name);
  pa_threaded_mainloop_start(loop_);
}

Connection::~Connection() {
  {
    std::lock_guard lock(*this);
    Disconnect();
  }
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
}

void Connection::Disconnect() {
  if (!context_) return;
  pa_context_set_state_callback(context_, nullptr, nullptr);
  pa_context_disconnect(context_);
  pa_context_unref(context_);
  context_ = nullptr;
}

bool Connection::Connect() {
  Disconnect();
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Quillon");
  if (!context_) return false;
  const auto on_state = [](pa_context* context, void* data) {
    auto* self = static_cast<Connection*>(data);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && self->on_lost_) self->on_lost_();
    self->Wake();
  };
  pa_context_set_state_callback(context_, on_state, this);
  return pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0 &&
         WaitUntil([this] { return IsReady(); });
}

bool Connection::WaitUntil(const std::function<bool()>& condition) {
  while (!condition()) {
    if (!context_ || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) return false;
    pa_threaded_mainloop_wait(loop_);
  }
  return true;
}

bool Connection::Complete(pa_operation* request) {
  if (!request) return false;
  pa_operation_set_state_callback(
      request, [](pa_operation*, void* self) { static_cast<Connection*>(self)->Wake(); }, this);
  WaitUntil([request] { return pa_operation_get_state(request) != PA_OPERATION_RUNNING; });
  const bool answered = pa_operation_get_state(request) == PA_OPERATION_DONE;
  pa_operation_unref(request);
  return answered;
}

}  // namespace platform::sound
