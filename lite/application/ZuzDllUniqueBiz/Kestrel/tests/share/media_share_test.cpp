#include <QFile>
#include <QPushButton>
#include <QStackedWidget>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_file_share_tab.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/share/share_fixture.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "tests/support/home.h"

namespace {

using test_support::WaitFor;
using Room = IVideoRoomCoreController;
using Page = IUIClassRoomVideoFileShareTabPageController;

constexpr auto kMediaTab = IUIClassRoomTabControllerForTeacher::TabMediaFileShare;
constexpr auto kScreenTab = IUIClassRoomTabControllerForTeacher::TabScreenShare;

class MediaShareTest : public ShareTest {
 protected:
  MediaShareTest() : ShareTest(":/ForZuz/LiveClassRoom/Teacher/ClassRoomTeacherTabsForMediaFile.ui") {
    tabs->Switch(kMediaTab);
    QFile(file).open(QIODevice::WriteOnly);
  }

  Page& Tab() { return *classroom->FindController<Page>(); }
  int PageIndex() { return qobject_cast<QStackedWidget*>(page)->currentIndex(); }
  static CZuzRootWindowWidget* ShareWindow() {
    return CZuzRootWindowWidget::FindRootWinByObjName("WebVideoCaptureWnd");
  }
  static bool Waiting() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      for (QLabel* label : widget->findChildren<QLabel*>())
        if (label->text() == "请稍候" && label->isVisible()) return true;
    }
    return false;
  }
  // The teacher presses the share window's start button.
  void PressStart() { ShareWindow()->findChild<QPushButton*>("start ZuzSmallBtn")->click(); }

  const QString file = QString::fromStdString(test_support::ProgramHome() / "课.mp4");
};

TEST_F(MediaShareTest, AFilePlaysInThePlayerPageUntilTheToolbarEndsIt) {
  ASSERT_TRUE(Tab().StartShare(file));
  ASSERT_NE(ShareWindow(), nullptr);
  EXPECT_TRUE(Waiting());
  PressStart();
  EXPECT_TRUE(WaitFor([] { return !Waiting(); }));
  EXPECT_EQ(Count("StartMedia"), 1);
  EXPECT_NE(room.mediaPuller, nullptr) << "the room pulls the page's frames";
  OwnVideo(Zuz::EVENT_ID_HAS_MEDIA_VIDEO);
  EXPECT_EQ(PageIndex(), 1);
  Screenshot(*page->window(), "media_tab_playing");

  EXPECT_FALSE(toolbar->Exit(kScreenTab));
  EXPECT_TRUE(toolbar->Exit(kMediaTab));
  EXPECT_FALSE(controller->GetAllShareType() & Room::ST_MEDIA);
  EXPECT_EQ(PageIndex(), 0);
  EXPECT_TRUE(WaitFor([] { return ShareWindow() == nullptr; }));
}

TEST_F(MediaShareTest, ARefusedStartLeavesNothingWaiting) {
  room.answers["StartMedia"] = -1;
  ASSERT_TRUE(Tab().StartShare(file));
  PressStart();
  EXPECT_TRUE(AwaitTrace("[Toast]开始分享页面失败，状态异常，请重新操作"));
  EXPECT_TRUE(WaitFor([] { return !Waiting(); }));
  EXPECT_EQ(PageIndex(), 0);
  EXPECT_TRUE(WaitFor([] { return ShareWindow() == nullptr; }));
}

TEST_F(MediaShareTest, MissingFilesAndOtherTabsAreRefused) {
  EXPECT_FALSE(Tab().StartShare(file + ".gone"));
  EXPECT_TRUE(AwaitTrace("[Toast]文件不存在" + file + ".gone"));
  tabs->Switch(kScreenTab);
  EXPECT_FALSE(Tab().StartShare(file));
  EXPECT_EQ(ShareWindow(), nullptr);
}

TEST_F(MediaShareTest, TheClassEndEndsTheShare) {
  ASSERT_TRUE(Tab().StartShare(file));
  PressStart();
  OwnVideo(Zuz::EVENT_ID_HAS_MEDIA_VIDEO);
  classroom->FireEvent(IUIClassRoomController::Evt_RequestClassOverOK{});
  EXPECT_FALSE(controller->GetAllShareType() & Room::ST_MEDIA);
  EXPECT_EQ(PageIndex(), 0);
  EXPECT_TRUE(WaitFor([] { return ShareWindow() == nullptr; }));
}

}  // namespace
