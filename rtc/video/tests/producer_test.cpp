/*
 * Runs the producer from capture to encoded stream on a test clock. Its input is a film in a
 * folder that serves as the cameras, a pushed picture or a still image. A test prepares the input,
 * sets encoder options, starts, advances the clock and then reads what Sink has gathered: frames
 * by stream, errors, encoder changes and camera events. Pictures are judged after decoding, by
 * their likeness to the source or by the brightness of one pixel. The last test checks the fitting
 * of a screen's size by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "platform/system/settings.h"
#include "platform/task/test_clock.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/video/encode/resolution_constraint.h"
#include "rtc/video/frame/image_utils.h"
#include "rtc/video/producer/camera_device_manager.h"
#include "rtc/video/producer/video_producer.h"
#include "rtc/video/tests/streams.h"
#include "tests/support/home.h"

namespace mistra::video {
namespace {

using namespace std::chrono_literals;
using enum VideoStreamType;
using platform::system::ScopedSetting;

// Records what it is told without judging it, so a test that cares about errors has to look at the
// list itself. Camera events are joined in one string, which shows their order as well as their
// number.
struct Sink : VideoProducer::Client {
  using Producer = const VideoProducer*;
  void OnError(Producer, VykMistraError code, const EventMsg&) override { errors.push_back(static_cast<int>(code)); }
  void OnEncodedFrame(Producer, VideoStreamType stream, std::unique_ptr<VideoFrame> frame) override {
    streams[stream].push_back(*frame);
  }
  void OnEncoderTypeChanged(Producer, VideoStreamType, const EncoderProperty& property, const EventMsg&) override {
    encoder = property;
  }
  void OnEncodeAbilityChanged(Producer, const EncodeAbility& changed) override { abilities.push_back(changed); }
  void OnCameraInterrupted(Producer, int reason, const EventMsg&) override { events += Format("out:{} ", reason); }
  void OnCameraInterruptionEnd(Producer, const EventMsg&) override { events += "back "; }

  std::vector<int> errors;
  std::vector<EncodeAbility> abilities;
  std::string events;
  std::map<VideoStreamType, Stream> streams;
  EncoderProperty encoder;
};

class ProducerTest : public testing::Test {
 protected:
  ~ProducerTest() override {
    // The producer goes before the clock runs out its tasks, while the sink and the settings are
    // still in place.
    producer_.reset();
    clock_.RunUntilIdle();
  }

  // Makes a camera by writing a film of 30 frames; the name of the file becomes the camera's name
  // and its path identifies it. Using a name again replaces the film, which is how tests repair or
  // change a camera.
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

  // The length is passed on as it is, so that a test can push a picture of the wrong size.
  void Push(std::string_view picture, uint32_t pts) {
    producer_->SendCustomVideoFrame(CreateNativePixelFrameFactory()->Create(
        BufferType::kByteBuffer, PixelFormat::kI420, kWidth, kHeight, picture.data(), picture.size(), 0, pts));
  }

  // The luma of the big stream's latest picture, in its first column.
  int LatestBrightness() {
    const std::string pictures = DecodeWithFfmpeg(sink_->streams[kBigStream]);
    // Steps back one whole picture from the end, to its first luma byte. If nothing was decoded,
    // at throws instead of reading outside the string.
    return static_cast<uint8_t>(pictures.at(pictures.size() - kPictureBytes));
  }

  // The order matters: the folder's setting and the clock must be in place before the producer is
  // created, and go after it.
  const std::filesystem::path folder_ = test_support::Home() / "cameras";
  const ScopedSetting setting_{"camera_folder", folder_.string()};
  platform::task::TestClock clock_;
  std::shared_ptr<Sink> sink_ = std::make_shared<Sink>();
  std::shared_ptr<VideoProducer> producer_ = VideoProducer::Create(sink_);
};

TEST_F(ProducerTest, EncodesAFileCameraIntoTwoStreamsWithEachEncoder) {
  // At 15 frames a second, the 30 frames of the film last two seconds.
  const std::string file = PlugIn("pattern", "testsrc2=640x480:15");
  for (const auto& [strategy, hevc] : {std::pair{EncoderStrategy::kForceSoftware, false},
                                       {EncoderStrategy::kForceHardware, false},
                                       {EncoderStrategy::kForceHardware, true}}) {
    // The small stream has half the width, height and bitrate of the big one.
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
      // Scaled in the same proportion as the stream, so that the two can be compared pixel by
      // pixel.
      const std::string source = Ffmpeg(Format("-i {} -vf scale=iw/{}:-1:flags=area -f rawvideo -", file, divisor));
      EXPECT_GT(Psnr(DecodeWithFfmpeg(frames), source), 32);
      // Key frames are expected at 0 and 15, one for each second of film.
      EXPECT_EQ(ProbeWithFfprobe(Stream(frames.begin(), frames.begin() + 17)),
                Format("K______________K_ {},{},{}", hevc ? "hevc" : "h264", 640 / divisor, 480 / divisor));
      EXPECT_EQ(frames[0].codec, hevc ? VideoCodec::kH265 : VideoCodec::kH264);
      EXPECT_EQ(frames[14].frame_index, 14u);
      EXPECT_EQ(frames[15].frame_type, VideoFrameType::kIdr);
      EXPECT_EQ(frames[15].gop_index, frames[0].gop_index + 1);
      double kilobits = 0;
      // Bytes divided by 125 are kilobits.
      for (const VideoFrame& frame : frames) kilobits += frame.data.size() / 125.;
      // Halved for the two seconds: the big stream may use 800 to 1600 kilobits a second, the
      // small one 400 to 800.
      EXPECT_NEAR(kilobits / 2, 1200 / divisor, 400 / divisor);
    }
    // Late tasks run before the streams are cleared, so that no frame of this encoder counts for
    // the next.
    clock_.RunUntilIdle();
    sink_->streams.clear();
  }
}

TEST_F(ProducerTest, FallsBackFromFailingPlatformEncodersWithoutAnError) {
  PlugIn("grey", "color=gray:64x48");
  producer_->SetEncodeParams(kBigStream, {.enables_hevc = true});
  // The request for HEVC is dealt with before the settings below take the platform encoders away.
  clock_.RunUntilIdle();
  const ScopedSetting no_h264("disable_platform_h264", true);
  const ScopedSetting no_hevc("disable_platform_hevc", true);
  Start();
  clock_.Advance(500ms);
  EXPECT_EQ(sink_->encoder.encoder_type, EncoderType::kSoftware);
  EXPECT_FALSE(sink_->streams[kBigStream].empty());
  EXPECT_TRUE(sink_->errors.empty());
  // The loss of HEVC is told once, as a change of ability and not as an error.
  ASSERT_EQ(sink_->abilities.size(), 1u);
  EXPECT_FALSE(sink_->abilities[0].supports_hevc);
  EXPECT_TRUE(sink_->abilities[0].supports_rps);
}

TEST_F(ProducerTest, MovesToTheDefaultCameraWhenTheChosenOneGoes) {
  PlugIn("a", "color=black:64x48");
  const std::string chosen = PlugIn("b", "color=white:64x48");
  Start({.device_info = VideoDeviceInfo{chosen}});
  clock_.Advance(300ms);
  std::filesystem::remove(chosen);
  clock_.Advance(1s);
  // The first picture is white, which proves that the chosen camera was in use before it was
  // removed.
  EXPECT_NEAR(static_cast<uint8_t>(DecodeWithFfmpeg(sink_->streams[kBigStream]).front()), 235, 2);
  EXPECT_NEAR(LatestBrightness(), 16, 2);
  EXPECT_EQ(producer_->GetCameraDeviceInfo().device_name, "a");
}

TEST_F(ProducerTest, ResumesACameraThatWasInterruptedOrPluggedInAgain) {
  const std::string file = PlugIn("a", "color=black:64x48");
  Start();
  clock_.Advance(300ms);
  // The file stays but is no longer a film, so the camera counts as present and interrupted.
  test_support::WriteFile(file, "no film");
  clock_.Advance(5s);
  EXPECT_EQ(sink_->events, "out:1 ");
  PlugIn("a", "color=white:64x48");
  clock_.Advance(2s);
  EXPECT_EQ(sink_->events, "out:1 back ");
  EXPECT_NEAR(LatestBrightness(), 235, 2);

  // Taking the camera away altogether is no interruption: the events stay the same, yet capture
  // resumes once the camera returns.
  std::filesystem::remove(file);
  clock_.Advance(5s);
  PlugIn("a", "color=black:64x48");
  clock_.Advance(2s);
  EXPECT_EQ(sink_->events, "out:1 back ");
  EXPECT_NEAR(LatestBrightness(), 16, 2);
  EXPECT_TRUE(sink_->errors.empty());
}

TEST_F(ProducerTest, SwitchingCamerasEndsAnInterruption) {
  const std::string first = PlugIn("a", "color=black:64x48");
  const std::string second = PlugIn("b", "color=white:64x48");
  Start();
  clock_.Advance(300ms);
  test_support::WriteFile(first, "no film");
  clock_.Advance(3s);
  // The first camera is still broken, so it is the switch that has to end the interruption.
  producer_->SetCaptureParams({.device_info = VideoDeviceInfo{second}});
  clock_.Advance(500ms);
  EXPECT_EQ(sink_->events, "out:1 back ");
  EXPECT_NEAR(LatestBrightness(), 235, 2);
}

TEST_F(ProducerTest, TellsObserversOfCamerasThatComeAndGo) {
  struct Observer : CameraDeviceEventObserver {
    void OnCameraDeviceAdd(const VideoDeviceInfo& device) override { events += "+" + device.device_name; }
    void OnCameraDeviceRemove(const VideoDeviceInfo& device) override { events += "-" + device.device_name; }
    std::string events;
  } observer;
  const std::string first = PlugIn("a", "color=black:64x48");
  // Camera "a" is there already and is not announced to the new observer.
  CameraDeviceManager::GetInstance()->AddObserver(&observer);
  PlugIn("b", "color=black:64x48");
  clock_.Advance(1s);
  std::filesystem::remove(first);
  clock_.Advance(1s);
  // The observer is a local variable and must be taken off before it goes; "c" then goes untold.
  CameraDeviceManager::GetInstance()->RemoveObserver(&observer);
  PlugIn("c", "color=black:64x48");
  clock_.Advance(1s);
  EXPECT_EQ(observer.events, "+b-a");
}

TEST_F(ProducerTest, TrimsThePictureWhenStreamsUseDifferentEncoders) {
  // White fills rows 60 to 419, with black bars above and below. Fitting 640x480 to the streams'
  // 2:1 leaves 640x320, which cuts 80 rows from top and bottom and so the bars with them. A
  // picture that was not trimmed would have a black corner.
  PlugIn("barred", "color=white:640x360,pad=640:480:0:60");
  producer_->SetEncoderStrategy(kBigStream, EncoderStrategy::kForceSoftware);
  producer_->StartEncode(kBigStream, {.width = 256, .height = 128});
  producer_->StartEncode(kSmallStream, {.width = 128, .height = 64});
  producer_->StartCapture({});
  clock_.Advance(300ms);
  EXPECT_NEAR(static_cast<uint8_t>(DecodeWithFfmpeg(sink_->streams[kBigStream]).front()), 235, 2);
}

TEST_F(ProducerTest, ReportsACameraThatIsMissingBrokenOrForbidden) {
  const auto try_camera = [&] {
    Start();
    // Lets the failure arrive before the capture is stopped.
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
  // With no camera and with a file that is no film the error is the same; a denied permission has
  // its own.
  EXPECT_EQ(sink_->errors, (std::vector{-1301, -1301, -1314}));
}

TEST_F(ProducerTest, RepeatsAPushedFrameAndDropsOneOfTheWrongLength) {
  Start({.source = SourceType::kCustom});
  const std::string picture = SourcePictures(1);
  Push(picture, 1000);
  // One byte short, so it must not replace the good picture before it.
  Push(picture.substr(1), 1000);
  clock_.Advance(500ms);
  const Stream& frames = sink_->streams[kBigStream];
  ASSERT_GE(frames.size(), 4u);
  // Repeats carry on from the pushed time in steps of 66 ms, a fifteenth of a second rounded down:
  // 1000 + 2 * 66.
  EXPECT_EQ(frames[2].pts, 1132u);
  // The fourth picture still shows the good frame, well after the wrong one was pushed.
  EXPECT_GT(Psnr(DecodeWithFfmpeg(frames).substr(3 * kPictureBytes, kPictureBytes), picture), 32);
}

TEST_F(ProducerTest, EncodesAStillImageUntilItIsClearedOrPaused) {
  // Both sides are odd, so halving them for chroma does not come out even.
  const auto grey = [](uint8_t level) { return VdeoUtilsAdapter::CreateImage({level, level, level}, 33, 17); };
  const auto flows = [&] {
    // Frames already under way get 300 ms to arrive; the next 300 ms then show whether new ones
    // are being made.
    clock_.Advance(300ms);
    const size_t before = sink_->streams[kBigStream].size();
    clock_.Advance(300ms);
    return sink_->streams[kBigStream].size() > before;
  };
  Start({.source = SourceType::kVirtualCamera, .image = grey(255), .framerate = 5});
  clock_.Advance(1s);
  EXPECT_NEAR(sink_->streams[kBigStream].size(), 5, 1);
  EXPECT_NEAR(LatestBrightness(), 235, 2);

  producer_->SetEncoderStrategy(kBigStream, EncoderStrategy::kForceSoftware);
  producer_->SetCaptureParams({.image = grey(0)});
  EXPECT_TRUE(flows());
  EXPECT_NEAR(LatestBrightness(), 16, 2);
  producer_->PauseCapture();
  EXPECT_FALSE(flows());
  producer_->ResumeCapture();
  EXPECT_TRUE(flows());
  // An empty handle clears the image, which stops the frames although capture was not stopped.
  producer_->SetCaptureParams({.image = ImageHandle()});
  EXPECT_FALSE(flows());
}

TEST_F(ProducerTest, TranscodesEveryPushedFrameOnce) {
  constexpr size_t kCount = 10;
  const std::string source = SourcePictures(kCount);
  for (const auto strategy : {EncoderStrategy::kForceHardware, EncoderStrategy::kForceSoftware}) {
    producer_->SetEncoderStrategy(kBigStream, strategy);
    Start({.source = SourceType::kCustom});
    producer_->SetEncodeParams(kBigStream, {.is_transcoding_mode = true});
    // All ten are pushed without the clock moving, so none may be dropped for coming too fast, and
    // none repeated during the second that follows. The last has the time 1000 + 66 * 9 = 1594.
    for (size_t i = 0; i < kCount; ++i) Push(source.substr(i * kPictureBytes, kPictureBytes), 1000 + 66 * i);
    clock_.Advance(1s);
    // Takes the frames and leaves the stream empty for the next encoder.
    const Stream frames = std::exchange(sink_->streams[kBigStream], {});
    ASSERT_EQ(frames.size(), kCount);
    EXPECT_EQ(frames.back().pts, 1594u);
    EXPECT_GT(Psnr(DecodeWithFfmpeg(frames), source), 32);
    producer_->StopCapture();
  }
}

TEST_F(ProducerTest, AnRpsStreamSlowsDownForAKeyFrameAndMakesOneOnlyOnRequest) {
  PlugIn("pattern", "testsrc2=320x240:15");
  producer_->SetEncodeParams(kBigStream, {.reference_strategy = ReferenceStrategy::kRps});
  producer_->SetRpsKeyFrameRate(kBigStream, 5);
  Start();
  // Asking for the stream creates it while still empty; a map keeps its entries in place, so the
  // reference sees later frames.
  const Stream& frames = sink_->streams[kBigStream];
  clock_.Advance(500ms);
  // At 15 frames a second, half a second would bring seven or eight; the lower rate set for key
  // frames holds it to five.
  EXPECT_LE(frames.size(), 5u);
  const size_t slow = frames.size();
  clock_.Advance(2s);
  // Back at full speed, two seconds bring 30 frames.
  EXPECT_NEAR(frames.size() - slow, 30, 3);
  // In two and a half seconds no second key frame may appear, as no regular interval applies here.
  EXPECT_EQ(std::ranges::count(frames, VideoFrameType::kIdr, &VideoFrame::frame_type), 1);

  const size_t before = frames.size();
  producer_->RequestKeyFrame(kBigStream);
  clock_.Advance(200ms);
  // The very next frame must be the key frame; at throws if none has come.
  EXPECT_EQ(frames.at(before).frame_type, VideoFrameType::kIdr);
}

TEST(ResolutionConstraint, FitsTheScreenIntoTheRequestedSize) {
  const struct {
    Size requested, screen, expected;
  } cases[] = {
      {{}, {}, {1920, 1080}},
      {{1366, 768}, {}, {1360, 768}},
      {{1920, 1080}, {2880, 1800}, {1728, 1080}},
      {{1920, 1080}, {1280, 800}, {1280, 800}},
      {{1920, 1080}, {40, 30}, {80, 64}},
      {{1920, 1080}, {3840, 4}, {1920, 16}},
  };
  for (const auto& [requested, screen, expected] : cases) {
    EXPECT_EQ(VykCVideoResolutionConstraint{requested}.adjustResolutionWithScreenResolution(screen), expected)
        << screen.width << "x" << screen.height;
  }
}

}  // namespace

}  // namespace mistra::video
