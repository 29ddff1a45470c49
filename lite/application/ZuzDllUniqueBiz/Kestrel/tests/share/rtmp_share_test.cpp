#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_file_share_tab.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/share/share_fixture.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/service/delivery/rtmp_server_plugin.h"
#include "tests/support/process.h"

namespace {

using test_support::WaitFor;
using Room = IVideoRoomCoreController;

// The local RTMP server is offered on platform type 1 only; the page reads the type when it is first shown.
struct OnType1 {
  OnType1() { BaseLib::Base::Privite::SetPlatformType(ZUZ_PLATFORM_WINDOWS); }
  ~OnType1() { BaseLib::Base::Privite::SetPlatformType(ZUZ_PLATFORM_MAC); }
};

class RtmpShareTest : private OnType1, public ShareTest {
 protected:
  RtmpShareTest() : ShareTest(":/ForZuz/LiveClassRoom/Teacher/ClassRoomTeacherTabsForMediaFile.ui") {
    service_.Use<service::RtmpServerPlugin>();
    // The client asked for its plug-ins as it logged in, before this one was listed: it asks again, as on the next.
    Zuz::Core::GetGoloableController()->FireEvent(IJorumCoreController::Evt_LogIn());
    tabs->Switch(IUIClassRoomTabControllerForTeacher::TabMediaFileShare);
  }

  // The URL dialog has the same name.
  static QWidget* RtmpWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == "RtmpPreWnd" && top->findChild<QLineEdit*>("rtmpUrlLine")) return top;
    return nullptr;
  }
  static bool OpenStateStored() {
    QVariant stored;
    return BaseLib::Base::GetConfig("VideoFileShareTab_RtmpOpenStat", stored, true) && stored.toBool();
  }
  // Streaming software pushes a few seconds of a test picture to the address.
  static test_support::Command Push(const QString& address, int seconds) {
    return test_support::Command{"ffmpeg",
                                 "-hide_banner",
                                 "-loglevel",
                                 "error",
                                 "-re",
                                 "-f",
                                 "lavfi",
                                 "-i",
                                 "testsrc=size=320x240:rate=15",
                                 "-t",
                                 std::to_string(seconds),
                                 "-c:v",
                                 "libx264",
                                 "-preset",
                                 "ultrafast",
                                 "-f",
                                 "flv",
                                 address.toStdString()};
  }
};

TEST_F(RtmpShareTest, APushToTheLocalServerIsSharedUntilItEndsAndTheSwitchStopsTheServer) {
  EXPECT_TRUE(Child<QWidget>(*page, "StackPanelOpenRtmpSvrParent").isVisibleTo(page)) << "offered on type 1";
  EXPECT_FALSE(Child<QWidget>(*page, "RecoverRtmpParent").isVisibleTo(page));
  Screenshot(*page, "media_tab_with_rtmp");
  Child<QAbstractButton>(*page, "RtmpSvrBtn ZuzSmallBtn").click();
  ASSERT_TRUE(WaitFor([&] { return RtmpWindow() && RtmpWindow()->isVisible(); }))
      << "the plug-in comes and its window opens";
  QWidget& window = *RtmpWindow();
  auto& line = Child<QLineEdit>(window, "rtmpUrlLine");
  auto& copy = Child<QAbstractButton>(window, "copyUrlBtn ZuzSmallBtn");
  auto& power = Child<QAbstractButton>(window, "StartRtmpSvrBtn ZuzOnOffCheckBtn");
  EXPECT_FALSE(copy.isEnabled());

  power.click();
  EXPECT_TRUE(AwaitTrace("[Toast]RTMP服务已启动 , 请复制推流地址进行下一步操作"));
  EXPECT_TRUE(power.isChecked());
  EXPECT_TRUE(copy.isEnabled());
  EXPECT_TRUE(OpenStateStored());
  const int port = BaseLib::Base::IntConfigOr("VideoFileShareTab_RtmpSvrPort", 0, true);
  EXPECT_GE(port, 50000);
  EXPECT_LT(port, 60000);
  EXPECT_TRUE(line.text().startsWith("rtmp://")) << line.text().toStdString();
  EXPECT_TRUE(line.text().endsWith(QString(":%1/vomqa/lekstrun").arg(port))) << line.text().toStdString();
  Screenshot(window, "rtmp_window");

  // The software pushes once the server listens.
  ASSERT_TRUE(WaitFor([&] {
    return QString::fromStdString(test_support::OutputOf({"ss", "-ltn"})).contains(QString(":%1 ").arg(port));
  }));
  test_support::ChildProcess push(Push(line.text(), 6));
  EXPECT_TRUE(AwaitTrace("[Toast]RTMP服务推流，开始分享")) << "the push is shared";
  EXPECT_TRUE(AwaitTrace("播放视频：sdk播放:" + line.text())) << "through the room's player";
  EXPECT_EQ(room.mediaFile, line.text().toStdString());
  EXPECT_EQ(BaseLib::Base::IntConfigOr("VideoFileShareTab_RtmpMonitorFlag", 0, true), 1) << "the listening tip once";
  // Stopped while the software still pushes, the share can be taken up again from the page.
  EXPECT_TRUE(toolbar->Exit(IUIClassRoomTabControllerForTeacher::TabMediaFileShare));
  EXPECT_TRUE(Child<QWidget>(*page, "RecoverRtmpParent").isVisibleTo(page));
  EXPECT_TRUE(AwaitTrace("[Toast]RTMP服务断流，停止分享")) << "the push ended";
  EXPECT_FALSE(Child<QWidget>(*page, "RecoverRtmpParent").isVisibleTo(page));

  copy.click();
  EXPECT_EQ(QApplication::clipboard()->text(), line.text());
  power.click();
  EXPECT_TRUE(AwaitTrace("[Toast]RTMP服务已关闭"));
  EXPECT_FALSE(power.isChecked());
  EXPECT_TRUE(line.text().isEmpty());
  EXPECT_FALSE(OpenStateStored());
}

// Answers the modal box that says so with the button of that text, from within the box's own event loop.
void AnswerBox(QTimer& poll, const QString& text, const QString& button) {
  QObject::connect(&poll, &QTimer::timeout, [text, button] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<CZuzMsgBoxWidget*>(window);
      if (!box || !box->isVisible()) continue;
      bool says = false;
      for (const QLabel* label : box->findChildren<QLabel*>()) says = says || label->text().contains(text);
      if (!says) continue;
      for (QPushButton* choice : box->findChildren<QPushButton*>())
        if (choice->text() == button) return choice->click();
    }
  });
  poll.start(50);
}

TEST_F(RtmpShareTest, ComingBackToTheTabAsksWhetherToRestartAServerThatWasLeftOn) {
  const auto reenter = [&] {
    tabs->Switch(IUIClassRoomTabControllerForTeacher::TabScreenShare);
    tabs->Switch(IUIClassRoomTabControllerForTeacher::TabMediaFileShare);
    test_support::ProcessEvents();
  };
  BaseLib::Base::SetConfig("VideoFileShareTab_RtmpOpenStat", true, true);
  {
    QTimer poll;
    AnswerBox(poll, "检测到上一次rtmp推流分享未关闭，是否继续分享？", "是");
    reenter();
  }
  EXPECT_TRUE(AwaitTrace("[Toast]错误: RTMP服务进程不存在!")) << "the plug-in was never installed";
  EXPECT_TRUE(OpenStateStored()) << "a yes keeps it for the next time";
  {
    QTimer poll;
    AnswerBox(poll, "检测到上一次rtmp推流分享未关闭，是否继续分享？", "否");
    reenter();
  }
  EXPECT_FALSE(OpenStateStored()) << "a no forgets it";
}

}  // namespace
