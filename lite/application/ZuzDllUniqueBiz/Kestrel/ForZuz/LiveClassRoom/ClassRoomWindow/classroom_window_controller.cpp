/*
 * Carries the classroom window through its forms and turns the user's close into leaving the
 * class. Most methods act on the host window at once and then fire an event that tells other
 * controllers of the new form. The mini form is the one with memory: SwithMiniWnd saves the normal
 * geometry and minimum size on the way in and puts them back on the way out, so other methods
 * enter or leave it through that call. Closing goes from the window's signal through
 * OnCloseRequest to EndClassRoom, and m_closing decides whether a close is held back.
 */
#include <QLabel>
#include <QPointer>
#include <QRect>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

// The mini form keeps the video and drops the chat and the bars.
constexpr QSize kMiniSize{360, 240};

}  // namespace

// The classroom's main window: closing it ends the class, and it takes its normal, maximised, full-screen, top-most
// and mini forms on request. Main thread.
class CUIClassRoomWindowController : public CUIClassControllerBase, public IUIClassRoomWindowController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;

  QWidget* GetWindow() override { return GetHostControl(); }
  bool IsEnteringClassRoom() override { return m_entering; }
  bool IsMiniWnd() override { return m_mini; }
  void SwithMiniWnd(bool mini) override;
  bool IsFullScreen() override;
  void SetFullScreen(bool fullScreen) override;
  void SetWindowTopmost(bool topmost) override;
  void MaxWindow() override;
  void RestoreWindow() override;
  void SwithToNewUIScreenShareMode(bool mini, const QRect* area, int sideBarWidth) override;
  void EnterVirtualScreenMode(bool on) override;
  bool IsVirtualScreenMode() override { return m_virtualScreen; }
  QWidget* GetVideoArea() override { return m_videoArea; }
  QWidget* GetClassWndMainVideoAndToolsContainerWidget() override { return m_videoAndTools; }
  QWidget* GetClassWndMainMsgPanelDockContainer() override { return m_msgPanel; }

 private:
  // Null when the host is missing or of another type. Setup requires a root window; later callers
  // check for null.
  CZuzRootWindowWidget* Root() const { return qobject_cast<CZuzRootWindowWidget*>(GetHostControl()); }
  void OnCloseRequest(bool* cancel);
  // The parts that the mini form hides.
  void ShowBars(bool show);

  // These four are found by name during setup. Each is null if its lookup failed or once its
  // widget is destroyed, so users must check.
  QPointer<QWidget> m_videoArea;
  QPointer<QWidget> m_videoAndTools;
  QPointer<QWidget> m_msgPanel;
  QPointer<QWidget> m_bottomBar;
  // Valid only while m_mini is set; each switch to the mini form overwrites it.
  QRect m_normalGeometry;  // Before the mini form.
  QSize m_normalMinimum;
  // True from construction, and cleared for good by Evt_EnterRoomComplete.
  bool m_entering = true;
  bool m_mini = false;
  bool m_closing = false;
  bool m_virtualScreen = false;
};

ZUZ_REGISTER_CONTROLLER(CUIClassRoomWindowController, IUIClassRoomWindowController);

void CUIClassRoomWindowController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  CZuzRootWindowWidget* root = Root();
  ZUZ_REQUIRE(root);
  GetElementByNameFromHost("Zuz_Room_VideoArea", m_videoArea);
  GetElementByNameFromHost("Zuz_Room_MainVideoAndTools", m_videoAndTools);
  GetElementByNameFromHost("Zuz_Room_MsgPanel_Widget", m_msgPanel);
  GetElementByNameFromHost("Zuz_Room_BottomBar", m_bottomBar);

  const QString name = GetZuzContext()->GetExtData().value("course_name").toString();
  root->setWindowTitle(name.isEmpty() ? QStringLiteral("课堂") : name);
  // The title area's text is set apart from the window's own title, so both calls are needed.
  root->SetRootWinTitleElidedText(root->windowTitle());
  connect(root, &CZuzRootWindowWidget::Signal_BeforeWindowClose, this, &CUIClassRoomWindowController::OnCloseRequest);
  Listen<IUIClassRoomController::Evt_EnterRoomComplete>([this] { m_entering = false; });
  // Leaving the room by another way than the close button must also let the next close through.
  Listen<IVideoRoomCoreController::Evt_ExitRoom>([this] { m_closing = true; });
  Listen<IUIClassRoomController::Evt_ClassStatePush>([this](const IUIClassRoomController::Evt_ClassStatePush& push) {
    // The label is looked up at each push and no pointer is kept; a window without it just skips
    // the text.
    if (QPointer<QLabel> label; GetElementByNameFromHost("Zuz_Room_ClassState", label, true))
      label->setText(push.bClassBegin ? QStringLiteral("上课中") : QStringLiteral("未上课"));
  });
}

// The window goes only when the room has been left; until then a close is a request to leave.
void CUIClassRoomWindowController::OnCloseRequest(bool* cancel) {
  // Leaves `cancel` as it is, so the close goes ahead and EndClassRoom is not called again from
  // here.
  if (m_closing) return;
  if (cancel) *cancel = true;
  // Set before the calls below, so that a close which they set off is not taken for a new request.
  m_closing = true;
  const int termId = static_cast<int>(GetTermID());
  ZUZ_INFO("ClassRoom: the user closes term {}", termId);
  Zuz::Core::EndClassRoom(termId);
  // A class entered without a real-time room has nothing to leave.
  if (!TryFindController<IVideoRoomCoreController>()) FireEvent(IVideoRoomCoreController::Evt_ExitRoom());
}

void CUIClassRoomWindowController::ShowBars(bool show) {
  for (QWidget* part : {m_msgPanel.data(), m_bottomBar.data()}) {
    if (part) part->setVisible(show);
  }
  // The title area belongs to the root window type; with another host only the panel and the
  // bottom bar change.
  if (CZuzRootWindowWidget* root = Root(); root && root->titleArea()) root->titleArea()->setVisible(show);
}

void CUIClassRoomWindowController::SwithMiniWnd(bool mini) {
  QWidget* window = GetHostControl();
  // A repeated request must stop here: a second switch to mini would save 360 by 240 as the normal
  // geometry, and the window could not grow back. It fires no event either.
  if (!ZUZ_CHECK_AS(SafePointerCheck, window, "GetHostControl()") || mini == m_mini) return;
  // Set before the events go out, so listeners that ask IsMiniWnd get the new form.
  m_mini = mini;
  if (mini) {
    // Must come before the geometry is read, or the screen-filling rectangle would be saved as the
    // normal one. The way back therefore leads to the normal form, not to maximised or full
    // screen.
    if (window->isFullScreen() || window->isMaximized()) window->showNormal();
    m_normalGeometry = window->geometry();
    m_normalMinimum = window->minimumSize();
    ShowBars(false);
    // The normal form's minimum would keep the window large.
    window->setMinimumSize(kMiniSize);
    window->resize(kMiniSize);
  } else {
    ShowBars(true);
    window->setMinimumSize(m_normalMinimum);
    if (m_normalGeometry.isValid()) window->setGeometry(m_normalGeometry);
  }
  Evt_SwithMiniWnd event;
  event.bMini = mini;
  FireEvent(event);
  // Follows Evt_SwithMiniWnd, and on the way in only; leaving the mini form has no end event.
  if (mini) FireEvent(Evt_SwithToMiniWndEnd());
}

bool CUIClassRoomWindowController::IsFullScreen() {
  const QWidget* window = GetHostControl();
  return window && window->isFullScreen();
}

void CUIClassRoomWindowController::SetFullScreen(bool fullScreen) {
  QWidget* window = GetHostControl();
  if (!ZUZ_CHECK_AS(SafePointerCheck, window, "GetHostControl()")) return;
  // Leaves the mini form first, which brings the bars back and clears m_mini. Otherwise the window
  // would fill the screen with its bars hidden and later mini requests would be ignored as
  // repeats.
  if (fullScreen && m_mini) SwithMiniWnd(false);
  // Leaving full screen always leads to the normal form, even if the window was maximised before.
  // The event below is fired even when nothing changed.
  fullScreen ? window->showFullScreen() : window->showNormal();
  Evt_FullScreenChange event;
  event.bFullScreen = fullScreen;
  FireEvent(event);
}

void CUIClassRoomWindowController::SetWindowTopmost(bool topmost) {
  QWidget* window = GetHostControl();
  if (!ZUZ_CHECK_AS(SafePointerCheck, window, "GetHostControl()")) return;
  // Nothing to change means no hiding and showing of the window, and no event.
  if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topmost) return;
  // Must be read before the flag changes, since isVisible is false afterwards. A window that was
  // hidden stays hidden.
  const bool shown = window->isVisible();
  // Changing the flags hides the window; it comes back where it was.
  window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
  if (shown) window->show();
  Evt_TopmostChange event;
  event.bTopmost = topmost;
  FireEvent(event);
}

void CUIClassRoomWindowController::MaxWindow() {
  QWidget* window = GetHostControl();
  if (!ZUZ_CHECK_AS(SafePointerCheck, window, "GetHostControl()")) return;
  // As for full screen: the bars and the normal minimum size must be back before the window grows.
  if (m_mini) SwithMiniWnd(false);
  window->showMaximized();
}

void CUIClassRoomWindowController::RestoreWindow() {
  QWidget* window = GetHostControl();
  if (!ZUZ_CHECK_AS(SafePointerCheck, window, "GetHostControl()")) return;
  // Undoes minimised, maximised and full screen alike; raise then lifts the window above the
  // others.
  window->showNormal();
  window->raise();
}

// The side bar lies inside the video area, so only the form is applied again.
void CUIClassRoomWindowController::SwithToNewUIScreenShareMode(bool mini, const QRect* /*area*/, int /*sideBarWidth*/) {
  // In this room type the request is dropped and the window keeps its present form.
  if (GetZuzContext()->GetClassRoomType() == CZuzContext::kLocalOnlineSchool) return;
  SwithMiniWnd(mini);
}

void CUIClassRoomWindowController::EnterVirtualScreenMode(bool on) {
  CZuzRootWindowWidget* root = Root();
  if (!ZUZ_CHECK_AS(RequireCheck, root, "pRoot")) return;
  // The mode fixes the window in place: no maximise button, no dragging, natively on top.
  // Switching it off sets each of these to its opposite, whatever it was before.
  root->HideMaxButton(on);
  root->SetDragByTitle(!on);
  root->SetDragAnywhere(!on);
  // This does not pass through SetWindowTopmost, so no Evt_TopmostChange is fired here.
  Zuz::UIUtil::SetNativeWindowTopMost(root, on);
  m_virtualScreen = on;
}
