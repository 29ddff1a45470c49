#pragma once

#include <pulse/pulseaudio.h>

#include <functional>

namespace platform::sound {

// A connection to the sound server with a thread of its own. Everything but construction and destruction needs it
// locked; callbacks come on its thread, locked already.
class Connection {
 public:
  explicit Connection(const char* thread_name, std::function<void()> on_lost = nullptr);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  void lock() { pa_threaded_mainloop_lock(loop_); }
  void unlock() { pa_threaded_mainloop_unlock(loop_); }

  // Replaces any earlier connection, and waits. It never starts a server.
  bool Connect();
  bool IsReady() const { return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY; }
  pa_context* context() const { return context_; }
  int LastError() const { return context_ ? pa_context_errno(context_) : PA_ERR_INTERNAL; }

  // Waits, unlocked, until the condition holds or the connection is lost. What changes it must call Wake.
  bool WaitUntil(const std::function<bool()>& condition);
  void Wake() { pa_threaded_mainloop_signal(loop_, 0); }
  // Waits for a request to be answered.
  bool Complete(pa_operation* request);

 private:
  void Disconnect();

  const std::function<void()> on_lost_;
  pa_threaded_mainloop* const loop_;
  pa_context* context_ = nullptr;
};

}  // namespace platform::sound
