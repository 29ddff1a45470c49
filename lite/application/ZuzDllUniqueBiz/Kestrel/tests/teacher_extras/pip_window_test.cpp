/*
 * Opens the teacher's picture-in-picture window and drives its controller with room events,
 * checking when it shows and when it goes away. The fixture loads the window and finds the
 * controller in the same classroom. Starting a share asks the room for the camera, but the window
 * appears after Report fires an open state that is not a preview. A closing report later destroys
 * it.
 */
#include <QLabel>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/notices.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/pip.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"

namespace {

using test_support::WaitFor;
using VideoRoom = IVideoRoomCoreController;

class PipWindowTest : public HandsTest {
 protected:
  PipWindowTest() {
    window_ = &Load(IUIPIPWndController::xtml, service::Directory::kTermId);
    pip_ = classroom->FindController<IUIPIPWndController>();
  }
  void Report(bool open, bool preview = false) {
    VideoRoom::Evt_CameraOrPIPOpenStateChange event;
    event.open = open;
    event.pip = true;
    event.preview = preview;
    classroom->FireEvent(event);
  }

  // Becomes null when Qt destroys the window, which is how the test sees that closing deleted it
  // rather than hid it.
  QPointer<QWidget> window_;
  IUIPIPWndController* pip_ = nullptr;
};

TEST_F(PipWindowTest, TheCameraShareOpensAndClosesTheWindow) {
  EXPECT_FALSE(window_->isVisible());
  const QWidget* chat = window->findChild<QWidget*>("CT_IUIWebChatAreaController");
  // Without a chat area the width is 320, so the expected size is 320 x 260 (320 * 3 / 4 + 20).
  const int width = chat ? chat->frameGeometry().width() : 320;
  EXPECT_EQ(window_->size(), QSize(width, width * 3 / 4 + 20));
  ASSERT_NE(window_->findChild<QWidget*>("renderPip"), nullptr);

  EXPECT_TRUE(pip_->StartPIPShareByRealStream_DonotDiretCallme(nullptr));
  ASSERT_TRUE(WaitFor([&] { return Called("StartCamera"); }));
  Report(true, true);
  EXPECT_FALSE(window_->isVisible()) << "a preview of the head picture is not this window's";
  Report(true);
  EXPECT_TRUE(window_->isVisible());

  // The class end stops the share; the room's report closes the window.
  classroom->FireEvent(IUIClassEndControllerForTeacher::Evt_PreClassEnd());
  ASSERT_TRUE(WaitFor([&] { return Called("StopCamera"); }));
  Report(false);
  ASSERT_TRUE(WaitFor([&] { return window_.isNull(); }));
}

TEST_F(PipWindowTest, AVideoFileCannotBeThePictureHere) {
  EXPECT_FALSE(pip_->StartPIPFileShare("/tmp/lesson.mp4"));
  EXPECT_FALSE(window_->isVisible());
}

}  // namespace
