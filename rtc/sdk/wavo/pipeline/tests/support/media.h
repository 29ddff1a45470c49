#pragma once

#include "rtc/audio/common_audio/tests/signals.h"
#include "rtc/video/frame/native_pixel_frame.h"

namespace mistra::wavo::test {

inline constexpr uint32_t kWidth = 320;
inline constexpr uint32_t kHeight = 240;

// A grey picture.
inline std::unique_ptr<video::NativePixelFrame> Picture(uint8_t luma) {
  std::vector<uint8_t> bytes(kWidth * kHeight * 3 / 2, 128);
  std::fill_n(bytes.begin(), kWidth * kHeight, luma);
  return video::CreateNativePixelFrameFactory()->Create(video::BufferType::kByteBuffer, video::PixelFormat::kI420,
                                                        kWidth, kHeight, bytes.data(), bytes.size(), 0, 0);
}

// The `index`th 20 ms of a tone of 1 kHz.
inline audio::AudioFrame ToneBlock(size_t index = 0, int rate = 48000, int channels = 1) {
  const size_t count = audio::SamplesPerBlock(rate);
  return audio::test::FrameOf(audio::test::Tone(1000, rate, count, channels, index * count), rate, channels);
}

}  // namespace mistra::wavo::test
