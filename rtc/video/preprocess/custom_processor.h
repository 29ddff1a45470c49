#pragma once

#include "rtc/video/gl/rgb_to_yuv_filter.h"
#include "rtc/video/preprocess/image_filters.h"

namespace mistra::video {

class VykCCustomVideoProcessDelegate {
 public:
  virtual ~VykCCustomVideoProcessDelegate() = default;
  // Fills the destination; false when there is nobody to do so.
  virtual bool onCustomProcessVideoFrame(const FrameRef& source, const FrameRef& destination) = 0;
};

// Lets the application change each picture, as a texture, a pixel buffer or bytes. Used on its context's queue.
class VykCCustomProcessor final : public VykCVideoBindableSerialGroup {
 public:
  VykCCustomProcessor(const GlContextRef& context, std::weak_ptr<VykCCustomVideoProcessDelegate> delegate,
                      VykCVideoFormat format, VykCVideoBufferType type);

  // The application then sees the picture mirrored, as the receivers will.
  void enableOutputMirror(bool mirror);

 private:
  const std::shared_ptr<VykCTransformFilter> transform_filter_;
  const std::shared_ptr<VykCTransformFilter> revert_filter_;
};

}  // namespace mistra::video
