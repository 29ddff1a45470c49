#pragma once

// The frames of the object API. Their bytes are shared with the SDK's frames until one side writes.

#include "rtc/audio/common_audio/audio_frame.h"
#include "rtc/video/frame/frame.h"

using WavoData = mistra::CopyOnWriteBuffer;

struct WavoVideoFrame {
  enum BufferType { kNoBuffer, kPixelBuffer, kData, kTexture };
  enum PixelFormat { kNoFormat = 0, kI420 = 1, kNv12 = 5, kBgra = 6, kTexture2D = 7 };

  static int convertFormat(mistra::video::VykCVideoFormat format);
  static mistra::video::VykCVideoFormat convertToInnerFormat(int format);

  void copyFromVideoFrame(const mistra::video::VykCVideoFrame& frame);
  // Bytes are taken only if there are as many as the frame has.
  void copyToVideoFrame(mistra::video::VykCVideoFrame& frame) const;
  // Null without a usable picture.
  mistra::video::FrameRef convertToInnerFrame() const;

  int pixelFormat = kNoFormat;
  int bufferType = kNoBuffer;  // Which of the next three holds the picture.
  mistra::video::PixelBufferRef pixelBuffer;
  WavoData data;
  uint32_t textureId = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint64_t timestamp = 0;  // Milliseconds.
  int rotation = 0;
};

struct WavoAudioFrame {
  // Without the extra data.
  mistra::audio::AudioFrame convertToInnerFrame() const;

  WavoData data;  // Interleaved 16-bit samples.
  int sampleRate = 48000;
  int channels = 1;
  uint64_t timestamp = 0;
  WavoData extraData;  // Up to 100 bytes that travel with the sound.
};
