/*
 * Drives the notice strip through ShowYellowTips and CloseYellowTips and checks what the user
 * would see: its text, place and width, and which owner may close it. The fixture shows a main
 * window and makes two owners, so that one can replace the other's notice. The strip is found by
 * object name among the top-level widgets, and WaitFor covers the steps that need the event loop,
 * such as moving and timing out.
 */
#include <gmock/gmock.h>

#include <QLabel>

#include "lite/application/Brisa/interfaces/yellow_tips.h"
#include "lite/application/Brisa/tests/window_fixture/window_test.h"
#include "lite/application/Brisa/util/ui/tips.h"

namespace {

using test_support::WaitFor;
using namespace Zuz::UIUtil;

class YellowTips : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The fixture's tear-down deletes it with the other windows.
    main_ = new QWidget;
    main_->setWindowTitle("课堂");
    main_->setGeometry(300, 200, 800, 500);
    Global()->SetContextMainWnd(main_);
    ASSERT_TRUE(ShowAndWait(*main_));
    for (auto*& owner : owners_) {
      owner = new CCoreControllerBase;
      // The pointer difference is the index in the array, so the names are ITipsOwner0 and
      // ITipsOwner1.
      owner->InitController(Global(), "ITipsOwner" + QString::number(&owner - owners_));
    }
  }

  // Null while no such window exists. A hidden strip is still found, so the tests check isVisible
  // as well.
  static QWidget* Bar() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() == "CT_IUIYellowTipsWinController") return window;
    }
    return nullptr;
  }
  static QString Text() { return Bar()->findChild<QLabel*>("YellowTips_Label")->text(); }

  QWidget* main_ = nullptr;
  CCoreControllerBase* owners_[2]{};
};

TEST_F(YellowTips, TheLatestNoticeHoldsTheBarAndOnlyItsOwnerClosesIt) {
  ShowYellowTips(owners_[0], "电脑性能较差，建议关闭其他程序", YellowTips_Warning, 60000);
  ASSERT_TRUE(Bar());
  ASSERT_TRUE(WaitFor([&] { return Bar()->isVisible() && Bar()->geometry() == QRect(300, 200, 800, 38); }));
  EXPECT_TRUE(isYellowTipsShowing(owners_[0]));
  Screenshot("yellow-tips", QRect(main_->geometry().topLeft(), QSize(800, 120)));

  ShowYellowTips(owners_[1], "没有检测到扬声器", YellowTips_Error, 60000);
  EXPECT_EQ(Text(), "没有检测到扬声器");
  EXPECT_FALSE(isYellowTipsShowing(owners_[0]));
  CloseYellowTips(owners_[0]);
  EXPECT_TRUE(Bar()->isVisible());
  EXPECT_EQ(Traced("[YellowTips] skip CloseTips owner not match"), 1);
  CloseYellowTips(owners_[1]);
  EXPECT_FALSE(Bar()->isVisible());
  EXPECT_FALSE(isYellowTipsShowing(owners_[1]));
}

TEST_F(YellowTips, TheBarFollowsItsWindowAndFitsItsText) {
  // 7 characters repeated 20 times make 140, too long for the 800 wide strip, so the label ends in
  // an ellipsis.
  const QString lengthy = QString("网络状况不佳，").repeated(20);
  // 7 matches none of the three levels, so GetLevelImg gives an empty path and the picture stays
  // null.
  ShowYellowTips(owners_[0], lengthy, YellowTipsLevel(7), 60000);
  ASSERT_TRUE(WaitFor([&] { return Bar() && Bar()->isVisible(); }));
  auto* label = Bar()->findChild<QLabel*>("YellowTips_Label");
  EXPECT_TRUE(Text().endsWith(QChar(0x2026)));
  EXPECT_EQ(label->toolTip(), lengthy);
  EXPECT_TRUE(Bar()->findChild<QLabel*>("YellowTips_Level_Img")->pixmap(Qt::ReturnByValue).isNull());

  main_->setGeometry(420, 260, 900, 500);
  EXPECT_TRUE(WaitFor([&] { return Bar()->geometry() == QRect(420, 260, 900, 38); }));
  const QString wider = Text();
  EXPECT_GT(wider.size(), 0);
  EXPECT_TRUE(IsAt(*main_, QRect(420, 260, 900, 500)));
}

TEST_F(YellowTips, ANoticeEndsAfterItsTime) {
  // A time of 0 fires on the next pass of the event loop, not inside this call.
  ShowYellowTips(owners_[0], "离上课还有5分钟", YellowTips_Information, 0);
  ASSERT_TRUE(Bar());
  EXPECT_TRUE(WaitFor([&] { return !Bar()->isVisible() && !isYellowTipsShowing(owners_[0]); }));
}

}  // namespace
