/*
 * Requests wait in a map until a frame with a pixel buffer arrives or their timeout ends. The map
 * and the id counter are used only on the queue, which takes the place of a lock. Whoever takes a
 * request out of the map answers it, so each is answered once.
 */
#include "rtc/video/chain/stream_snapshot.h"

#include <utility>

#include "rtc/video/frame/video_utils.h"

namespace mistra::video {
namespace {

constexpr int64_t kTimeoutMs = 1000;

void Answer(SnapshotCompletion request, ImageRef image) {
  VykCDispatchQueue::mainQueue().runOnQueueOrAsync(
      [request = std::move(request), image = std::move(image)] { request(image); });
}

}  // namespace

void VykCVideoStreamSnapshot::processVideoFrame(FrameRef frame, FrameCompletion complete) {
  queue_.runOnQueueOrAsync([self = retain(this), frame = std::move(frame), complete = std::move(complete)] {
    self->callbackSnapshotIfNeeded(frame->pixelBuffer.get());
    complete(frame, {});
  });
}

void VykCVideoStreamSnapshot::addSnapshotBlocks(SnapshotCompletion request) {
  queue_.runOnQueueOrAsync([self = retain(this), request = std::move(request)] {
    const uint64_t id = self->next_id_++;
    self->requests_.emplace(id, request);
    self->callbackNilOnTimeout(id);
  });
}

void VykCVideoStreamSnapshot::callbackSnapshotIfNeeded(const PixelBuffer* buffer) {
  if (requests_.empty() || !buffer) return;
  const ImageRef image = VykCVideoUtils::imageFromPixelBuffer(buffer);
  // The map is emptied before the answers go out, so a request made from within an answer waits
  // for a later frame.
  for (auto& [id, request] : std::exchange(requests_, {})) Answer(std::move(request), image);
}

void VykCVideoStreamSnapshot::callbackNilOnTimeout(uint64_t id) {
  const auto give_up = [self = retain(this), id] {
    // Finds nothing when a frame has already answered the request.
    if (auto request = self->requests_.extract(id)) Answer(std::move(request.mapped()), nullptr);
  };
  queue_.runAsync(give_up, kTimeoutMs);
}

}  // namespace mistra::video
