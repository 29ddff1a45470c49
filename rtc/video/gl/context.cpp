#include "rtc/video/gl/context.h"

#include <utility>

#include "platform/gpu/gl.h"
#include "rtc/video/chain/logger.h"

namespace mistra::video {

void VykCGlContext::runGlCommands(platform::task::Task commands) {
  queue_.runOnQueueOrAsync([self = shared_from_this(), commands = std::move(commands)]() mutable {
    if (!self->context()) return;
    if (const platform::gpu::Context::Scope current{*self->context()}) commands();
  });
}

platform::gpu::Context* VykCGlContext::context() {
  if (!std::exchange(opened_, true)) {
    context_ = platform::gpu::Context::Create(shared_ ? shared_->context() : nullptr);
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
