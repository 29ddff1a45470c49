#include "rtc/video/gl/context.h"

#include <atomic>
#include <cstdlib>
#include <utility>

#include "platform/gpu/gl.h"
#include "rtc/video/chain/logger.h"

namespace mistra::video {
namespace {

// EGL tears its state down as the process exits, while capture and render queues may still be drawing. When the
// process exits, the gate lets no more commands in and waits for those under way. Counted, as commands nest.
class ExitGate {
 public:
  static ExitGate& Get() {
    // Never destroyed: the queues outlive static destruction.
    static auto& gate = *new ExitGate;
    return gate;
  }

  // Once the first context has loaded the driver, so that the gate closes before the driver's own statics go.
  void CloseAtExit() {
    static const bool registered = std::atexit([] { Get().Close(); }) == 0;
    static_cast<void>(registered);
  }

  // False once the process exits.
  bool Enter() {
    ++active_;
    if (!closed_) return true;
    Leave();
    return false;
  }
  void Leave() {
    if (--active_ == 0) active_.notify_all();
  }

 private:
  void Close() {
    closed_ = true;
    for (int active = active_; active != 0; active = active_) active_.wait(active);
  }

  std::atomic<int> active_ = 0;
  std::atomic<bool> closed_ = false;
};

}  // namespace

void VykCGlContext::runGlCommands(platform::task::Task commands) {
  queue_.runOnQueueOrAsync([self = shared_from_this(), commands = std::move(commands)]() mutable {
    if (!ExitGate::Get().Enter()) return;
    const struct Leaving {
      ~Leaving() { ExitGate::Get().Leave(); }
    } leaving;
    if (!self->context()) return;
    if (const platform::gpu::Context::Scope current{*self->context()}) commands();
  });
}

platform::gpu::Context* VykCGlContext::context() {
  if (!std::exchange(opened_, true)) {
    context_ = platform::gpu::Context::Create(shared_ ? shared_->context() : nullptr);
    ExitGate::Get().CloseAtExit();
    if (!context_) VIDEO_LOG(kError, "No OpenGL context is available");
  }
  return context_.get();
}

GlObject GlObject::NewTexture(GlContextRef context) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  for (GLenum filter : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
    glTexParameteri(GL_TEXTURE_2D, filter, GL_LINEAR);
  for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) glTexParameteri(GL_TEXTURE_2D, wrap, GL_CLAMP_TO_EDGE);
  return {std::move(context), texture, [](uint32_t name) { glDeleteTextures(1, &name); }};
}

GlObject::~GlObject() {
  if (context_) context_->runGlCommands([name = name_, deleter = deleter_] { deleter(name); });
}

}  // namespace mistra::video
