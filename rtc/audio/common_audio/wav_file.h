#pragma once

#include <filesystem>
#include <fstream>

#include "rtc/audio/common_audio/wav_header.h"

// Samples are interleaved and counted over all channels. Floats are in 16-bit scale. Failures are logged.
namespace mistra::audio {

class WavFile {
 public:
  enum class SampleFormat { kInt16, kFloat };

  int sample_rate() const { return header_.sample_rate; }
  size_t num_channels() const { return header_.channels; }
  size_t num_samples() const { return header_.num_samples; }

 protected:
  WavHeader header_;
};

class WavWriter : public WavFile {
 public:
  WavWriter(std::filesystem::path path, int sample_rate, size_t channels, SampleFormat format = SampleFormat::kInt16);
  ~WavWriter() { Close(); }

  void WriteSamples(std::span<const int16_t> samples) { Write(samples); }
  void WriteSamples(std::span<const float> samples) { Write(samples); }
  // Writes the real header. A last frame that lacks a channel is dropped.
  void Close();

 private:
  template <typename Sample>
  void Write(std::span<const Sample> samples);
  bool Put(platform::ByteView bytes);

  const std::filesystem::path path_;
  std::ofstream file_;
};

class WavReader : public WavFile {
 public:
  // A file that cannot be used has no samples.
  explicit WavReader(const std::filesystem::path& path);

  // Both return the number read.
  size_t ReadSamples(std::span<int16_t> samples) { return Read(samples); }
  size_t ReadSamples(std::span<float> samples) { return Read(samples); }
  void SeekToBegin();
  void Close() { file_.close(); }

 private:
  template <typename Sample>
  size_t Read(std::span<Sample> samples);

  std::ifstream file_;
  std::streampos data_start_;
  size_t unread_ = 0;
};

}  // namespace mistra::audio
