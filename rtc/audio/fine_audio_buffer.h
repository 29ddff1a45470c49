#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "rtc/audio/audio_preprocessor.h"
#include "rtc/audio/common_audio/data_callback/audio_callback_data_processing.h"

namespace mistra::audio {

// Sits between a device or application that has its own block sizes and the preprocessor, which wants 20 ms. One
// thread captures and one plays; the requests may come from any and take effect with the next block.
class FineAudioBuffer : private AudioCallbackDataProcessing::Client {
 public:
  explicit FineAudioBuffer(AudioPreprocessor* preprocessor) : preprocessor_(preprocessor) {}

  // The rate is raised to the next that the voice processing supports.
  void SetOutputRecordDataParams(int sample_rate, int channels, bool writable);
  void ClearRecord() { clear_record_ = true; }
  void ClearPlayout() { clear_playout_ = true; }

  void DeliverRecordedData(int sample_rate, int channels, ByteSpan bytes, uint64_t timestamp_ms);
  // With a writable format the bytes become the processed sound.
  void DeliverRecordedDataAndWriteBack(int sample_rate, int channels, std::span<uint8_t> bytes, uint64_t timestamp_ms);
  void GetPlayoutData(int sample_rate, int channels, std::span<uint8_t> bytes);

 private:
  void OnAudioFrame(AudioFrame* frame) override { preprocessor_->RecordedFrameIsAvailable(frame); }
  bool ApplyCaptureRequests();
  bool PullBlock(int sample_rate, int channels);

  AudioPreprocessor* const preprocessor_;
  std::atomic<bool> clear_record_ = false;
  std::atomic<bool> clear_playout_ = false;
  std::mutex format_mutex_;
  std::optional<DataCallbackFormat> pending_format_;

  AudioFrame captured_;
  AudioCallbackDataProcessing processing_{this};
  std::vector<uint8_t> unplayed_;
};

}  // namespace mistra::audio
