/*
 * Lets the teacher see the outgoing screen-share video in a small window switched by a toolbar
 * button. The user's own video events keep m_sharingUp and show or hide the button, and a click
 * opens the preview while something is being sent. The first opening goes through OnButtonClicked
 * and ShowPreview, which builds the window; from then on the button and the window are
 * synchronised and their callback leads back to ShowPreview. Showing and binding belong together
 * there, so code that shows or hides the window elsewhere must keep the binding in step.
 */
#include <QAbstractButton>
#include <QVBoxLayout>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/ui/behaviours/auto_show.h"
#include "lite/application/Brisa/util/ui/behaviours/docking.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_tabs.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_windows.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kHideButtonDelayMs = 100;
constexpr int kRootWinStyle = 1;
constexpr QSize kMinimumSize(200, 130);
constexpr int kTallTitleHeight = 35;
constexpr int kPlatformWithTallTitle = 12;
constexpr char kDockedKey[] = "previewWndDockedToHost";

}  // namespace

// The preview window is built at the first check and afterwards only shown and hidden; showing binds the outgoing
// screen-share video to it, hiding unbinds it. It goes with the toolbar button that hosts the controller, so it
// never outlives its class. Main thread.
class CUIPreviewLocalVideoController : public IUIPreviewLocalVideoController, public CUIClassControllerBase {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;
  // The window has no parent, so it must be deleted here. The QPointer reads null if the window
  // was never built or is already gone, and deleting null does nothing.
  ~CUIPreviewLocalVideoController() override { delete m_preViewWin.data(); }

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameDestory() override {
    // Closing takes the window off the screen while the object stays until the destructor.
    if (m_preViewWin) m_preViewWin->close();
  }
  void ShowPreview(bool show) override;
  bool isShowed() override { return m_preViewWin && m_preViewWin->isVisible(); }

 private:
  void CreatePreviewWindow();
  void OnAVStateChange(const IVideoRoomCoreController::Evt_AVStateChange& event);
  void OnButtonClicked(bool checked);
  void Bind(QWidget* widget);

  QPointer<CZuzRootWindowWidget> m_preViewWin;
  QPointer<QWidget> m_content;
  int m_recordedTab = -1;
  // Written by OnAVStateChange and read by OnButtonClicked, which refuses to open the preview
  // while it is false.
  bool m_sharingUp = false;
};

ZUZ_REGISTER_CONTROLLER(CUIPreviewLocalVideoController, IUIPreviewLocalVideoController);

void CUIPreviewLocalVideoController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  // The host must be a button; with another kind of widget neither the click nor the video events
  // are connected.
  auto* button = qobject_cast<QAbstractButton*>(GetHostControl());
  if (!ZUZ_CHECK_AS(AssertCheck, button, "GetHostControlT<QAbstractButton>()")) return;
  connect(button, &QAbstractButton::clicked, this, [this](bool checked) { OnButtonClicked(checked); });
  Listen<IVideoRoomCoreController::Evt_AVStateChange>(&CUIPreviewLocalVideoController::OnAVStateChange);
  // The button starts out hidden and appears with the user's own screen video. The host is looked
  // up again when the delay ends, since it may be gone by then.
  BaseLib::Base::PostDelayInMainThread(QPointer(this), kHideButtonDelayMs, [this] {
    if (QWidget* host = GetHostControl()) host->hide();
  });
}

void CUIPreviewLocalVideoController::CreatePreviewWindow() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_preViewWin == nullptr, "m_preViewWin == nullptr")) return;
  m_preViewWin = new CZuzRootWindowWidget(nullptr);
  m_preViewWin->setObjectName("previewLocalVideoWnd");
  m_preViewWin->SetRootWinStyle(static_cast<CZuzRootWindowWidget::ZuzRootWinStyle>(kRootWinStyle));
  m_preViewWin->setAttribute(Qt::WA_DeleteOnClose);
  m_preViewWin->setMinimumSize(kMinimumSize);
  if (BaseLib::Base::GetPlatformType() == kPlatformWithTallTitle) {
    m_preViewWin->SetRootWinTitleHeight(kTallTitleHeight);
    m_preViewWin->SetDragAnywhere(true);
  }
  m_preViewWin->SetRootWinTitleElidedText("预览画面");
  // A close only hides it, so the delete-on-close above never takes effect.
  m_preViewWin->SetHideOnClose(true);
  // Created without a parent; adding it to the window's layout hands it over, so it needs no
  // delete of its own. It is the widget the video is bound to.
  m_content = new QWidget;
  m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  if (ZUZ_CHECK_AS(AssertCheck, m_preViewWin->mainLayout(), "m_preViewWin->m_mainLayout"))
    m_preViewWin->mainLayout()->addWidget(m_content);
  // Shown and checked follow each other in both directions, so closing the window also releases
  // the button. The callback passes through ShowPreview, which keeps the video binding in step
  // with visibility.
  if (auto* button = qobject_cast<QAbstractButton*>(GetHostControl())) {
    Zuz::UIUtil::AutoSync::SyncWith(button, m_preViewWin, Zuz::UIUtil::AutoSync::SyncBoth,
                                    {this, [this](QAbstractButton*, QWidget*, bool shown) { ShowPreview(shown); }});
  }
  // Docking is optional: without a classroom window controller the preview is still built, just
  // not docked.
  if (auto* classRoomWindow = TryFindController<IUIClassRoomWindowController>()) {
    Zuz::UIUtil::SetWindowDockToTargetAndSetTopMost(
        m_preViewWin, classRoomWindow->GetClassWndMainMsgPanelDockContainer(), kDockedKey, false);
  }
  // The window shows the outgoing screen picture, so capturing it too would repeat the picture
  // inside itself.
  Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(this, m_preViewWin, false);
}

// The operator is looked up at each call. Without a video room the check fails and the binding
// stays as it was.
void CUIPreviewLocalVideoController::Bind(QWidget* widget) {
  auto* videoRoom = TryFindController<IVideoRoomCoreController>();
  CAVSdkOperator* avOperator = videoRoom ? videoRoom->GetSDKOperatorNN() : nullptr;
  if (!ZUZ_CHECK_AS(AssertCheck, avOperator, "pVideo")) return;
  avOperator->BindScreenShareVideoPreviewRenderFrame(widget);
}

void CUIPreviewLocalVideoController::ShowPreview(bool show) {
  if (!show) {
    // Hiding before the first opening must not build a window, and nothing has been bound yet that
    // would need unbinding.
    if (!m_preViewWin) return;
    m_preViewWin->hide();
    return Bind(nullptr);
  }
  if (!m_preViewWin) CreatePreviewWindow();
  if (!ZUZ_CHECK_AS(AssertCheck, m_preViewWin, "m_preViewWin")) return;
  if (auto* tabs = TryFindController<IUIClassRoomTabControllerForTeacher>()) m_recordedTab = tabs->GetCurrentTab();
  m_preViewWin->show();
  Bind(m_content);
}

void CUIPreviewLocalVideoController::OnAVStateChange(const IVideoRoomCoreController::Evt_AVStateChange& event) {
  // Video events of other members must not touch the button or the preview, which concern the
  // user's own upstream.
  if (event.uin != Zuz::Core::GetSelfTinyID()) return;
  QWidget* host = GetHostControl();
  switch (event.state) {
    // Screen video controls the button as well as the flag; media video below changes the flag
    // alone.
    case Zuz::EVENT_ID_HAS_SCREEN_VIDEO:
      if (ZUZ_CHECK_AS(AssertCheck, host, "GetHostControl()")) host->show();
      m_sharingUp = true;
      return;
    case Zuz::EVENT_ID_NO_SCREEN_VIDEO:
      if (ZUZ_CHECK_AS(AssertCheck, host, "GetHostControl()")) host->hide();
      ShowPreview(false);
      m_sharingUp = false;
      return;
    case Zuz::EVENT_ID_HAS_MEDIA_VIDEO:
      m_sharingUp = true;
      return;
    case Zuz::EVENT_ID_NO_MEDIA_VIDEO:
      m_sharingUp = false;
      return;
    default:
      return;
  }
}

void CUIPreviewLocalVideoController::OnButtonClicked(bool checked) {
  if (m_sharingUp) {
    // This serves the first opening only. Once the window exists, the synchronisation set up in
    // CreatePreviewWindow reacts to the button, and a second call here would repeat its work.
    if (!m_preViewWin) ShowPreview(checked);
    return;
  }
  Zuz::UIUtil::ShowToast("屏幕分享、PPT或多媒体上行后才能预览画面");
  ShowPreview(false);
  // A checkable button has already toggled when clicked arrives, so it is set back to match the
  // closed preview. setChecked does not emit clicked, so this handler is not entered again.
  if (auto* button = qobject_cast<QAbstractButton*>(GetHostControl())) button->setChecked(false);
}
