/*
 * Writes AAC frames as an ADTS stream, putting a freshly built header before each payload. The
 * metadata must be set first, since the header takes its sample rate index and channel count from
 * there.
 */
#include "rtc/sdk/common/local_recording/aac_stream_writer.h"

namespace mistra::recording {

namespace {

constexpr int kAdtsHeaderSize = 7;
// A rate's position is the index that ADTS carries, so the order must not change: 48000 is index
// 3.
constexpr int kSampleRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                22050, 16000, 12000, 11025, 8000,  7350};

}  // namespace

void AacStreamWriter::SetAudioMetaData(const audio::AudioMetadata& metadata) {
  MediaStreamWriterImplBase::SetAudioMetaData(metadata);
  for (int32_t index = 0; index < static_cast<int32_t>(std::size(kSampleRates)); ++index) {
    if (kSampleRates[index] == metadata.sample_rate) sampling_frequency_index_ = index;
  }
}

void AacStreamWriter::GetAdtsHeader(int32_t payload_length, uint8_t* header) const {
  // The length includes the header and is spread over 13 bits in three bytes, so the payload may
  // be at most 8184 bytes. For 100 bytes the length is 107: byte 4 becomes 107 >> 3 = 13, and the
  // low bits, 3, go to the top of byte 5.
  const uint32_t frame_length = static_cast<uint32_t>(payload_length) + kAdtsHeaderSize;
  const uint32_t channels = audio_metadata_ ? static_cast<uint32_t>(audio_metadata_->channels) & 7 : 0;
  const uint32_t index = static_cast<uint32_t>(sampling_frequency_index_) & 0x0F;
  header[0] = 0xFF;
  header[1] = 0xF9;
  header[2] = static_cast<uint8_t>(0x40 | index << 2 | channels >> 2);
  header[3] = static_cast<uint8_t>((channels & 3) << 6 | (frame_length >> 11 & 3));
  header[4] = static_cast<uint8_t>(frame_length >> 3);
  header[5] = static_cast<uint8_t>((frame_length & 7) << 5 | 0x1F);
  header[6] = 0xFC;
}

// Gives the bytes written with the header, 0 for a null frame and -1 if either write fails. The
// recorder counts results above 0 as success.
int32_t AacStreamWriter::WriteAudioPacket(std::unique_ptr<audio::AudioFrame> frame) {
  if (!frame) return 0;
  uint8_t header[kAdtsHeaderSize];
  GetAdtsHeader(static_cast<int32_t>(frame->data.size()), header);
  if (WriteBytes(header, sizeof(header)) < 0) return -1;
  const int64_t payload = WriteBytes(frame->data.data(), frame->data.size());
  if (payload < 0) return -1;
  return static_cast<int32_t>(kAdtsHeaderSize + payload);
}

}  // namespace mistra::recording
