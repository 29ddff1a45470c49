#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardToolbar/zuz_wboard_toolbar.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVVideoDrawLayer/video_draw_layer.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_file_share_tab.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/share/share_fixture.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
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

// Drops a list of files onto the entry page, as the window system delivers them.
void Drop(QWidget& target, const QStringList& files) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& file : files) urls << QUrl::fromLocalFile(file);
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &drop);
  test_support::ProcessEvents();
}

TEST_F(MediaShareTest, TheUrlDialogChoosesPageOrStreamByTheAddressAndPlaysTheChoice) {
  // The room was entered before this page was built; it tells its controllers as it does on the first entry.
  dynamic_cast<__CCoreClassControllerBaseImpl__&>(Tab()).OnClassRoomVideoRoomReady(1);
  EXPECT_TRUE(Child<QWidget>(*page, "CT_IUIClassShareBigBtnControllerForTeacher_AddVideoUrlBtn").isVisibleTo(page))
      << "offered on the real-time room";
  Child<QAbstractButton>(*page, "CT_IUIClassShareBigBtnControllerForTeacher_AddVideoUrlBtn").click();
  QWidget& dialog = Find<QWidget>("RtmpPreWnd");
  ASSERT_TRUE(dialog.isVisible());
  auto& line = Child<QLineEdit>(dialog, "UrlLineEdit");
  auto& confirm = Child<QAbstractButton>(dialog, "ConfirmUrlBtn ZuzSmallBtn");
  auto& pageChoice = Child<QRadioButton>(dialog, "pageRadioBtn");
  auto& streamChoice = Child<QRadioButton>(dialog, "videoRadioBtn");
  EXPECT_FALSE(confirm.isEnabled()) << "nothing typed yet";
  struct Case {
    const char* address;
    bool stream;
  };
  for (const Case& c : {Case{"RTMP://live.example.test/class", true}, Case{"http://cdn.example.test/a.MP4", true},
                        Case{"https://cdn.example.test/a.flv", true}, Case{"http://www.example.test/lesson", false},
                        Case{"www.example.test/a.mp4", false}}) {
    line.setText(c.address);
    EXPECT_EQ(streamChoice.isChecked(), c.stream) << c.address;
    EXPECT_EQ(pageChoice.isChecked(), !c.stream) << c.address;
  }
  line.clear();
  EXPECT_FALSE(confirm.isEnabled());
  line.setText("http://www.example.test/lesson");
  Screenshot(dialog, "media_url_dialog");
  QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&line, &enterKey);
  test_support::ProcessEvents();
  EXPECT_FALSE(dialog.isVisible());
  ASSERT_NE(ShareWindow(), nullptr) << "the page opens in the share window";
  EXPECT_FALSE(Waiting()) << "a web page starts by the teacher's button, with nothing to wait for";

  // The dialog comes back as it was left.
  Child<QAbstractButton>(*page, "CT_IUIClassShareBigBtnControllerForTeacher_AddVideoUrlBtn").click();
  EXPECT_EQ(&Find<QWidget>("RtmpPreWnd"), &dialog);
  EXPECT_EQ(line.text(), "http://www.example.test/lesson");
}

TEST_F(MediaShareTest, ADroppedMediaFilePlaysAndOthersAreRefused) {
  QWidget& entry = Child<QWidget>(*page, "BeforePlayRoot");
  const QString text = QString::fromStdString(test_support::ProgramHome() / "notes.txt");
  Drop(entry, {text});
  EXPECT_TRUE(AwaitTrace("[Toast]不支持的文件类型"));
  EXPECT_EQ(ShareWindow(), nullptr);

  const QString film = QString::fromStdString(test_support::ProgramHome() / "片.mkv");
  QFile(film).open(QIODevice::WriteOnly);
  Drop(entry, {film, text});
  ASSERT_NE(ShareWindow(), nullptr) << "the first file plays";
  PressStart();
  OwnVideo(Zuz::EVENT_ID_HAS_MEDIA_VIDEO);
  Drop(entry, {film});
  EXPECT_TRUE(AwaitTrace("[Toast]播放未结束，请稍后拖入"));
}

TEST_F(MediaShareTest, OnType1AFileThePageCannotDecodeIsPlayedAgainByTheRoomsPlayer) {
  BaseLib::Base::Privite::SetPlatformType(ZUZ_PLATFORM_WINDOWS);
  ASSERT_TRUE(Tab().StartShare(file));
  QString unused;
  emit ShareWindow()->findChild<CZuzCefWidget*>()->Signal_OnWebJSCall("OnPlayVideoError",
                                                                      R"({"msg": "PIPELINE_ERROR_DECODE"})", unused);
  CZuzMsgBoxWidget& box = AwaitBox("硬件解码加速异常 是否关闭硬件加速后重新播放？");
  Screenshot(box, "media_decode_failure");
  for (QPushButton* button : box.findChildren<QPushButton*>()) {
    if (button->text() == "是") button->click();
  }
  EXPECT_TRUE(AwaitTrace("[Toast]本次临时关闭解码加速模式进行播放"));
  EXPECT_TRUE(AwaitTrace("播放视频：sdk播放:" + file)) << "through the room's own player this time";
  EXPECT_TRUE(WaitFor([] { return BaseLib::Base::IntConfigOr("gloabl_int_enablePlayMediaFileUseWeb", 0, false) == 1; }))
      << "the page plays the next file again";
  const std::vector<QStringList> reports = DataReports("OpenVideoFile");
  ASSERT_EQ(reports.size(), 1u) << "the start by the room's player is reported";
  EXPECT_EQ(reports[0].value(5), "0") << "a local file, not a stream";
  BaseLib::Base::Privite::SetPlatformType(ZUZ_PLATFORM_MAC);
}

// The sub toolbar's whiteboard tools, which the classroom's tabs would bring.
struct SubToolbarStandIn : CCoreClassControllerBase, IUISubTeacherToolBarController {
  CZuzWboardCtrlToolBarCtrlFlatVersion* GetWBoardToolbarCtrls() override { return tools; }
  QHBoxLayout* GetLeftContainer() override { return nullptr; }
  QHBoxLayout* GetRightContainer() override { return nullptr; }
  CZuzRootWindowWidget* GetSubToolBarFlotWnd() override { return nullptr; }
  void AddRightExtraTools(QWidget*, bool) override {}
  void ExitCurrentShare() override {}
  QPointer<CZuzWboardCtrlToolBarCtrlFlatVersion> tools;
};

TEST_F(MediaShareTest, TheWhiteboardCoversOnlyThePictureAndIsSharedWhileOpen) {
  auto* sub = CreateController<SubToolbarStandIn, IUISubTeacherToolBarController>(classroom->GetZuzContext());
  sub->tools = new CZuzWboardCtrlToolBarCtrlFlatVersion(page, static_cast<int>(classroom->GetContextID()));
  Play();
  auto& render = Child<QWidget>(*page, "MediaRenderWidget");
  auto& board = Child<CZuzWBoardCtrl>(render, "ZuzWboardCtrl");
  EXPECT_TRUE(board.isVisibleTo(page)) << "laid over the video once it plays";
  EXPECT_FALSE(board.IsOpenWBoard()) << "closed until the toolbar opens it";
  EXPECT_FALSE(controller->GetVideoLayerNN()->HasLayers());

  // The picture, narrower than the widget, leaves black bars at its sides.
  const QRect picture(120, 0, 400, 300);
  render.setProperty("GFFrameRender_RealRenderRect", picture);
  board.EnableWhiteBoard(true);
  board.OpenWBoard(true);
  test_support::ProcessEvents();
  EXPECT_EQ(board.geometry(), picture);
  EXPECT_TRUE(controller->GetVideoLayerNN()->HasLayers()) << "drawn into the outgoing video";
  render.setProperty("GFFrameRender_RealRenderRect", picture.translated(20, 10));
  render.resize(render.size() + QSize(40, 20));
  test_support::ProcessEvents();
  EXPECT_EQ(board.geometry(), picture.translated(20, 10)) << "follows the picture at once";

  // A right press on the picture is offered to the listeners first.
  std::vector<QRect> offered;
  classroom->Listen<Page::Evt_OnRenderWidgetRButtonClick>([&](Page::Evt_OnRenderWidgetRButtonClick& click) {
    offered.push_back(click.renderRect);
    click.handled = true;
  });
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(200, 100), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(&render, &right);
  QMouseEvent left(QEvent::MouseButtonPress, QPointF(200, 100), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&render, &left);
  EXPECT_EQ(offered, std::vector{picture.translated(20, 10)}) << "the right press only";

  board.OpenWBoard(false);
  test_support::ProcessEvents();
  EXPECT_FALSE(controller->GetVideoLayerNN()->HasLayers()) << "a closed board is not shared";
  EXPECT_TRUE(toolbar->Exit(kMediaTab));
  EXPECT_FALSE(board.isVisibleTo(page));
}

}  // namespace
