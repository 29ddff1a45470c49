/*
 * Checks two windows of the teacher's side: the local video preview, opened from a check button,
 * and the class supervision window. For the preview, the fixture builds the button and binds a
 * controller to it by hand, then fires audio/video state events at the classroom and compares
 * button, window and controller. The supervision tests load the window into a classroom and follow
 * it through showing, closing and being made again. The preview window is reused after a close,
 * while the supervision window is destroyed by it.
 */
#include <QCheckBox>
#include <QLabel>
#include <QScreen>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/ZuzWidgets/toast_widget.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_windows.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/context/class_factory.h"

namespace {

using test_support::WaitFor;

// The top-level widgets are listed afresh on each poll, because the toast may not exist yet when
// the wait starts. The toast must be visible and its text must match in full.
bool ToastShows(const QString& text) {
  return WaitFor([&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      const auto* label = dynamic_cast<CShowToast*>(top) ? top->findChild<QLabel*>("CShowToastText") : nullptr;
      if (label && top->isVisible() && label->text() == text) return true;
    }
    return false;
  });
}

// Finds the window whether or not it is visible, so callers check visibility separately; null
// means that it has not been made.
QWidget* PreviewWindow() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == "previewLocalVideoWnd") return top;
  }
  return nullptr;
}

// The toolbar's check button with the preview's controller bound to it, as the toolbar binds its tools.
class PreviewTest : public HandsTest {
 protected:
  PreviewTest() {
    button_ = new QCheckBox("预览画面", window);
    button_->setObjectName("previewStream");
    button_->show();
    // The controller is made by its class name and comes back as a plain QObject. It is cast
    // twice: to the controller base to initialise it, and to the preview interface for the tests
    // to query.
    QObject* made = BaseLib::DynamicCreateClass::NewInstance("IUIPreviewLocalVideoController", button_, nullptr);
    auto* controller = dynamic_cast<CUIClassControllerBase*>(made);
    if (!controller) throw std::runtime_error("no preview controller");
    // The controller gets its classroom context first and is then told that its host, the button,
    // exists.
    controller->InitController(classroom->GetZuzContext(), "IUIPreviewLocalVideoController", {}, false);
    controller->OnHostFrameCreatedButChildFrameMaybeNotCreated();
    preview_ = dynamic_cast<IUIPreviewLocalVideoController*>(made);
  }

  // The sender defaults to the teacher who is logged in; passing another uin plays somebody else's
  // share.
  void Share(Zuz::ZuzUserAVStateEvt state, quint64 uin = service::Directory::kTeacher) {
    IVideoRoomCoreController::Evt_AVStateChange event;
    event.uin = uin;
    event.state = state;
    classroom->FireEvent(event);
  }

  QPointer<QCheckBox> button_;
  IUIPreviewLocalVideoController* preview_ = nullptr;
};

TEST_F(PreviewTest, TheButtonShowsWithTheScreenShareAndKeepsStepWithTheWindow) {
  // The constructor showed the button, so its disappearance is the controller's work.
  ASSERT_TRUE(WaitFor([&] { return !button_->isVisible(); }));
  // click() also works on a hidden button. It checks the box, and the controller has to uncheck it
  // again when there is nothing to preview.
  button_->click();
  EXPECT_TRUE(ToastShows("屏幕分享、PPT或多媒体上行后才能预览画面"));
  EXPECT_FALSE(button_->isChecked());
  EXPECT_EQ(PreviewWindow(), nullptr);

  Share(Zuz::EVENT_ID_HAS_SCREEN_VIDEO, 30001);
  EXPECT_FALSE(button_->isVisible()) << "another user's share";
  Share(Zuz::EVENT_ID_HAS_SCREEN_VIDEO);
  ASSERT_TRUE(button_->isVisible());
  button_->click();
  QWidget* shown = PreviewWindow();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_TRUE(preview_->isShowed());

  // Its close button only hides it, and unchecks the tool.
  shown->close();
  ASSERT_TRUE(WaitFor([&] { return !button_->isChecked(); }));
  EXPECT_FALSE(preview_->isShowed());
  button_->click();
  // The same pointer as before the close: closing hid the window and kept it for the next click.
  EXPECT_EQ(PreviewWindow(), shown) << "the same window again";
  EXPECT_TRUE(shown->isVisible());

  // The share's end hides the tool and the preview.
  Share(Zuz::EVENT_ID_NO_SCREEN_VIDEO);
  EXPECT_FALSE(button_->isVisible());
  EXPECT_FALSE(shown->isVisible());
}

// The window goes with the tool that hosts its controller, so that no preview outlives its class.
TEST_F(PreviewTest, ThePreviewGoesWithItsButton) {
  Share(Zuz::EVENT_ID_HAS_SCREEN_VIDEO);
  button_->click();
  // A QPointer turns null when the window is destroyed, which a plain pointer could not show.
  QPointer<QWidget> shown = PreviewWindow();
  ASSERT_TRUE(shown);
  delete button_.data();
  ASSERT_TRUE(WaitFor([&] { return shown.isNull(); }));
}

class SuperviseTest : public KestrelTest {};

TEST_F(SuperviseTest, OneWindowComesUpCentredAndAClosedOneIsMadeAfresh) {
  CCoreClassControllerBase* classroom = OpenClassRoom();
  const unsigned id = classroom->GetZuzContext()->GetContextID();
  QPointer<QWidget> window = &Load(IUIClassSuperviseClassWndController::xtml, id);
  auto* supervise = classroom->FindController<IUIClassSuperviseClassWndController>();
  ASSERT_NE(supervise, nullptr);
  supervise->ShowWnd();
  // A second call must leave the window that is already up in place.
  supervise->ShowWnd();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "监课");
  const QRect screen = window->screen()->availableGeometry();
  // Allows a few pixels for rounding of the two centres.
  EXPECT_LE((window->frameGeometry().center() - screen.center()).manhattanLength(), 4);
  window->close();
  ASSERT_TRUE(WaitFor([&] { return window.isNull(); }));
  // The controller leaves the classroom together with its window. TryFindController is used
  // because finding nothing is the expected result here.
  EXPECT_EQ(classroom->TryFindController<IUIClassSuperviseClassWndController>(), nullptr);

  QWidget parent;
  QWidget* inner = nullptr;
  // The first controller is gone, so the lookup on the next line finds the one that comes with
  // this new window.
  Zuz::Core::CreateGFObjectInContext(id, IUIClassSuperviseClassWndController::xtml, &inner, &parent);
  classroom->FindController<IUIClassSuperviseClassWndController>()->ShowWnd();
  EXPECT_FALSE(inner->isVisible()) << "a window with a parent is not brought up";
}

}  // namespace
