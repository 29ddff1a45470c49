#pragma once

#include "rtc/sdk/common/local_recording/media_stream_writer.h"

namespace mistra::recording {

// AAC-LC in ADTS framing: a 7-byte header before each raw AAC frame.
class AacStreamWriter : public MediaStreamWriterImplBase {
 public:
  void SetAudioMetaData(const audio::AudioMetadata& metadata) override;
  int32_t WriteAudioPacket(std::unique_ptr<audio::AudioFrame> frame) override;
  void GetAdtsHeader(int32_t payload_length, uint8_t* header) const;

 private:
  int32_t sampling_frequency_index_ = -1;
};

}  // namespace mistra::recording
