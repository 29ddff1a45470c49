/*
 * Throws arbitrary bytes at the unit parsers and at the receiving path, one whole input as one
 * frame, for both codecs under both decoder strategies. One consumer lives through the four
 * rounds, so state left by one round meets the next.
 */
#include "platform/task/test_clock.h"
#include "rtc/video/codec/codec_utils.h"
#include "rtc/video/consumer/video_consumer.h"

using namespace mistra::video;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Splitting and joining again must lose no unit.
  const auto units = VykCCodecUtils::annexBNalusFrom({data, size});
  if (platform::codec::LengthPrefixedUnits(VykCCodecUtils::avccBufferFromEncodedNals(units, 0).data).size() !=
      units.size())
    __builtin_trap();
  // Only the parse itself matters here; its result is dropped.
  platform::codec::LengthPrefixedUnits({data, size});

  platform::task::TestClock clock;
  const auto consumer = VideoConsumer::Create({});
  consumer->EnableCustomRender(true, PixelFormat::kNv12, BufferType::kByteBuffer);
  for (const auto strategy : {DecoderStrategy::kForceHardware, DecoderStrategy::kForceSoftware}) {
    for (const auto codec : {VideoCodec::kH264, VideoCodec::kH265}) {
      auto frame = std::make_unique<VideoFrame>(mistra::CopyOnWriteBuffer(data, size));
      frame->codec = codec;
      consumer->SetDecoderStrategy(strategy);
      consumer->DeliverFrame(std::move(frame));
      // Runs what the delivery queued before the strategy changes again.
      clock.RunUntilIdle();
    }
  }
  return 0;
}
