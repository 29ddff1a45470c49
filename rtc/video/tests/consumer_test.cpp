/*
 * Plays streams encoded by ffmpeg through a VideoConsumer and compares the result with ffmpeg's
 * own decoding. Frames go in one at a time on a test clock, 100 ms apart. The client turns
 * callbacks into text events and joins the pictures into one string, so that order and content can
 * be checked by plain comparison. One test puts an application's decoder in place of the
 * consumer's own, and the last one reads the picture back from a window on the screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include "platform/desktop/window.h"
#include "platform/system/settings.h"
#include "platform/task/test_clock.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/video/consumer/video_consumer.h"
#include "rtc/video/frame/packed_pixels.h"
#include "rtc/video/tests/streams.h"
#include "tests/support/display.h"

namespace mistra::video {
namespace {

using namespace std::chrono_literals;
using Events = std::vector<std::string>;

struct Recorder : VideoConsumer::Client {
  using Consumer = const VideoConsumer*;
  void OnError(Consumer, VykMistraError code, const EventMsg&) override { Add(Format("error {}", code)); }
  void OnWarning(Consumer, VykMistraWarning code, const EventMsg&) override { Add(Format("warning {}", code)); }
  void OnDecoderTypeChanged(Consumer, const DecoderProperty& property, const EventMsg&) override {
    Add(DecoderTypeToString(property.decoder_type));
  }
  void OnRequestKeyFrame(Consumer, const EventMsg&) override { Add("key"); }
  void OnDecodeFirstFrame(Consumer) override { Add("decoded"); }
  void OnRenderFirstFrame(Consumer, uint32_t, uint32_t, const EventMsg&) override { Add("rendered"); }
  void OnResolutionChanged(Consumer, uint32_t width, uint32_t height, const EventMsg&) override {
    Add(Format("{}x{}", width, height));
  }
  void OnRenderFreeze(Consumer, uint32_t duration_ms, const EventMsg&) override {
    Add(Format("freeze {}", duration_ms));
  }
  void OnCustomRenderFrame(Consumer, std::unique_ptr<NativePixelFrame> picture) override {
    pictures += AsText(picture->frame->dataFrame->data);
  }

  void Add(std::string event) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(event));
  }

  std::mutex mutex;
  Events events;
  std::string pictures;
};

class ConsumerTest : public testing::Test {
 protected:
  ConsumerTest() { consumer_->EnableCustomRender(true, PixelFormat::kI420, BufferType::kByteBuffer); }
  ~ConsumerTest() override {
    // Work that the consumer leaves behind runs here, while the client and the clock still exist.
    consumer_.reset();
    clock_.RunUntilIdle();
  }

  void Play(std::span<const VideoFrame> frames) {
    for (const VideoFrame& frame : frames) {
      // The consumer takes ownership, so it gets a copy; the tests decode the same stream again
      // with ffmpeg or play it once more.
      consumer_->DeliverFrame(std::make_unique<VideoFrame>(frame));
      clock_.Advance(100ms);
    }
  }

  // Declared first, so that it exists before the consumer is created and is destroyed last.
  platform::task::TestClock clock_;
  std::shared_ptr<Recorder> client_ = std::make_shared<Recorder>();
  std::shared_ptr<VideoConsumer> consumer_ = VideoConsumer::Create(client_);
};

TEST_F(ConsumerTest, DeliversThePicturesOfFfmpegInOrder) {
  using enum DecoderStrategy;
  for (const auto& [codec, strategy] : {std::pair{VideoCodec::kH264, kForceHardware},
                                        {VideoCodec::kH264, kForceSoftware},
                                        {VideoCodec::kH265, kPreferHardware}}) {
    const Stream stream = EncodeWithFfmpeg(codec, 12, "-bf 2");
    consumer_->SetDecoderStrategy(strategy);
    Play(stream);
    // Because of the B-frames, up to three of the 12 pictures may still be held for sorting at the
    // end. Those that did come out must be the beginning of ffmpeg's output, bit for bit.
    EXPECT_GE(client_->pictures.size(), 9 * kPictureBytes);
    EXPECT_TRUE(DecodeWithFfmpeg(stream).starts_with(client_->pictures));
    // Nine pictures, for example, give 900.
    EXPECT_EQ(consumer_->GetCurrentRenderTimestamp(), 100 * client_->pictures.size() / kPictureBytes);
    EXPECT_EQ(client_->events,
              (Events{strategy == kForceSoftware ? "Software" : "Hardware", "decoded", "rendered", "320x240"}));
    // The same consumer serves all the cases. After the stop, the events for decoder, first frame
    // and size have to come again, so the record starts empty.
    consumer_->Stop(true);
    clock_.RunUntilIdle();
    client_->pictures.clear();
    client_->events.clear();
  }
}

TEST_F(ConsumerTest, WaitsForAKeyFrameAndFallsBackFromADisabledCodec) {
  const platform::system::ScopedSetting no_h264("disable_platform_h264", true);
  const platform::system::ScopedSetting no_hevc("disable_platform_hevc", true);
  const Stream stream = EncodeWithFfmpeg(VideoCodec::kH264, 6, "-bf 0 -g 3");
  // With a key frame every three frames, this plays frame 2, which cannot be decoded alone, and
  // then key frame 3.
  Play(std::span(stream).subspan(2, 2));
  Play(stream);
  Play(EncodeWithFfmpeg(VideoCodec::kH265, 2, "-bf 0"));
  // Frame 2 makes the consumer ask for a key frame. Frame 3 is one, but is spent on the hardware
  // attempt that falls back to software, so a second request follows. The full stream then
  // decodes, and its six pictures are the only ones. HEVC does not fall back here: it ends in an
  // error and another request.
  EXPECT_EQ(client_->events,
            (Events{"key", "Hardware", "Software", "key", "decoded", "rendered", "320x240", "error -2304", "key"}));
  EXPECT_TRUE(client_->pictures == DecodeWithFfmpeg(stream));
}

TEST_F(ConsumerTest, ResumesAtTheKeyFrameAfterDamage) {
  Stream stream = EncodeWithFfmpeg(VideoCodec::kH264, 6, "-bf 0 -g 3");
  const std::string whole = DecodeWithFfmpeg(stream);
  // Cuts frame 1 in half; the reference pictures were decoded before this.
  stream[1].data.SetSize(stream[1].data.size() / 2);
  Play(stream);
  EXPECT_EQ(std::ranges::count(client_->events, "key"), 1);
  // The pictures of frames 3 to 5 must come last and be exact. What is shown for frames 1 and 2 is
  // left open.
  EXPECT_TRUE(client_->pictures.ends_with(whole.substr(3 * kPictureBytes)));
}

TEST_F(ConsumerTest, PausesReportsFreezesAndTakesSnapshots) {
  const Stream stream = EncodeWithFfmpeg(VideoCodec::kH264, 4, "-bf 0");
  consumer_->SetScene(ConsumerScene::kRtc);
  std::vector<ImageRef> snapshots;
  const auto keep = [&](ImageHandle image) { snapshots.push_back(image->object); };
  // Asked for before there is a picture, this snapshot waits for the first frame.
  consumer_->Snapshot(SnapshotSourceType::kStream, keep);
  Play({&stream[0], 1});
  consumer_->Snapshot(SnapshotSourceType::kStream, keep);
  // No frame comes during this time, so the second snapshot ends with a null image. Together with
  // the 100 ms from Play, frame 1 arrives 1200 ms after frame 0, which is the freeze expected
  // below.
  clock_.Advance(1100ms);
  Play({&stream[1], 1});
  consumer_->Pause();
  clock_.RunUntilIdle();
  Play({&stream[2], 1});
  consumer_->Resume();
  clock_.RunUntilIdle();
  Play({&stream[3], 1});

  EXPECT_EQ(client_->events.back(), "freeze 1200");
  // Frame 2 came during the pause, so its picture is missing. It is still among the four decoded
  // frames, as frame 3 may refer to it.
  EXPECT_TRUE(client_->pictures == DecodeWithFfmpeg(stream).erase(2 * kPictureBytes, kPictureBytes));
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_EQ(snapshots[0]->width(), kWidth);
  EXPECT_FALSE(snapshots[1]);
  const auto stats = consumer_->GetStats();
  EXPECT_EQ(stats.decoded_frame_count, 4u);
  EXPECT_EQ(stats.freeze_total_ms, 1200u);
  // Reading the statistics starts them afresh, so the freeze is gone from the second reading.
  EXPECT_EQ(consumer_->GetStats().freeze_count, 0u);
}

TEST_F(ConsumerTest, RotatesForTheApplication) {
  const Stream stream = EncodeWithFfmpeg(VideoCodec::kH264, 1, "-bf 0");
  // A rotation of 90 is clockwise, like transpose=clock in ffmpeg.
  consumer_->SetRenderParams({{}, {}, 90});
  Play(stream);
  EXPECT_GT(Psnr(client_->pictures, DecodeWithFfmpeg(stream, "-vf transpose=clock")), 28);
}

// Fails to open once, then gives a grey picture for each frame, and one of impossible size.
struct ApplicationDecoder : VykMistraDecoderFactoryInterface, IVykMistraVideoDecoder {
  IVykMistraVideoDecoder* createHEVCDecoder() override { return this; }
  void destroyHEVCDecoder(IVykMistraVideoDecoder*) override { calls += "destroy "; }
  // Fails while nothing has been recorded. The consumer then gives the decoder back, which records
  // "destroy ", and so the next attempt succeeds.
  bool Open() override { return !calls.empty(); }
  void Close() override { calls += "close "; }
  void SetOutputCallback(VideoDecodeCallback* callback) override { output = callback; }
  bool Decode(uint8_t*, uint32_t, uint64_t pts, uint64_t, int32_t) override {
    // Eight bytes are enough for each plane of a 4x2 picture, so all three planes share them. A
    // width of 4000 does not fit the stride of 4, and such a picture must not reach the client.
    const uint8_t* grey = AsBytes("~~~~~~~~").data();
    for (int width : {4, 4000}) output->OnDecodeDone({grey, grey, grey, 4, 2, 2, width, 2, pts}, 0);
    return true;
  }

  std::string calls;
  VideoDecodeCallback* output = nullptr;
};

TEST_F(ConsumerTest, HandsTheApplicationsDecodersBack) {
  const auto decoder = std::make_shared<ApplicationDecoder>();
  VideoConsumer::SetCustomDecoderFactory(std::make_unique<DecoderFactory>(DecoderFactory{decoder}));
  consumer_ = VideoConsumer::Create(client_);
  // The consumer keeps the factory that was set when it was created, so clearing it here affects
  // only consumers made later.
  VideoConsumer::SetCustomDecoderFactory(nullptr);
  consumer_->EnableCustomRender(true, PixelFormat::kI420, BufferType::kByteBuffer);
  consumer_->SetDecoderStrategy(DecoderStrategy::kPreferSoftware);
  Stream stream(3, VideoFrame(CopyOnWriteBuffer("bytes")));
  // The third frame keeps the default codec, which makes the consumer change decoders.
  stream[0].codec = stream[1].codec = VideoCodec::kH265;
  Play(stream);
  // Frame 0 meets the failing Open and gives the error; frame 1 gives the 4x2 picture; frame 2
  // brings the second "Software", for the consumer's own decoder.
  EXPECT_EQ(client_->events, (Events{"Software", "error -2304", "decoded", "rendered", "4x2", "Software"}));
  // In I420, 4x2 pixels take 8 bytes of luma and 2 for each chroma plane.
  EXPECT_EQ(client_->pictures, std::string(12, '~'));
  // The decoder that failed to open is handed back without a Close; the one that worked is closed
  // first, when the codec changes.
  EXPECT_EQ(decoder->calls, "destroy close destroy ");
}

TEST_F(ConsumerTest, ConvertsDeeperAndRicherPictures) {
  consumer_->SetDecoderStrategy(DecoderStrategy::kForceSoftware);
  // Ten bits and full chroma have to be reduced to the 8-bit I420 that the fixture asks for. The
  // rounding may differ from ffmpeg's, hence a limit on PSNR and not equality.
  const Stream stream = EncodeWithFfmpeg(VideoCodec::kH264, 1, "-bf 0 -pix_fmt yuv444p10le");
  Play(stream);
  EXPECT_GT(Psnr(client_->pictures, DecodeWithFfmpeg(stream)), 32);
}

// How near a part of the screen comes to packed RGB.
double ScreenPsnr(const test_support::Display& display, const platform::desktop::Rect& area,
                  const std::string& expected) {
  const test_support::Image screen = display.Screenshot();
  std::string shown;
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      // A screen pixel holds red, green and blue from bit 16 downwards; this puts them in the byte
      // order of rgb24.
      for (int shift : {16, 8, 0}) shown.push_back(screen.At(area.x + x, area.y + y) >> shift);
    }
  }
  return Psnr(shown, expected);
}

TEST_F(ConsumerTest, ShowsTheStreamInAWindow) {
  const test_support::Display display({.width = 800, .height = 600});
  const test_support::ChildProcess program({"xev", "-name", "host", "-event", "mouse", "-geometry", "400x400+50+50"});
  ASSERT_TRUE(test_support::WaitFor([&] { return display.FindWindow("^host$").has_value(); }));
  const uint32_t window = *display.FindWindow("^host$");
  // Its own child would cover part of the picture.
  test_support::OutputOf(
      {"xdotool", "windowunmap", "--sync", std::to_string(platform::desktop::ChildWindows(window).at(0))});
  consumer_->SetScene(ConsumerScene::kRtc);
  consumer_->SetDisplayView(WrapView(window));

  const Stream h264 = EncodeWithFfmpeg(VideoCodec::kH264, 1, "-bf 0");
  const Stream hevc = EncodeWithFfmpeg(VideoCodec::kH265, 1, "-tune zerolatency");
  const auto shows = [&](const Stream& stream, const std::string& filter) {
    const std::string expected =
        DecodeWithFfmpeg(stream, "-sws_flags bilinear+full_chroma_int -pix_fmt rgb24 -vf format=rgb24," + filter);
    // The window is drawn outside the test clock, so the comparison has to wait for the screen to
    // catch up.
    return test_support::WaitFor(
        [&] { return ScreenPsnr(display, *platform::desktop::WindowBounds(window), expected) > 25; });
  };
  using enum FillMode;
  using enum MirrorMode;
  // The picture is 320x240 and the window 400x400. Fill crops to the middle 240x240; fit scales to
  // 400x300 with bars of 50, above and below, or at the sides after a quarter turn; scale-fill
  // distorts. In the case with 270 degrees, mirroring comes before the rotation. The codec changes
  // between cases as well.
  const std::tuple<const Stream&, RenderParams, const char*> cases[] = {
      {h264, {kFill, kAuto, 0}, "crop=240:240,scale=400:400"},
      {hevc, {kFit, kDisable, 0}, "scale=400:300,pad=400:400:0:50"},
      {h264, {kFit, kDisable, 90}, "transpose=clock,scale=300:400,pad=400:400:50:0"},
      {hevc, {kScaleFill, kDisable, 180}, "hflip,vflip,scale=400:400"},
      {h264, {kScaleFill, kEnable, 270}, "hflip,transpose=cclock,scale=400:400"},
      {h264, {kFit, kEnable, 0}, "hflip,scale=400:300,pad=400:400:0:50"},
  };
  for (const auto& [stream, params, filter] : cases) {
    consumer_->SetRenderParams(params);
    Play(stream);
    ASSERT_TRUE(shows(stream, filter)) << filter;
  }

  test_support::OutputOf({"xdotool", "windowsize", "--sync", std::to_string(window), "500", "240"});
  // No frame is played after the resize, so the last picture must be drawn again. At height 240 it
  // keeps its size, and (500 - 320) / 2 leaves bars of 90.
  ASSERT_TRUE(shows(h264, "hflip,pad=500:240:90:0"));
  ImageRef snapshot;
  consumer_->Snapshot(SnapshotSourceType::kView, [&](ImageHandle image) { snapshot = image->object; });
  clock_.RunUntilIdle();
  ASSERT_TRUE(snapshot);
  // A snapshot of the view is mirrored like the view, but has the size of the picture and no bars.
  EXPECT_GT(Psnr(AsText(VykCPixelBufferToNSDataConverter::dataFromPixelBuffer(*snapshot)),
                 DecodeWithFfmpeg(h264, "-vf hflip -pix_fmt bgra")),
            25);

  // Killing the program takes its window away while the consumer still draws to it. The next frame
  // must still reach the client.
  program.Signal(SIGKILL);
  ASSERT_TRUE(test_support::WaitFor([&] { return !platform::desktop::WindowExists(window); }));
  client_->pictures.clear();
  Play(h264);
  EXPECT_EQ(client_->pictures.size(), kPictureBytes);
  // The display and the program are local and go before the fixture does, so the consumer has to
  // end here.
  consumer_.reset();
  clock_.RunUntilIdle();
}

}  // namespace

}  // namespace mistra::video
