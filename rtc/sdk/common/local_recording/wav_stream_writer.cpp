#include "rtc/sdk/common/local_recording/wav_stream_writer.h"

#include <filesystem>

#include "rtc/mistra_base/log/log.h"

namespace mistra::recording {

int32_t WavStreamWriter::Start(const std::string& path) {
  path_ = path;
  if (started_) {
    MISTRA_LOG(kError, "WavWriter have been started");
    return -1;
  }
  if (!audio_metadata_) {
    MISTRA_LOG(kError, "Must set AudioMetadata before starting");
    return -2;
  }
  std::error_code error;
  if (std::filesystem::exists(path, error) && !std::filesystem::remove(path, error)) {
    MISTRA_LOG(kError, "Delete file {}failed", path);
    return -3;
  }
  wav_ = std::make_unique<audio::WavWriter>(path, audio_metadata_->sample_rate, audio_metadata_->channels);
  // The writer only logs a file it could not make; a recording into nothing is no recording.
  if (!std::filesystem::exists(path, error)) {
    MISTRA_LOG(kError, "create file {} failed, {}", path, error.value());
    wav_.reset();
    return -1;
  }
  started_ = true;
  return 0;
}

int32_t WavStreamWriter::WriteAudioPacket(std::unique_ptr<audio::AudioFrame> frame) {
  if (!frame || !wav_) return 0;
  const size_t before = wav_->num_samples();
  const auto samples = frame->samples();
  wav_->WriteSamples(samples);
  // The writer counts only what reached the file.
  if (wav_->num_samples() - before != samples.size()) {
    failed_ = true;
    return 0;
  }
  return static_cast<int32_t>(samples.size());
}

int64_t WavStreamWriter::Stop() {
  if (!started_ || !wav_) {
    MISTRA_LOG(kError, "WavStreamWriter is not started yet.");
    return -4;
  }
  const int64_t samples = static_cast<int64_t>(wav_->num_samples());
  wav_.reset();  // Writes the header with the sizes and closes the file.
  started_ = false;
  if (failed_) return -5;
  return samples * 2;
}

}  // namespace mistra::recording
