#pragma once

// Frames and their callbacks. Like all records of the native room API they own nothing: what they point to is
// borrowed for the call.

#include <cstdint>

namespace mistra {

enum WavoVideoStreamType : int {
  WavoVideoStreamTypeBig = 0,
  WavoVideoStreamTypeSmall = 1,
  WavoVideoStreamTypeSub = 2,  // A shared screen or a second source.
};

enum WavoVideoRotation : int { WavoVideoRotation0, WavoVideoRotation90, WavoVideoRotation180, WavoVideoRotation270 };

enum WavoVideoPixelFormat : int {
  WavoVideoPixelFormat_Unknown = 0,
  WavoVideoPixelFormat_I420 = 1,
  WavoVideoPixelFormat_Texture_2D = 2,
  WavoVideoPixelFormat_BGRA32 = 3,
  WavoVideoPixelFormat_RGBA32 = 5,
};

enum WavoVideoBufferType : int {
  WavoVideoBufferType_Unknown = 0,
  WavoVideoBufferType_Buffer = 1,
  WavoVideoBufferType_Texture = 3,
};

enum WavoAudioFrameFormat : int { WavoAudioFrameFormatNone = 0, WavoAudioFrameFormatPCM = 1 };

struct WavoVideoFrame {
  WavoVideoPixelFormat videoFormat = WavoVideoPixelFormat_Unknown;
  WavoVideoBufferType bufferType = WavoVideoBufferType_Unknown;
  char* data = nullptr;  // Planes and rows without gaps.
  int textureId = -1;
  uint32_t length = 0;
  uint32_t width = 640;
  uint32_t height = 360;
  uint64_t timestamp = 0;  // Milliseconds.
  WavoVideoRotation rotation = WavoVideoRotation0;
};

struct WavoAudioFrame {
  WavoAudioFrameFormat audioFormat = WavoAudioFrameFormatNone;
  char* data = nullptr;  // Interleaved 16-bit samples.
  uint32_t length = 0;   // Bytes.
  uint32_t sampleRate = 0;
  uint32_t channel = 0;
  uint64_t timestamp = 0;  // Milliseconds; only the low 32 bits travel.
  char* extraData = nullptr;
  uint32_t extraDataLength = 0;
};

// The three interfaces are called on the SDK's media threads.
class IWavoVideoRenderCallback {
 public:
  virtual ~IWavoVideoRenderCallback() = default;
  // The local user's id is empty.
  virtual void onRenderVideoFrame(const char* userId, WavoVideoStreamType streamType, WavoVideoFrame* frame) = 0;
};

class IWavoVideoFrameCallback {
 public:
  virtual ~IWavoVideoFrameCallback() = default;
  // Fills the destination; 0 is success.
  virtual int onProcessVideoFrame(WavoVideoFrame* srcFrame, WavoVideoFrame* dstFrame) = 0;
};

class IWavoAudioFrameCallback {
 public:
  virtual ~IWavoAudioFrameCallback() = default;
  virtual void onCapturedRawAudioFrame(WavoAudioFrame*) {}
  // Up to 100 bytes left in `extraData` are sent with the sound.
  virtual void onLocalProcessedAudioFrame(WavoAudioFrame*) {}
  virtual void onPlayAudioFrame(WavoAudioFrame*, const char* /*userId*/) {}
  virtual void onMixedPlayAudioFrame(WavoAudioFrame*) {}
};

}  // namespace mistra
