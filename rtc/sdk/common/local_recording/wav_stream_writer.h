#pragma once

#include "rtc/audio/common_audio/wav_file.h"
#include "rtc/sdk/common/local_recording/media_stream_writer.h"

namespace mistra::recording {

// RIFF/WAVE with 16-bit samples, its header completed at the stop.
class WavStreamWriter : public MediaStreamWriterImplBase {
 public:
  int32_t Start(const std::string& path) override;
  int64_t Stop() override;
  int32_t WriteAudioPacket(std::unique_ptr<audio::AudioFrame> frame) override;

 private:
  std::unique_ptr<audio::WavWriter> wav_;
  bool failed_ = false;  // A write or the file itself failed.
};

}  // namespace mistra::recording
