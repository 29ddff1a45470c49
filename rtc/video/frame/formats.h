/*
 * Defines the vocabulary that frames, buffers and draws share for payload, pixel layout and
 * rotation, with conversions from the SDK's enums.
 */
#pragma once

#include "rtc/video/types/enums.h"

namespace mistra::video {

// Tells which payload a frame was built with.
enum VykCVideoFrameType {
  VykCVideoFrameTypePixelBuffer,
  VykCVideoFrameTypeTexture,
  VykCVideoFrameTypeData,
  VykCVideoFrameTypeEncoded
};

// Layout and value range together, so a change of range alone is also a change of format.
enum VykCVideoFormat {
  VykCVideoFormatUnknown,
  VykCVideoFormatNV12FullRange,
  VykCVideoFormatNV12VideoRange,
  VykCVideoFormatI420FullRange,
  VykCVideoFormatI420VideoRange,
  VykCVideoFormatBGRA
};

enum VykCVideoBufferType {
  VykCVideoBufferTypeNone,
  VykCVideoBufferTypePixelBuffer,
  VykCVideoBufferTypeData,
  VykCVideoBufferTypeTexture
};

// Quarter turns, clockwise.
enum VykCVideoRotation { VykCVideoRotation0, VykCVideoRotation90, VykCVideoRotation180, VykCVideoRotation270 };

// These two turns swap the picture's width and height.
inline bool IsQuarterTurn(VykCVideoRotation rotation) {
  return rotation == VykCVideoRotation90 || rotation == VykCVideoRotation270;
}

// Anything but 90, 180 and 270 is no rotation.
VykCVideoRotation convertAngleToRotation(int degrees);
// RGBA is taken as BGRA.
VykCVideoFormat convertPixelFormat(PixelFormat format);
VykCVideoBufferType convertBufferType(BufferType type);

}  // namespace mistra::video
