/*
 * Follows one picture through the producer: through the application's own pre-processing,
 * mirroring, rotation and watermarks, to the encoder and the preview. The fixture starts a stream
 * and pushes the picture once; Application collects the encoded frames, and Encoded lets time
 * pass, decodes them and sums up the last one as four characters. With one white quarter, each
 * change of geometry or colour gives a string of its own. The last test needs no producer and
 * checks how regions of interest are mapped onto the encoded picture.
 */
#include <gtest/gtest.h>

#include "platform/desktop/window.h"
#include "platform/gpu/gl.h"
#include "platform/task/test_clock.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/video/frame/image_utils.h"
#include "rtc/video/frame/packed_pixels.h"
#include "rtc/video/preprocess/roi_filter.h"
#include "rtc/video/producer/video_producer.h"
#include "rtc/video/tests/streams.h"
#include "tests/support/display.h"

namespace mistra::video {
namespace {

using namespace std::chrono_literals;
using Converter = VykCPixelBufferToNSDataConverter;

// Luma of black and white in the limited range.
constexpr int kBlack = 16;
constexpr int kWhite = 235;

// Its pre-processing gives the negative of the picture, in whichever form that comes.
struct Application : VideoProducer::Client {
  using Producer = const VideoProducer*;
  // An error from the producer fails the running test, whichever it is.
  void OnError(Producer, VykMistraError code, const EventMsg&) override { ADD_FAILURE() << static_cast<int>(code); }
  void OnEncodedFrame(Producer, VideoStreamType, std::unique_ptr<VideoFrame> frame) override {
    stream.push_back(*frame);
  }
  void OnRenderFirstFrame(Producer, uint32_t, uint32_t, const EventMsg&) override { ++first_frames; }

  // The form is told by which of textureData, dataFrame and pixelBuffer is set, and the result is
  // written in the form it was supplied in. Pixel buffers are packed first, so that they share the
  // inversion with plain bytes.
  void OnCustomPreprocessFrame(Producer, const NativePixelFrame* source, const NativePixelFrame* result) override {
    const VykCVideoFrame& from = *source->frame;
    VykCVideoFrame& to = *result->frame;
    if (from.textureData) return InvertTexture(from, to);
    const CopyOnWriteBuffer bytes =
        from.dataFrame ? from.dataFrame->data : Converter::dataFromPixelBuffer(*from.pixelBuffer);
    if (to.dataFrame) {
      to.dataFrame->data = Inverted(bytes);
    } else {
      Converter::copyDataToPixelBuffer(Inverted(bytes), *to.pixelBuffer);
    }
  }

  // Needs the GL context that owns both textures to be current. The target must already have
  // storage, because glTexSubImage2D replaces pixels without allocating any.
  void InvertTexture(const VykCVideoFrame& from, const VykCVideoFrame& to) {
    CopyOnWriteBuffer bytes(from.width() * from.height() * 4);
    glBindTexture(GL_TEXTURE_2D, from.textureData->texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.MutableData());
    glBindTexture(GL_TEXTURE_2D, to.textureData->texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, to.width(), to.height(), GL_RGBA, GL_UNSIGNED_BYTE, Inverted(bytes).data());
  }

  CopyOnWriteBuffer Inverted(CopyOnWriteBuffer bytes) {
    // Taken before the inversion, so that a test can tell what the application was given at the
    // top left. The buffer must not be empty.
    first_byte = bytes[0];
    // In limited range the negative still passes for black and white: 235 becomes 20 and 16
    // becomes 239, both within the 8 levels that Encoded allows. With four bytes a pixel, alpha is
    // inverted too.
    for (uint8_t& byte : std::span(bytes.MutableData(), bytes.size())) byte = ~byte;
    return bytes;
  }

  Stream stream;
  int first_frames = 0;
  // No byte has this value, so it means that no picture has come yet.
  int first_byte = -1;
};

// The source is black, with a white top left quarter.
class PreprocessTest : public testing::Test {
 protected:
  PreprocessTest() {
    const std::string picture =
        Ffmpeg("-f lavfi -i color=white:160x120,pad=320:240 -frames 1 -pix_fmt yuv420p -f rawvideo -");
    producer_->StartEncode(VideoStreamType::kBigStream, {.width = kWidth, .height = kHeight});
    producer_->StartCapture({.source = SourceType::kCustom});
    // This is the one picture pushed; whatever is encoded later rests on the producer repeating
    // it. The size given must match the 320x240 made above, or the length would not fit.
    producer_->SendCustomVideoFrame(CreateNativePixelFrameFactory()->Create(
        BufferType::kByteBuffer, PixelFormat::kI420, kWidth, kHeight, picture.data(), picture.size(), 0, 0));
  }
  ~PreprocessTest() override { Close(); }

  // The producer goes first, then the clock runs what is still queued. A second call finds no
  // producer and does no harm.
  void Close() {
    producer_.reset();
    clock_.RunUntilIdle();
  }

  // The quarters of the picture that is being encoded, row by row: '#' is white and '.' black.
  std::string Encoded() {
    clock_.Advance(300ms);
    // The whole stream is decoded each time, since later frames depend on earlier ones.
    const std::string pictures = DecodeWithFfmpeg(application_->stream);
    // With less than one picture decoded, the subtraction wraps round and substr throws.
    const std::string_view last = std::string_view(pictures).substr(pictures.size() - kPictureBytes);
    std::string quarters;
    for (const int y : {kHeight / 4, kHeight * 3 / 4}) {
      for (const int x : {kWidth / 4, kWidth * 3 / 4}) {
        // Luma comes first in a decoded picture, so this offset needs no plane start. The point is
        // the middle of a quarter, away from blurred edges.
        const int luma = static_cast<uint8_t>(last[y * kWidth + x]);
        quarters += std::abs(luma - kWhite) < 8 ? '#' : std::abs(luma - kBlack) < 8 ? '.' : '?';
      }
    }
    return quarters;
  }

  // Declared first, so that the clock is there before the producer and outlasts it.
  platform::task::TestClock clock_;
  const std::shared_ptr<Application> application_ = std::make_shared<Application>();
  std::shared_ptr<VideoProducer> producer_ = VideoProducer::Create(application_);
};

TEST_F(PreprocessTest, TheApplicationChangesThePictureInEveryForm) {
  for (const auto type : {BufferType::kByteBuffer, BufferType::kPixelBuffer, BufferType::kTexture2D}) {
    for (const auto format : {PixelFormat::kI420, PixelFormat::kNv12, PixelFormat::kBgra}) {
      SCOPED_TRACE(Format("{} in {}", PixelFormatToString(format), BufferTypeToString(type)));
      // Cleared on each pass, so that a value left by the previous form cannot satisfy the check
      // below.
      application_->first_byte = -1;
      producer_->EnableCustomPreprocess(true, format, type);
      EXPECT_EQ(Encoded(), ".###");
      EXPECT_GT(application_->first_byte, 200);
    }
  }
  producer_->EnableCustomPreprocess(false, PixelFormat::kI420, BufferType::kByteBuffer);
  EXPECT_EQ(Encoded(), "#...");
}

TEST_F(PreprocessTest, MirrorsAndTurnsWhatIsEncoded) {
  producer_->SetEncodeRotation(VideoRotation{180});
  EXPECT_EQ(Encoded(), "...#");
  producer_->SetEncodeRotation(VideoRotation{0});
  producer_->SetEncodeMirrorMode(true);
  EXPECT_EQ(Encoded(), ".#..");

  producer_->EnableCustomPreprocess(true, PixelFormat::kI420, BufferType::kByteBuffer);
  EXPECT_EQ(Encoded(), "#.##");
  // The application sees the picture already mirrored: its top left is black, where the source is
  // white.
  EXPECT_NEAR(application_->first_byte, kBlack, 4);
}

TEST_F(PreprocessTest, ThePreviewShowsALocalWatermarkOnly) {
  const test_support::Display display({.width = 800, .height = 600});
  const test_support::ChildProcess program({"xev", "-name", "host", "-event", "mouse", "-geometry", "400x300+50+50"});
  ASSERT_TRUE(test_support::WaitFor([&] { return display.FindWindow("^host$").has_value(); }));
  const uint32_t window = *display.FindWindow("^host$");
  // Waits in real time for the window while moving the test clock on by 100 ms a try. The four
  // points lie one in each quarter of the 400x300 window; whatever is not nearly black counts as
  // '#'.
  const auto shows = [&](const std::string& wanted) {
    return test_support::WaitFor([&] {
      clock_.Advance(100ms);
      const auto area = *platform::desktop::WindowBounds(window);
      const test_support::Image screen = display.Screenshot();
      std::string quarters;
      for (const int y : {100, 200}) {
        for (const int x : {100, 300})
          quarters += test_support::ColourDistance(screen.At(area.x + x, area.y + y), 0) < 8 ? '.' : '#';
      }
      return quarters == wanted;
    });
  };
  producer_->SetDisplayView(WrapView(window));
  EXPECT_TRUE(shows("#..."));

  // A mark of 4:3, half the picture's width and placed at its middle, covers just the bottom right
  // quarter.
  const ImageHandle mark = VdeoUtilsAdapter::CreateImage({255, 255, 255}, 4, 3);
  producer_->SetWatermark(mark, 0.5, 0.5, 0.5, /*local_visible=*/true);
  EXPECT_TRUE(shows("#..#"));
  EXPECT_EQ(Encoded(), "#..#");
  // Hiding the mark locally takes it out of the preview but not out of the stream. Mirroring the
  // preview likewise leaves the stream as it was.
  producer_->SetWatermark(mark, 0.5, 0.5, 0.5, /*local_visible=*/false);
  producer_->SetRenderParams({.mirror_mode = MirrorMode::kEnable});
  EXPECT_TRUE(shows(".#.."));
  EXPECT_EQ(Encoded(), "#..#");
  EXPECT_EQ(application_->first_frames, 1);

  std::vector<ImageRef> snapshots;
  // The callbacks write to a local vector, so the clock has to run before it goes.
  for (const auto source : {SnapshotSourceType::kView, SnapshotSourceType::kStream})
    producer_->Snapshot(source, [&](ImageHandle image) { snapshots.push_back(image->object); });
  clock_.Advance(300ms);
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_TRUE(snapshots[0] && snapshots[1]);
  // Closed here, while the window still exists; the fixture's destructor would run after the
  // display and the program are gone.
  Close();
}

TEST(RoiFilter, RegionsFollowTheEncodeGeometry) {
  // Does no work of its own; it just supplies the output size and coordinates that the filter
  // under test reads.
  struct Transform : VykCBaseFilter {
    void processVideoFrame(FrameRef, FrameCompletion) override {}
  };
  const struct {
    Size output;
    MirrorMode mirror;
    VykCVideoRotation rotation;
    // The region is {100, 100, 300, 200} in 1280x720, so 640x360 halves it. Mirroring moves its
    // left to 640 - 50 - 150 = 440, and a half turn its top to 360 - 50 - 100 = 210 as well. For
    // 360x360, the halved picture loses 140 columns on either side: 50 to 200 becomes -90 to 60,
    // cut off at 0.
    RoiConfigInfo expected;
  } cases[] = {
      {{640, 360}, MirrorMode::kDisable, VykCVideoRotation0, {50, 50, 150, 100, 3}},
      {{640, 360}, MirrorMode::kEnable, VykCVideoRotation0, {440, 50, 150, 100, 3}},
      {{640, 360}, MirrorMode::kDisable, VykCVideoRotation180, {440, 210, 150, 100, 3}},
      {{360, 360}, MirrorMode::kDisable, VykCVideoRotation0, {0, 50, 60, 100, 3}},
  };
  for (const auto& [output, mirror, rotation, expected] : cases) {
    const auto transform = std::make_shared<Transform>();
    transform->outputSize = output;
    transform->frameCoords = {.mirrorMode = mirror, .rotation = rotation};
    VykCRoiRegionTransformFilter filter(transform);
    filter.roiConfigArray = {{100, 100, 300, 200, 3}};
    const FrameRef frame = VykCVideoFrame::initWithTexture(1, 1280, 720);
    filter.processVideoFrame(frame, [](FrameRef, MaybeError) {});
    // Read straight after the call, so the filter must have rewritten the frame's regions before
    // returning.
    EXPECT_EQ(frame->roiConfigArray, std::vector{expected});
  }
}

}  // namespace
}  // namespace mistra::video
