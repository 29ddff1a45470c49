#include <gtest/gtest.h>

#include <algorithm>

#include "platform/system/settings.h"
#include "platform/task/test_clock.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/video/producer/camera_device_manager.h"
#include "rtc/video/producer/video_producer.h"
#include "rtc/video/tests/streams.h"
#include "tests/support/home.h"

namespace mistra::video {
namespace {

using namespace std::chrono_literals;
using enum VideoStreamType;
using platform::system::ScopedSetting;

struct Sink : VideoProducer::Client {
  using Producer = const VideoProducer*;
  void OnError(Producer, VykMistraError code, const EventMsg&) override { errors.push_back(static_cast<int>(code)); }
  void OnEncodedFrame(Producer, VideoStreamType stream, std::unique_ptr<VideoFrame> frame) override {
    streams[stream].push_back(*frame);
  }
  void OnEncoderTypeChanged(Producer, VideoStreamType, const EncoderProperty& property, const EventMsg&) override {
    encoder = property;
  }

  std::vector<int> errors;
  std::map<VideoStreamType, Stream> streams;
  EncoderProperty encoder;
};

class ProducerTest : public testing::Test {
 protected:
  ~ProducerTest() override {
    producer_.reset();
    clock_.RunUntilIdle();
  }

  std::string PlugIn(const std::string& name, const std::string& source) {
    const auto path = folder_ / (name + ".y4m");
    test_support::WriteFile(path, Ffmpeg("-f lavfi -i " + source + " -frames 30 -pix_fmt yuv420p -f yuv4mpegpipe -"));
    CameraDeviceManager::GetInstance()->SetCaptureResolution(640, 480);
    return path;
  }

  void Start(const CaptureParams& capture = {}) {
    producer_->StartEncode(kBigStream, {.width = kWidth, .height = kHeight, .bitrate = 600});
    producer_->StartCapture(capture);
  }

  const std::filesystem::path folder_ = test_support::Home() / "cameras";
  const ScopedSetting setting_{"camera_folder", folder_.string()};
  platform::task::TestClock clock_;
  std::shared_ptr<Sink> sink_ = std::make_shared<Sink>();
  std::shared_ptr<VideoProducer> producer_ = VideoProducer::Create(sink_);
};

TEST_F(ProducerTest, EncodesAFileCameraIntoTwoStreamsWithEachEncoder) {
  const std::string file = PlugIn("pattern", "testsrc2=640x480:15");
  for (const auto& [strategy, hevc] : {std::pair{EncoderStrategy::kForceSoftware, false},
                                       {EncoderStrategy::kForceHardware, false},
                                       {EncoderStrategy::kForceHardware, true}}) {
    for (const auto& [stream, divisor] : {std::pair{kBigStream, 1}, {kSmallStream, 2}}) {
      producer_->SetEncoderStrategy(stream, strategy);
      producer_->StartEncode(
          stream, {.width = 640 / divisor, .height = 480 / divisor, .bitrate = 1200 / divisor, .enables_hevc = hevc});
    }
    clock_.Advance(20ms);  // The throttle's ticks then fall between the camera's.
    producer_->StartCapture({});
    ASSERT_TRUE(clock_.AdvanceUntil([&] { return sink_->streams[kSmallStream].size() == 30; }, 3s));
    producer_->StopCapture();
    for (const auto& [stream, divisor] : {std::pair{kBigStream, 1}, {kSmallStream, 2}}) {
      producer_->StopEncode(stream);
      const Stream& frames = sink_->streams[stream];
      const std::string source = Ffmpeg(Format("-i {} -vf scale=iw/{}:-1:flags=area -f rawvideo -", file, divisor));
      EXPECT_GT(Psnr(DecodeWithFfmpeg(frames), source), 32);
      EXPECT_EQ(frames[0].codec, hevc ? VideoCodec::kH265 : VideoCodec::kH264);
      EXPECT_EQ(frames[14].frame_index, 14u);
      EXPECT_EQ(frames[15].frame_type, VideoFrameType::kIdr);
      EXPECT_EQ(frames[15].gop_index, frames[0].gop_index + 1);
      double kilobits = 0;
      for (const VideoFrame& frame : frames) kilobits += frame.data.size() / 125.;
      EXPECT_NEAR(kilobits / 2, 1200 / divisor, 400 / divisor);
    }
    clock_.RunUntilIdle();
    sink_->streams.clear();
  }
}

TEST_F(ProducerTest, FallsBackFromFailingPlatformEncodersWithoutAnError) {
  PlugIn("grey", "color=gray:64x48");
  producer_->SetEncodeParams(kBigStream, {.enables_hevc = true});
  clock_.RunUntilIdle();
  const ScopedSetting no_h264("disable_platform_h264", true);
  const ScopedSetting no_hevc("disable_platform_hevc", true);
  Start();
  clock_.Advance(500ms);
  EXPECT_EQ(sink_->encoder.encoder_type, EncoderType::kSoftware);
  EXPECT_FALSE(sink_->streams[kBigStream].empty());
  EXPECT_TRUE(sink_->errors.empty());
}

TEST_F(ProducerTest, MovesToTheDefaultCameraWhenTheChosenOneGoes) {
  PlugIn("a", "color=black:64x48");
  const std::string chosen = PlugIn("b", "color=white:64x48");
  Start({.device_info = VideoDeviceInfo{chosen}});
  clock_.Advance(300ms);
  std::filesystem::remove(chosen);
  clock_.Advance(1s);
  const std::string pictures = DecodeWithFfmpeg(sink_->streams[kBigStream]);
  EXPECT_NEAR(static_cast<uint8_t>(pictures.front()), 235, 2);
  EXPECT_NEAR(pictures[pictures.size() - kPictureBytes], 16, 2);
  EXPECT_EQ(producer_->GetCameraDeviceInfo().device_name, "a");
}

TEST_F(ProducerTest, ReportsACameraThatIsMissingBrokenOrForbidden) {
  const auto try_camera = [&] {
    Start();
    clock_.RunUntilIdle();
    producer_->StopCapture();
  };
  try_camera();
  test_support::WriteFile(folder_ / "broken.mp4", "no film");
  try_camera();
  Json::Value denied;
  denied.append("camera");
  const ScopedSetting forbidden("denied_permissions", denied);
  try_camera();
  EXPECT_EQ(sink_->errors, (std::vector{-1301, -1301, -1314}));
}

TEST_F(ProducerTest, RepeatsAPushedFrameAndDropsOneOfTheWrongLength) {
  Start({.source = SourceType::kCustom});
  const std::string picture = SourcePictures(1);
  for (const size_t length : {picture.size(), picture.size() - 1}) {
    producer_->SendCustomVideoFrame(CreateNativePixelFrameFactory()->Create(
        BufferType::kByteBuffer, PixelFormat::kI420, kWidth, kHeight, picture.data(), length, 0, 1000));
  }
  clock_.Advance(500ms);
  const Stream& frames = sink_->streams[kBigStream];
  ASSERT_GE(frames.size(), 4u);
  EXPECT_EQ(frames[2].pts, 1132u);
  EXPECT_GT(Psnr(DecodeWithFfmpeg(frames).substr(3 * kPictureBytes, kPictureBytes), picture), 32);
}

}  // namespace

}  // namespace mistra::video
