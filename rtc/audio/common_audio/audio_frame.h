#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"

namespace mistra::audio {

enum class AudioCodecFormat : int32_t { kPlatformAac = 2, kAac = 10, kOpus = 11, kPcm = 99 };

// PCM is 16-bit and interleaved throughout, and moves between the engine's parts in blocks of 20 ms.
inline constexpr int kBytesPerSample = sizeof(int16_t);
inline constexpr int kBlockMs = 20;
constexpr int SamplesPerBlock(int sample_rate) { return sample_rate / (1000 / kBlockMs); }
constexpr int BytesPerBlock(int sample_rate, int channels) {
  return SamplesPerBlock(sample_rate) * channels * kBytesPerSample;
}

inline std::span<const int16_t> AsSamples(const void* bytes, size_t length) {
  return {static_cast<const int16_t*>(bytes), length / kBytesPerSample};
}
inline std::span<int16_t> AsMutableSamples(void* bytes, size_t length) {
  return {static_cast<int16_t*>(bytes), length / kBytesPerSample};
}

struct AudioMetadata {
  AudioCodecFormat codec_format = AudioCodecFormat::kPcm;
  int sample_rate = 0;
  int channels = 0;

  bool operator==(const AudioMetadata&) const = default;
};

// One block of audio: PCM, or the bytes that an encoder made of it.
class AudioFrame {
 public:
  static constexpr uint16_t kEnergyNotMeasured = 0xFFFF;

  AudioFrame() = default;
  // The capacity is in bytes and only reserved: the frame starts empty.
  explicit AudioFrame(size_t capacity, const AudioMetadata& metadata = {});
  AudioFrame(size_t capacity, int sample_rate, int channels);
  AudioFrame(AudioFrame&&) noexcept = default;
  AudioFrame& operator=(AudioFrame&&) noexcept = default;

  // Without `extra_data`, which must be sent only once.
  std::unique_ptr<AudioFrame> Clone() const;
  // Everything but the buffers.
  void CopyDescription(const AudioFrame& other);
  void Mute();

  void SetVadValue(int value) { vad_value = value; }
  int GetVadValue() const { return vad_value; }

  AudioMetadata metadata() const { return {codec_format, sample_rate, channels}; }
  int SamplesPerChannel() const {
    return channels > 0 ? static_cast<int>(data.size()) / channels / kBytesPerSample : 0;
  }
  std::span<const int16_t> samples() const { return AsSamples(data.data(), data.size()); }
  std::span<int16_t> MutableSamples() { return AsMutableSamples(data.MutableData(), data.size()); }
  // Gives `data` room for that many samples over all channels, which the caller must write.
  std::span<int16_t> ResizeSamples(size_t count);
  void SetSilence(size_t bytes);

  CopyOnWriteBuffer data;
  CopyOnWriteBuffer extra_data;  // Attached by the application.
  CopyOnWriteBuffer side_data;   // Filled by the transport on the receiving side.
  AudioCodecFormat codec_format = AudioCodecFormat::kPcm;
  int sample_rate = 0;
  int channels = 0;
  uint32_t timestamp_ms = 0;  // 0 until stamped.
  uint16_t energy = 0;        // The largest sample magnitude.
  bool is_muted = false;
  int vad_value = -1;  // 1 is voice, -1 not computed.
};

}  // namespace mistra::audio
