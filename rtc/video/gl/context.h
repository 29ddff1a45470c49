#pragma once

#include <memory>

#include "platform/gpu/context.h"
#include "rtc/video/chain/dispatch_queue.h"

namespace mistra::video {

class VykCGlContext;
using GlContextRef = std::shared_ptr<VykCGlContext>;

// An OpenGL context that is used on one queue only. It opens on first use, so a stream that draws nothing costs none.
class VykCGlContext : public std::enable_shared_from_this<VykCGlContext> {
 public:
  // Contexts that share textures must share the queue too.
  explicit VykCGlContext(VykCDispatchQueue queue, GlContextRef shared = nullptr)
      : queue_(std::move(queue)), shared_(std::move(shared)) {}

  // Runs the commands on the queue, at once if called there, with the context current. Without OpenGL they never run.
  void runGlCommands(platform::task::Task commands);
  void runInGLQueue(platform::task::Task task) const { queue_.runOnQueueOrAsync(std::move(task)); }

  const VykCDispatchQueue& queue() const { return queue_; }
  // On the queue. Null when the machine has no OpenGL.
  platform::gpu::Context* context();

 private:
  const VykCDispatchQueue queue_;
  const GlContextRef shared_;
  std::shared_ptr<platform::gpu::Context> context_;
  bool opened_ = false;
};

struct VykCGlContextFactory {
  static GlContextRef createContextWithQueue(const VykCDispatchQueue& queue) {
    return std::make_shared<VykCGlContext>(queue);
  }
  static GlContextRef createContextWithSharedContext(const GlContextRef& shared) {
    return std::make_shared<VykCGlContext>(shared->queue(), shared);
  }
};

// Owns a GL object. It is made with its context current, and may end on any thread.
class GlObject {
 public:
  using Deleter = void (*)(uint32_t);

  // A 2D texture with linear filtering and clamped edges.
  static GlObject NewTexture(GlContextRef context);

  GlObject(GlContextRef context, uint32_t name, Deleter deleter)
      : context_(std::move(context)), name_(name), deleter_(deleter) {}
  GlObject(GlObject&&) = default;
  ~GlObject();

  uint32_t name() const { return name_; }

 private:
  GlContextRef context_;
  uint32_t name_;
  Deleter deleter_;
};

}  // namespace mistra::video
