#include <cstddef>
#include <cstdint>

#include "rtc/sdk/live/common/demuxer/flv_demuxer.h"

namespace {

struct Sink : mistra::live::FLVDemuxer::Client {
  void OnVideoFrame(std::unique_ptr<mistra::video::VideoFrame>) override {}
  void OnAudioPacket(std::unique_ptr<mistra::audio::AudioPacket>) override {}
};

}  // namespace

// An FLV stream in two slices, with SEI and decryption on, so that every tag parser and record reader sees it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Sink sink;
  mistra::live::FLVDemuxer demuxer(&sink);
  demuxer.EnableSEIMessage(true, 5);
  if (size % 3 == 0) {
    demuxer.SetAESCodecParams(
        {.mode = 1, .url = "", .key = "000102030405060708090a0b0c0d0e0f", .iv = "000102030405060708090a0b0c0d0e0f"});
  }
  const size_t half = size / 2;
  demuxer.DeliverBuffer(std::make_unique<mistra::CopyOnWriteBuffer>(data, half));
  demuxer.DeliverBuffer(std::make_unique<mistra::CopyOnWriteBuffer>(data + half, size - half));
  return 0;
}
