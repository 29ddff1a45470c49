/*
 * Tests the video buffer, the cutting of black borders and the blending of a mark into a YUV
 * frame. Bordered makes pictures whose content pixels encode their own position, so a cut that is
 * off by one pixel shows in the comparison. The buffer tests fill a locked frame, cut it and
 * compare what is left with a copy made by QImage. The mark tests blend onto a uniform grey frame
 * and look at just the bytes that changed.
 */
#include <thread>

#include "lite/framework/edubase/tests/framework_test.h"
#include "lite/framework/edubase/video/border_trim.h"
#include "lite/framework/edubase/video/frame_mark.h"
#include "lite/framework/edubase/video/video_buffer.h"

namespace {

using namespace BaseLib::BaseUtil;

// Opaque black around pixels that tell their own position.
QImage Bordered(QSize size, QMargins border) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::black);
  const QRect content = image.rect() - border;
  for (int y = content.top(); y <= content.bottom(); ++y) {
    // Green is at full strength, so no content pixel can be taken for the black border. Red and
    // blue hold x and y.
    for (int x = content.left(); x <= content.right(); ++x) image.setPixel(x, y, qRgb(x, 255, y));
  }
  return image;
}

class VideoBuffer : public FrameworkTest {
 protected:
  QImage Payload() {
    // Wraps the frame's memory without copying it, so the image is good only until the frame is
    // resized, cleared or cut again.
    return QImage(frame_.GetBufferPtr(), frame_.GetVideoSize().width(), frame_.GetVideoSize().height(),
                  QImage::Format_ARGB32);
  }

  QPoint CaptureAndCut(const QImage& image) {
    frame_.ResizeVideoBuffer(image.size());
    std::copy_n(image.constBits(), image.sizeInBytes(), frame_.GetBufferPtr());
    return frame_.RemoveBlackBorde();
  }

  CZuzVideoBuffer buffer_{VideoBufferType_RGB32};
  // Holds the buffer from the start of each test. It is declared after buffer_ and so is released
  // before buffer_ is destroyed.
  CZuzVideoBuffer::CRawBufferDelegate frame_ = buffer_.LockAndAccessBuffer(VideoBufferType_RGB32);
};

TEST_F(VideoBuffer, OwnedMemoryOnlyGrowsAndOutlivesItsFrame) {
  ASSERT_TRUE(frame_.ResizeVideoBuffer({1280, 720}));
  uint8_t* const pixels = frame_.GetBufferPtr();
  // Smaller sizes reuse the first allocation of 1280 x 720 x 4 = 3'686'400 bytes, and asking for
  // at least 2 x 2 leaves the size at 640 x 360.
  ASSERT_TRUE(frame_.ResizeVideoBuffer({640, 360}) && frame_.EnsureVideoBufferEnough_ResizeIfNot({2, 2}));
  // 65536 x 65536 pixels are 2^32, which wraps to 0 in 32-bit arithmetic. 641 x 360 is refused
  // although the memory would hold it.
  EXPECT_FALSE(frame_.ResizeVideoBuffer({-4, -4}) || frame_.ResizeVideoBuffer({65536, 65536}) ||
               frame_.ChangeSizeOnly_KeepBufferNotChange({641, 360}));
  EXPECT_EQ(frame_.GetVideoSize(), QSize(640, 360));
  EXPECT_EQ(frame_.GetBufferLength(), 3'686'400u);
  EXPECT_EQ(frame_.GetBufferPtr(), pixels);

  frame_.Clear();
  EXPECT_EQ(frame_.GetBufferLength(), 0u);
  // Reads through the old pointer: after Clear the memory must still be allocated and filled with
  // zeros.
  EXPECT_EQ(std::count(pixels, pixels + 3'686'400, 0), 3'686'400);
}

TEST_F(VideoBuffer, LentMemoryThatIsTooShortIsRefused) {
  // One byte short of the 4 x 4 x 4 = 64 that the picture needs.
  uint8_t memory[63];
  frame_.AttachFromBuffer_DonotFreeData(memory, sizeof memory, {4, 4}, VideoBufferType_RGB32);
  EXPECT_EQ(frame_.GetBufferPtr(), nullptr);
  EXPECT_EQ(Traced("dataLength >= size.width()*size.height() * 4"), 1);
}

TEST_F(VideoBuffer, TheBorderIsCutFromEverySource) {
  const QImage image = Bordered({240, 101}, {10, 6, 14, 4});
  // The content is 216 x 91 pixels at (10, 6). The kept width is 208, a multiple of 16, with 4
  // columns lost on each side; the height becomes 90, with the bottom row lost.
  const QRect kept(14, 6, 208, 90);
  EXPECT_EQ(CaptureAndCut(image), kept.topLeft());
  EXPECT_EQ(Payload(), image.copy(kept));
  // Once more on the frame that has been cut.
  EXPECT_EQ(frame_.RemoveBlackBorde(), QPoint(10, 6));
  EXPECT_EQ(Payload(), image.copy(kept));

  frame_.FromQImage(image);
  EXPECT_EQ(frame_.RemoveBlackBorde(), kept.topLeft());
  EXPECT_EQ(Payload(), image.copy(kept));

  // A deep copy, since the frame works on borrowed memory and the cut may change it; image must
  // stay whole for the comparison.
  QImage lent = image.copy();
  frame_.AttachFromBuffer_DonotFreeData(lent.bits(), lent.sizeInBytes(), lent.size(), VideoBufferType_RGB32);
  EXPECT_EQ(frame_.RemoveBlackBorde(), kept.topLeft());
  EXPECT_EQ(Payload(), image.copy(kept));
}

TEST_F(VideoBuffer, ThickBordersAndThinContentStay) {
  // The first border takes 31 of 90 columns, the second leaves nothing but black, and the third
  // leaves content only 14 pixels wide. In each case the frame stays as it was and the offset is
  // (0, 0).
  for (const QImage& image :
       {Bordered({90, 30}, {31, 0, 0, 0}), Bordered({90, 30}, {0, 30, 0, 0}), Bordered({18, 30}, {2, 2, 2, 2})}) {
    EXPECT_EQ(CaptureAndCut(image), QPoint());
    EXPECT_EQ(Payload(), image);
  }
}

TEST_F(VideoBuffer, AStableBorderIsTrustedUntilTheCounterIsReset) {
  for (int i = 0; i < 20; ++i) CaptureAndCut(Bordered({64, 30}, {0, 2, 0, 0}));
  EXPECT_EQ(CaptureAndCut(Bordered({64, 30}, {0, 4, 0, 0})), QPoint(0, 4));
  // The frame before was still searched anew and gave 4. This one is cut by that remembered value
  // although its own border is 6 rows; after the reset the 6 is found.
  EXPECT_EQ(CaptureAndCut(Bordered({64, 30}, {0, 6, 0, 0})), QPoint(0, 4));
  buffer_.ResetRemoveBlackBordeCounter();
  EXPECT_EQ(CaptureAndCut(Bordered({64, 30}, {0, 6, 0, 0})), QPoint(0, 6));
}

TEST_F(VideoBuffer, AnotherThreadWaitsForTheLastAccessor) {
  std::atomic<bool> entered = false;
  // The buffer was never given a size, so the size read here is invalid and entered becomes true,
  // but only once the lock has been obtained.
  std::jthread other([&] { entered = !buffer_.LockAndAccessBuffer(VideoBufferType_RGB32).GetVideoSize().isValid(); });
  {
    // Moving must take the hold away from frame_, and the copy shares it. The other thread gets in
    // when both are gone at the end of the block; if frame_ still held on, join would wait for
    // ever.
    const auto moved = std::move(frame_);
    const auto copied = moved;
    EXPECT_TRUE(test_support::WaitFor([&] { return Traced("CZuzVideoBuffer: wait obj:"); }));
    EXPECT_FALSE(entered);
  }
  other.join();
  EXPECT_TRUE(entered);
}

TEST_F(VideoBuffer, AnAccessorMayOutliveItsBuffer) {
  std::unique_ptr<CZuzVideoBuffer> planar(CZuzVideoBuffer::CreateNewBuffer(VideoBufferType_I420));
  auto frame = planar->LockAndAccessBuffer(VideoBufferType_I420);
  ASSERT_TRUE(frame.ResizeVideoBuffer({641, 361}));
  // 641 x 361 x 3 / 2 is 347'101.5, rounded down, so odd sizes are accepted.
  EXPECT_EQ(frame.GetBufferLength(), 347'101u);
  planar.reset();
  // The accessor notices that its buffer is gone: it logs one failed check and returns null rather
  // than the old address.
  EXPECT_EQ(frame.GetBufferPtr(), nullptr);
  EXPECT_EQ(Traced("RequireCheck [FAILE]: m_pHost"), 1);
}

constexpr int kSide = 8;
constexpr uint8_t kGrey = 128;

// The bytes of a grey 8 x 8 frame that the mark changes.
std::map<int, int> Changes(const QImage& mark, std::optional<QPoint> position = {}) {
  // 64 bytes of luma are followed by two 4 x 4 chroma planes, which start at 64 and 80, 96 bytes
  // in total.
  std::vector<uint8_t> frame(kSide * kSide * 3 / 2, kGrey);
  YUVMarkArgb(frame.data(), kSide, kSide, mark.constBits(), mark.width(), mark.height(),
              position ? &*position : nullptr);
  std::map<int, int> changes;
  for (int i = 0; i < std::ssize(frame); ++i) {
    // A byte that is written but ends up as 128 does not count. White has neutral chroma, also
    // 128, so it shows in the luma alone.
    if (frame[i] != kGrey) changes[i] = frame[i];
  }
  return changes;
}

QImage Filled(int side, QRgb colour) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

TEST(FrameMark, IsBlendedByItsAlpha) {
  QImage mark = Filled(4, qRgba(255, 255, 255, 99));
  mark.setPixel(2, 2, qRgba(255, 0, 0, 255));
  mark.setPixel(1, 1, qRgba(0, 0, 0, 102));
  // Alpha 99 has no effect. Black at alpha 102 gives 128 x (1 - 102 / 255) = 76 at byte 8 + 1.
  // Opaque red replaces byte 2 x 8 + 2 and its chroma samples at (1, 1), while the black pixel at
  // odd coordinates touches no chroma.
  EXPECT_EQ(Changes(mark), (std::map<int, int>{{9, 76}, {18, 76}, {64 + 5, 90}, {80 + 5, 240}}));
}

TEST(FrameMark, ReplacesTheFrameWhenOpaqueAndOfItsSize) {
  QImage mark = Filled(kSide, qRgb(255, 0, 0));
  mark.setPixel(3, 1, qRgba(255, 0, 0, 0));
  // All 64 luma bytes change, even under the transparent pixel at (3, 1), so its alpha was not
  // looked at. In each chroma plane 3 x 3 samples change.
  EXPECT_EQ(Changes(mark).size(), 64u + 2 * 3 * 3);
  mark.setPixel(3, 0, qRgba(255, 0, 0, 200));
  // The alpha of 200 at (3, 0) makes the mark be blended instead: a 6 x 6 area of luma changes,
  // less the transparent pixel.
  EXPECT_EQ(Changes(mark).size(), 6u * 6 - 1 + 2 * 3 * 3);
}

TEST(FrameMark, IsClippedToTheFrame) {
  const QImage white = Filled(6, qRgb(255, 255, 255));
  // 3 x 3 pixels of the mark lie inside the frame, yet one byte changes: (0, 0) here and (6, 6),
  // byte 6 x 8 + 6 = 54, in the next case.
  EXPECT_EQ(Changes(white, QPoint(-3, -3)), (std::map<int, int>{{0, 255}}));
  EXPECT_EQ(Changes(white, QPoint(5, 5)), (std::map<int, int>{{54, 255}}));
  // The first two lie just outside the frame or wholly above it. With the extreme ones, adding the
  // mark's size to the position would overflow an int.
  for (const QPoint far : {QPoint(8, 0), QPoint(0, -9), QPoint(INT_MAX, INT_MAX), QPoint(INT_MIN, 0)}) {
    EXPECT_TRUE(Changes(white, far).empty());
  }
}

TEST(BorderTrim, LooksForTheBoxOnEveryTwentiethCall) {
  RGBRemoveTheImageBorderContext context;
  const auto trim = [&](const QImage& image) {
    return RGBRemoveTheImageBorder(reinterpret_cast<const char*>(image.constBits()), image.size(), &context, 16);
  };
  const QImage image = Bordered({100, 50}, {10, 5, 10, 5});
  ASSERT_TRUE(trim(image));
  EXPECT_EQ(QImage(reinterpret_cast<uchar*>(context.pixels.data()), 80, 40, image.format()), image.copy(10, 5, 80, 40));

  const QImage full = Bordered({100, 50}, {});
  // These pictures have no border, but calls 2 to 19 still succeed because the context remembers
  // the box from the first. Call 20 searches again and finds nothing to cut.
  for (int call = 2; call < 20; ++call) ASSERT_TRUE(trim(full));
  EXPECT_FALSE(trim(full));
  // The failed search leaves the old box in the context: 10 + 80 - 1 = 89.
  EXPECT_EQ(context.right, 89);
}

}  // namespace
