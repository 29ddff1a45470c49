#pragma once

#include "rtc/video/chain/bindable.h"

namespace mistra::video {

// An owner's render settings, shared with its renderers and touched only on its queue.
struct VykCVideoRenderConfig {
  int32_t homeOrientation = 0;
  MirrorMode mirrorMode = MirrorMode::kAuto;
  VykCVideoRotation rotation = VykCVideoRotation0;
  FillMode fillMode = FillMode::kFill;
  GSensorMode gSensorMode = GSensorMode::kDisable;  // A desktop has no such sensor.
  VykCVideoFormat customRenderFormat = VykCVideoFormatUnknown;
  VykCVideoBufferType customRenderBufferType = VykCVideoBufferTypeNone;
  std::optional<Size> outputSize;  // Of the custom renderer.
};
using RenderConfigRef = std::shared_ptr<const VykCVideoRenderConfig>;

// A stage that shows frames and moves the chain onto its owner's queue. It reads the owner's settings for every frame.
class VykIVideoRenderer : public VykCVideoBindableObject {
 public:
  static bool isMetalAvailable() { return false; }
};

}  // namespace mistra::video
