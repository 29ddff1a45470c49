/*
 * Encodes 90 synthetic pictures and checks the streams through decoders: quality, bitrate and key
 * frame spacing for the software and platform encoders, then how the software encoder chooses its
 * reference frames. Encode feeds the pictures one by one and can call back after each, which lets
 * a test act as a receiver that acknowledges frames. The tests on loss and layers pick the frames
 * that a receiver could use and require that these decode exactly as they do in the full stream.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/codec/video_encoder.h"
#include "rtc/video/codec/codec_utils.h"
#include "rtc/video/codec/encoder_interface.h"
#include "rtc/video/codec/ffmpeg_video_decoder.h"
#include "rtc/video/tests/streams.h"

namespace mistra::video {
namespace {

constexpr int kFrames = 90;
constexpr int kFrameMs = 66;

VideoEncodeParams Params() { return {.width = kWidth, .height = kHeight, .bitrate = 600}; }

Stream Encode(const VideoEncodeParams& params, const std::string& source,
              const std::function<void(EncoderInterface&, const Stream&)>& after_frame = {}) {
  const auto encoder = EncoderInterface::CreateEncoder();
  EXPECT_EQ(encoder->Start(&params), 0);
  Stream stream;
  for (uint32_t i = 0; i < kFrames; ++i) {
    const auto buffer = PictureAt(source, i);
    const YUVFrame picture{buffer->view().planes, buffer->view().strides, kWidth, kHeight,
                           PixelFormat::kI420,    i * kFrameMs,           {}};
    const auto [frame, status] = encoder->EncodeFrame(&picture);
    // An ASSERT would not compile in a function that returns a value, so a failure ends the test
    // by an exception.
    if (status != 0) throw std::runtime_error("not encoded");
    stream.push_back(*frame);
    if (after_frame) after_frame(*encoder, stream);
  }
  return stream;
}

void ExpectFaithful(const Stream& stream, const std::string& source) {
  EXPECT_GT(Psnr(DecodeWithFfmpeg(stream), source), 32);
  double bits = 0;
  for (const VideoFrame& frame : stream) bits += frame.data.size() * 8;
  // Bits per millisecond are kbit/s, so this allows 420 to 780 over the 5940 ms of the stream.
  EXPECT_NEAR(bits / (kFrames * kFrameMs), 600, 180);
  // A key frame is due every 15 frames, at 0, 15, 30 and so on, and nowhere else.
  for (size_t i = 0; i < stream.size(); ++i) EXPECT_EQ(stream[i].frame_type == VideoFrameType::kIdr, i % 15 == 0) << i;
}

// The kept frames must give the very pictures that they give in the whole stream, in ffmpeg and in our decoder.
void ExpectUnharmed(const Stream& stream, const std::set<size_t>& kept) {
  const std::string whole = DecodeWithFfmpeg(stream);
  FFMpegVideoDecoder decoder;
  ASSERT_EQ(decoder.Initialize(), 0);
  Stream received;
  std::string expected;
  std::string decoded;
  for (size_t i : kept) {
    received.push_back(stream[i]);
    expected += whole.substr(i * kPictureBytes, kPictureBytes);
    const auto [picture, status] = decoder.DecodeFrame(&stream[i]);
    // Each frame must give its picture at once; a decoder that held pictures back would fail here.
    ASSERT_TRUE(picture) << "frame " << i << ", status " << status;
    // The string grows by one picture, and the new picture is copied into its last kPictureBytes.
    decoded.resize(expected.size());
    picture->CopyToDst(reinterpret_cast<uint8_t*>(&decoded[decoded.size() - kPictureBytes]));
  }
  EXPECT_TRUE(decoded == expected);
  EXPECT_TRUE(DecodeWithFfmpeg(received) == expected);
}

TEST(SoftwareEncoder, KeepsQualityBitrateAndGroups) {
  const std::string source = SourcePictures(kFrames);
  const Stream stream = Encode(Params(), source);
  ExpectFaithful(stream, source);
  EXPECT_EQ(stream[17].gop_index, 4u);
  // The index starts again with each group: frame 17 is two after the key frame 15, and refers to
  // index 1, which is frame 16.
  EXPECT_EQ(stream[17].frame_index, 2u);
  EXPECT_EQ(stream[17].ref_frame_index, 1u);
}

TEST(PlatformEncoder, KeepsQualityBitrateAndGroups) {
  using namespace platform::codec;
  const std::string source = SourcePictures(kFrames);
  for (const auto codec : {VideoCodecType::kH264, VideoCodecType::kHevc}) {
    const auto encoder = VideoEncoder::Create({codec, kWidth, kHeight, {15, 600'000}});
    ASSERT_TRUE(encoder);
    Stream stream;
    for (int i = 0; i < kFrames; ++i) {
      // Every picture must give a sample at once; at() throws if there is none.
      const VideoSample sample = encoder->Encode(*PictureAt(source, i), i * kFrameMs).samples.at(0);
      VideoFrame& frame =
          stream.emplace_back(VykCCodecUtils::encodedDataFromSampleBuffer(sample, sample.is_key_frame, true));
      frame.codec = codec == VideoCodecType::kHevc ? VideoCodec::kH265 : VideoCodec::kH264;
      // The key frame check in ExpectFaithful reads this field, so it is filled in from the
      // sample.
      frame.frame_type = sample.is_key_frame ? VideoFrameType::kIdr : VideoFrameType::kP;
    }
    ExpectFaithful(stream, source);
  }
}

TEST(SoftwareEncoder, RecoversFromLossWithoutAKeyFrame) {
  const std::string source = SourcePictures(kFrames);
  for (const std::set<size_t>& lost :
       {std::set<size_t>{2, 20, 21, 22, 41, 60}, {11, 12, 23, 36, 47, 48, 49, 50, 51, 52, 70}}) {
    VideoEncodeParams params = Params();
    params.enables_rps = true;
    std::set<size_t> kept;
    const Stream stream = Encode(params, source, [&](EncoderInterface& encoder, const Stream& sent) {
      constexpr size_t kRoundTrip = 2;
      const size_t i = sent.size() - 1;
      // A frame is usable if it arrived and the frame it refers to was usable. Frame 0 has no
      // earlier frame to refer to, so it is let through by itself.
      if (!lost.contains(i) && (i == 0 || kept.contains(sent[i].ref_frame_index - params.base_frame_index)))
        kept.insert(i);
      // News of a frame reaches the encoder two frames later. For the first two frames the
      // subtraction wraps to a huge number, which is not in the set, so nothing is acknowledged.
      if (kept.contains(i - kRoundTrip)) encoder.SetRPSRefBitmap(sent[i - kRoundTrip].frame_index, 0x8000);
    });
    // Losses must be repaired by referring to older frames; the first frame stays the only key
    // frame.
    EXPECT_EQ(std::ranges::count(stream, VideoFrameType::kIdr, &VideoFrame::frame_type), 1);
    // Besides itself, a lost frame may cost about one more that refers to it. Six losses must
    // leave at least 76 of 90 frames, eleven at least 66.
    EXPECT_GE(kept.size(), kFrames - 2 * lost.size() - 2);
    EXPECT_LT(stream.back().frame_index - stream.back().ref_frame_index, 30u);
    ExpectUnharmed(stream, kept);
  }
}

TEST(SoftwareEncoder, ScreenFramesReferToTheirPredecessor) {
  VideoEncodeParams params = Params();
  params.enables_rps = true;
  params.encode_usage = EncodeUsage::kScreenRealTime;
  const auto acknowledge = [](EncoderInterface& encoder, const Stream& sent) {
    encoder.SetRPSRefBitmap(sent.back().frame_index, 0xffff);
  };
  for (const VideoFrame& frame : Encode(params, SourcePictures(kFrames), acknowledge)) {
    // Every frame is acknowledged at once, so the frame just before is always available. A key
    // frame gives its own index as its reference.
    EXPECT_EQ(frame.frame_index - frame.ref_frame_index, frame.frame_type == VideoFrameType::kIdr ? 0u : 1u);
  }
}

TEST(SoftwareEncoder, TopTemporalLayerCanBeDropped) {
  VideoEncodeParams params = Params();
  params.enables_svc = true;
  const Stream stream = Encode(params, SourcePictures(kFrames));
  std::set<size_t> kept;
  for (size_t i = 0; i < stream.size(); ++i) {
    // Drops the top layer, which is half of the frames: 45 of 90 remain.
    if (stream[i].temporal_id.value() < 2) kept.insert(i);
  }
  EXPECT_EQ(kept.size(), kFrames / 2u);
  // Frame 4 skips the frames between it and frame 0, while frame 7 refers to its neighbour 6.
  EXPECT_EQ(stream[4].ref_frame_index, 0u);
  EXPECT_EQ(stream[7].ref_frame_index, 6u);
  ExpectUnharmed(stream, kept);
}

}  // namespace

}  // namespace mistra::video
