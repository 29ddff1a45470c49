/*
 * Checks the placement arithmetic for the teacher's head picture, then the controller that shows
 * it over a shared screen. The layout test calls plain functions with fixed rectangles. The
 * fixture tests start and stop the picture through the controller, and look at the room calls, the
 * preview state and the floating window. Camera operations share one rate limit, so a test waits
 * it out before an operation it expects to be accepted.
 */
#include <QLabel>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/PIP/ScreenHeadPip/head_pip_layout.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/screen_head_pip.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using test_support::WaitFor;
using HeadPip = IUIScreenHeadPipButtonController;

TEST(HeadPipLayoutTest, CornersSizesAndScalingFollowTheStoredKeys) {
  using namespace ::HeadPip;
  // QRect's right() and bottom() are one less than left + width and top + height, so a 640 x 360
  // picture lands at 1919 - 640 = 1279 and 1079 - 360 = 719.
  const QRect shared(0, 0, 1920, 1080);  // right() 1919, bottom() 1079
  EXPECT_EQ(PositionOnRect(kBottomRight, shared, {640, 360}), QPoint(1279, 719));
  EXPECT_EQ(PositionOnRect(kTopLeft, shared, {640, 360}), QPoint(0, 0));
  // The rectangle's own offset counts: x stays 100, and y is bottom() 649 - 180 = 469.
  EXPECT_EQ(PositionOnRect(kBottomLeft, QRect(100, 50, 800, 600), {320, 180}), QPoint(100, 469));
  // A canvas uses its plain width, so this is 1280 - 320 = 960 without the one-pixel difference of
  // a QRect.
  EXPECT_EQ(PositionOnCanvas(kTopRight, {1280, 720}, {320, 180}), QPoint(960, 0));
  EXPECT_EQ(PositionOnCanvas(kTopRight, {1280, 720}, {1400, 180}), QPoint(0, 0)) << "never off the left edge";
  // 720 - 800 would be -80; y is held at 0, as x is above.
  EXPECT_EQ(PositionOnCanvas(kBottomRight, {1280, 720}, {320, 800}), QPoint(960, 0));
  EXPECT_EQ(CornerOfKey("left_top"), kTopLeft);
  EXPECT_EQ(CornerOfKey("somewhere"), kBottomRight);
  EXPECT_FALSE(IsPositionKey("4"));
  EXPECT_EQ(SizeOfKey("4"), QSize(1120, 630));
  EXPECT_EQ(SizeOfKey("0"), QSize(192, 108));
  EXPECT_FALSE(SizeOfKey("9").has_value());
  EXPECT_EQ(UnscaledSize({640, 360}, 2.0f), QSize(320, 180));
  EXPECT_EQ(UnscaledSize({192, 108}, 1.5f), QSize(128, 72));
  // 5 / 2 = 2.5 gives 3 and 3 / 2 = 1.5 gives 2.
  EXPECT_EQ(UnscaledSize({5, 3}, 2.0f), QSize(3, 2)) << "halves round upward";
}

// The teacher's classroom with its toolbar, whose head-sticker button hosts the controller.
class ScreenHeadPipTest : public HandsTest {
 protected:
  ScreenHeadPipTest() {
    head_ = classroom->FindController<HeadPip>();
    if (!head_) throw std::runtime_error("the toolbar made no head picture");
  }
  static QWidget* HeadWindow() {
    // Hidden windows are found too, which lets a test check that the window exists yet is not
    // visible.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == "ScreenPIPRenderFloatWnd") return top;
    return nullptr;
  }
  // Camera operations closer than 2 s to the last accepted one are refused, whichever instance asks.
  static void WaitOutTheRateLimit() {
    // Counting from now, not from the last accepted operation, waits the full 2 s whatever ran
    // before, an earlier test included.
    const quint64 since = Util::Time::GetTickCount64();
    ASSERT_TRUE(WaitFor([&] { return Util::Time::GetTickCount64() - since > 2000; }));
  }

  HeadPip* head_ = nullptr;
};

TEST_F(ScreenHeadPipTest, TheComposedCameraShowsAtTheStoredCornerAndSizeAndStopsByTheRoomsReport) {
  BaseLib::Base::SetStringConfig("ScreenPipHeadWinSize", "1", true);
  WaitOutTheRateLimit();
  ASSERT_TRUE(head_->StartOrStopHeadPic(true, false));
  EXPECT_TRUE(Called("StartPreview"));
  Zuz::CameraPreviewBizType kind{};
  ASSERT_TRUE(op().IsPreviewCamera(&kind));
  EXPECT_EQ(static_cast<int>(kind), 3);
  QWidget* pip = HeadWindow();
  ASSERT_TRUE(pip);
  // Size key "1" stands for 320 x 180. The size is polled because it need not be final when the
  // start returns.
  ASSERT_TRUE(WaitFor([&] { return pip->size() == QSize(320, 180); })) << pip->width() << "x" << pip->height();

  // At once again: refused, and the preview goes on.
  EXPECT_FALSE(head_->StartOrStopHeadPic(false, false));
  EXPECT_TRUE(op().IsPreviewCamera());

  WaitOutTheRateLimit();
  ASSERT_TRUE(head_->StartOrStopHeadPic(false, true));
  EXPECT_TRUE(Called("StopPreview"));
  EXPECT_FALSE(op().IsPreviewCamera());
  EXPECT_FALSE(pip->isVisible());
}

TEST_F(ScreenHeadPipTest, AFailedPreviewReturnsFalseAndAHeadStickerLacksItsComponents) {
  WaitOutTheRateLimit();
  // A nonzero answer makes the room's StartPreview fail.
  room.answers["StartPreview"] = 1;
  EXPECT_FALSE(head_->StartOrStopHeadPic(true, false)) << "nothing runs";
  ASSERT_TRUE(HeadWindow());
  EXPECT_FALSE(HeadWindow()->isVisible());

  // Forgets the StartPreview of the failed attempt, which would otherwise satisfy the Called check
  // below.
  room.calls.clear();
  WaitOutTheRateLimit();
  EXPECT_FALSE(head_->StartOrStopHeadPic(true, true)) << "no person segmentation here";
  EXPECT_FALSE(Called("StartPreview"));
}

TEST_F(ScreenHeadPipTest, TheToolbarsPictureInPictureWaitsForTheClassToBegin) {
  BaseLib::Base::SetIntConfig("int_ComposePipPictureToMainPicture", 1, true);
  auto& pip = Find("cameraPip");
  ASSERT_TRUE(pip.isCheckable());
  ASSERT_TRUE(WaitFor([&] { return pip.isEnabled(); }));
  pip.click();
  // The click must leave no trace: the button springs back, and neither a preview nor the camera
  // is started.
  EXPECT_FALSE(pip.isChecked());
  EXPECT_FALSE(op().IsPreviewCamera());
  EXPECT_FALSE(Called("StartCamera"));
}

}  // namespace
