/*
 * Sits between the device's buffers and the processing of fixed blocks. Captured bytes go into one
 * reused frame and on to processing, after waiting requests for clearing or a new format are
 * applied. Playout pulls whole blocks and keeps what the device did not ask for until its next
 * call.
 */
#include "rtc/audio/fine_audio_buffer.h"

#include "rtc/audio/audio_dump.h"

namespace mistra::audio {
namespace {

int RaiseToCaptureRate(int sample_rate) {
  // Picks the next rate up: 22050 becomes 32000, and anything above 44100 becomes 48000.
  for (const int rate : {16000, 32000, 44100}) {
    if (sample_rate <= rate) return rate;
  }
  return 48000;
}

}  // namespace

void FineAudioBuffer::SetOutputRecordDataParams(int sample_rate, int channels, bool writable) {
  const int rate = RaiseToCaptureRate(sample_rate);
  std::lock_guard lock(format_mutex_);
  // Held until the next captured block; a later request replaces one still waiting.
  pending_format_ = {uint32_t(rate), uint32_t(channels), uint32_t(SamplesPerBlock(rate)), !writable};
}

bool FineAudioBuffer::ApplyCaptureRequests() {
  if (clear_record_.exchange(false)) processing_.Clear();
  std::lock_guard lock(format_mutex_);
  const auto format = std::exchange(pending_format_, std::nullopt);
  return !format || processing_.SetCallbackFormat(*format);
}

void FineAudioBuffer::DeliverRecordedData(int sample_rate, int channels, ByteSpan bytes, uint64_t timestamp_ms) {
  AudioDump::Write(kAudioRawCapture, sample_rate, channels, bytes);
  // Copied before the requests are applied: if a format is refused, the write-back then returns
  // this block and not the previous one.
  captured_.data.SetData(bytes);
  if (!ApplyCaptureRequests()) return;
  captured_.CopyDescription(AudioFrame(0, sample_rate, channels));
  captured_.extra_data.Clear();
  // Keeps the low 32 bits, which wrap after about 49.7 days of milliseconds.
  captured_.timestamp_ms = static_cast<uint32_t>(timestamp_ms);
  processing_.RequestProcessing(&captured_);
}

void FineAudioBuffer::DeliverRecordedDataAndWriteBack(int sample_rate, int channels, std::span<uint8_t> bytes,
                                                      uint64_t timestamp_ms) {
  DeliverRecordedData(sample_rate, channels, bytes, timestamp_ms);
  std::copy_n(captured_.data.data(), std::min(bytes.size(), captured_.data.size()), bytes.begin());
}

bool FineAudioBuffer::PullBlock(int sample_rate, int channels) {
  // An empty block would add nothing, and the loop in GetPlayoutData might never end.
  if (SamplesPerBlock(sample_rate) <= 0 || channels <= 0) return false;
  const size_t kept = unplayed_.size();
  const size_t block = BytesPerBlock(sample_rate, channels);
  unplayed_.resize(kept + block);
  if (preprocessor_->NeedMoreDataToPlay(channels, sample_rate, std::span(unplayed_).last(block)) == block) return true;
  unplayed_.resize(kept);
  return false;
}

void FineAudioBuffer::GetPlayoutData(int sample_rate, int channels, std::span<uint8_t> bytes) {
  if (clear_playout_.exchange(false)) unplayed_.clear();
  // With blocks of 3840 bytes, a request for 1024 pulls one and leaves 2816 for later calls. If a
  // pull fails, the device gets silence and the bytes already held are kept.
  while (unplayed_.size() < bytes.size()) {
    if (!PullBlock(sample_rate, channels)) {
      std::ranges::fill(bytes, 0);
      return;
    }
  }
  std::copy_n(unplayed_.begin(), bytes.size(), bytes.begin());
  unplayed_.erase(unplayed_.begin(), unplayed_.begin() + bytes.size());
}

}  // namespace mistra::audio
