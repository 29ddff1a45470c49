#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_file_share_tab.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/share/share_fixture.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/settings/settings.h"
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

  // As the player page reports its state.
  static void PageReports(const QString& state) {
    QString unused;
    emit ShareWindow()->findChild<CZuzCefWidget*>()->Signal_OnWebJSCall("OnPlayState", state, unused);
  }
  static QString State(int pos, bool paused = false) {
    return QString(R"({"err": "", "paused": %1, "w": 0, "h": 0, "length": 60, "pos": %2})")
        .arg(paused ? "true" : "false")
        .arg(pos);
  }
  // A file that plays in the page, with the play bar under it.
  void Play() {
    ASSERT_TRUE(Tab().StartShare(file));
    PressStart();
    OwnVideo(Zuz::EVENT_ID_HAS_MEDIA_VIDEO);
    PageReports(State(0));
  }
  QToolButton& PlayButton() { return Child<QToolButton>(*page, "PlayOrPauseBtn"); }
  QSlider& Slider() { return Child<QSlider>(*page, "ProgressSlider"); }
  QString Times() {
    return Child<QLabel>(*page, "VideoTimePanel").text() + "/" + Child<QLabel>(*page, "staticTotalTime").text();
  }

  const QString file = QString::fromStdString(test_support::ProgramHome() / "课.mp4");
};

TEST_F(MediaShareTest, ThePlayBarPausesSeeksAndFollowsThePlayer) {
  Play();
  EXPECT_TRUE(Tab().CanControlVideo(true));
  PlayButton().click();
  EXPECT_TRUE(PlayButton().isChecked());
  EXPECT_TRUE(AwaitTrace("[webcap]SetVideoPausedOrPlay:1"));
  PageReports(State(3, true));
  EXPECT_TRUE(Tab().IsVideoPaused());
  PageReports(State(3, false));
  EXPECT_FALSE(PlayButton().isChecked()) << "the page's own resume shows";

  PageReports(State(25));
  EXPECT_TRUE(WaitFor([&] { return Times() == "00:25/01:00"; })) << Times().toStdString();
  EXPECT_EQ(Slider().maximum(), 60000);
  Slider().setValue(30000);
  EXPECT_TRUE(AwaitTrace("[webcap]SetVideoPosSecond:30"));
}

TEST_F(MediaShareTest, TheEndStopsTheShareOrPlaysAgainThroughThePage) {
  std::vector<QString> ends;
  classroom->Listen<IUIMediaFilePlayCtrlController::Evt_PlayMediaEnd>(
      [&](const IUIMediaFilePlayCtrlController::Evt_PlayMediaEnd& end) { ends.push_back(end.filePath); });
  BaseLib::Base::SetIntConfig("EnableMediaFileLoop", 1, false);
  Play();
  PageReports(State(60));
  EXPECT_TRUE(AwaitTrace("[webcap]SetVideoPosSecond:0"));
  EXPECT_TRUE(AwaitTrace("[webcap]SetVideoPausedOrPlay:0"));
  EXPECT_TRUE(controller->GetAllShareType() & Room::ST_MEDIA);
  EXPECT_TRUE(ends.empty());

  BaseLib::Base::SetIntConfig("EnableMediaFileLoop", 0, false);
  PageReports(State(60));
  EXPECT_TRUE(WaitFor([&] { return ends.size() == 1; }));
  EXPECT_FALSE(controller->GetAllShareType() & Room::ST_MEDIA);
}

TEST_F(MediaShareTest, ASeekBackForgetsThatTheEndWasNear) {
  std::vector<QString> ends;
  classroom->Listen<IUIMediaFilePlayCtrlController::Evt_PlayMediaEnd>(
      [&](const IUIMediaFilePlayCtrlController::Evt_PlayMediaEnd& end) { ends.push_back(end.filePath); });
  Play();
  PageReports(State(57));
  EXPECT_TRUE(WaitFor([&] { return Times() == "00:57/01:00"; }));
  Slider().setValue(10000);
  OwnVideo(Zuz::EVENT_ID_NO_MEDIA_VIDEO);
  QElapsedTimer waited;
  waited.start();
  (void)WaitFor([&] { return waited.elapsed() > 1500; });
  EXPECT_TRUE(ends.empty()) << "a stop by hand after seeking back is no end";
}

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
