/*
 * Gives a tool button a menu that switches the remote video between fit and one-to-one display.
 * Picks and automatic resets both go through Select, which sets the mode on the render controller,
 * the button's text and the other item's tick. The render controller holds the current mode, and
 * the ticks are read back from it whenever the menu opens. Listening starts before the button and
 * the menu are built, so a video event can arrive while those pointers are still null.
 */
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/remote_video_render.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_buttons.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

// Compared with event.state after a cast to int, so these values have to equal the ids that the
// event carries.
enum AVKind : int { kCameraOn = 3, kCameraOff = 4, kScreenOn = 7, kScreenOff = 8, kMediaOn = 9, kMediaOff = 10 };

QString Tr(const char* text) { return QCoreApplication::translate("CUIRemoteRenderModeBtnController", text); }

}  // namespace

// Until the student has opened the menu once, every start of the teacher's video goes back to fit.
class CUIRemoteRenderModeBtnController : public CUIClassControllerBase, public IUIRemoteRenderModeBtnController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    Listen(&CUIRemoteRenderModeBtnController::OnAVStateChange);
  }
  void OnHostFrameWillFirstShow() override;
  void SetVisible(bool visible) override {
    if (ZUZ_CHECK_AS(AssertCheck, GetHostControl(), "GetHostControl()")) GetHostControl()->setVisible(visible);
  }

  // Qt's slots, by name.
  void OnRenderScaleFitSelected(bool) { Select(Zuz::RenderMode_Fit, Tr("自适应"), m_pFixAction, "m_pFixAction"); }
  // Picking the item that is already ticked makes Qt untick it and pass false. The argument is
  // ignored, so the same mode is applied again, and OnMenuShow restores the tick at the next
  // opening.
  void OnRenderFixSizeSelected(bool) { Select(Zuz::RenderMode_OneToOne, "1 : 1", m_pAutoAction, "m_pAutoAction"); }
  void OnMenuShow();

 private:
  void Select(Zuz::RenderMode mode, const QString& text, QAction* other, const char* otherName);
  void OnAVStateChange(const IVideoRoomCoreController::Evt_AVStateChange& event);
  QAction* AddItem(const char* name, const QString& text, bool checked,
                   void (CUIRemoteRenderModeBtnController::*slot)(bool));

  QPointer<QToolButton> m_pBtn;
  QPointer<QMenu> m_menu;
  QPointer<QAction> m_pAutoAction;
  QPointer<QAction> m_pFixAction;
  // Set when the menu first opens, whether or not an item is picked, and not cleared again.
  bool m_menuOpened = false;
};

ZUZ_REGISTER_CONTROLLER(CUIRemoteRenderModeBtnController, IUIRemoteRenderModeBtnController);

void CUIRemoteRenderModeBtnController::OnHostFrameWillFirstShow() {
  if (IsForTeacherOrMgr() || IsForD12Class()) {
    if (GetHostControl()) GetHostControl()->hide();
    return;
  }
  m_pBtn = qobject_cast<QToolButton*>(GetHostControl());
  // The test of m_menu keeps a repeated call from building a second menu and connecting everything
  // twice.
  if (!ZUZ_CHECK_AS(AssertCheck, m_pBtn, "m_pBtn") || m_menu) return;
  m_menu = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(m_pBtn, false);
  m_menu->setObjectName("Zuz_Classroom_Zuz_Room_RemoteRenderMode_BtnMenu");
  m_pAutoAction = AddItem("AutoFit", Tr("自适应"), true, &CUIRemoteRenderModeBtnController::OnRenderScaleFitSelected);
  m_pFixAction = AddItem("FixSize", "1 : 1", false, &CUIRemoteRenderModeBtnController::OnRenderFixSizeSelected);
  m_pBtn->setMenu(m_menu);
  m_pBtn->setPopupMode(QToolButton::InstantPopup);
  // aboutToShow is emitted before the menu appears, so the ticks are already right when the user
  // sees them.
  connect(m_menu, &QMenu::aboutToShow, this, [this] { OnMenuShow(); });
}

QAction* CUIRemoteRenderModeBtnController::AddItem(const char* name, const QString& text, bool checked,
                                                   void (CUIRemoteRenderModeBtnController::*slot)(bool)) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_menu, "pParent")) return nullptr;
  auto* action = new QAction(text, m_menu);
  action->setObjectName(name);
  action->setCheckable(true);
  action->setChecked(checked);
  m_menu->addAction(action);
  connect(action, &QAction::triggered, this, [this, slot](bool on) { (this->*slot)(on); });
  return action;
}

// Unticks only the other item: after a pick Qt has already changed the chosen one, and after an
// automatic reset OnMenuShow sets both. Each missing object is checked on its own, so the
// remaining steps still run. setChecked does not emit triggered, so unticking does not lead back
// here.
void CUIRemoteRenderModeBtnController::Select(Zuz::RenderMode mode, const QString& text, QAction* other,
                                              const char* otherName) {
  auto* remote = TryFindController<IUIRemoteVideoRenderController>();
  if (ZUZ_CHECK_AS(AssertCheck, remote, "pRemote")) remote->SetCurrentRenderMode(mode);
  if (ZUZ_CHECK_AS(AssertCheck, m_pBtn, "m_pBtn")) m_pBtn->setText(text);
  if (ZUZ_CHECK_AS(AssertCheck, other, otherName)) other->setChecked(false);
}

void CUIRemoteRenderModeBtnController::OnMenuShow() {
  // Comes before the lookup, so the opening counts even when there is no render controller to read
  // the mode from.
  m_menuOpened = true;
  auto* remote = TryFindController<IUIRemoteVideoRenderController>();
  if (!remote) return;
  const Zuz::RenderMode mode = remote->GetCurrentRenderMode();
  if (ZUZ_CHECK_AS(AssertCheck, m_pAutoAction, "m_pAutoAction")) m_pAutoAction->setChecked(mode == Zuz::RenderMode_Fit);
  if (ZUZ_CHECK_AS(AssertCheck, m_pFixAction, "m_pFixAction"))
    m_pFixAction->setChecked(mode == Zuz::RenderMode_OneToOne);
}

void CUIRemoteRenderModeBtnController::OnAVStateChange(const IVideoRoomCoreController::Evt_AVStateChange& event) {
  if (IsForD12Class()) return;
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!ZUZ_CHECK_AS(AssertCheck, classroom, "pClass")) return;
  const quint64 teacher = classroom->GetTeacherUin();
  // While the teacher's id is still 0, events of any user pass; once it is known, only the
  // teacher's do.
  if (teacher != 0 && teacher != event.uin) return;
  QWidget* host = GetHostControl();
  // The user's own video ends here, so it neither shows the button nor resets the mode.
  if (event.uin == Zuz::Core::GetSelfTinyID()) {
    if (IsForTeacherOrMgr() && host) host->hide();
    return;
  }
  switch (static_cast<int>(event.state)) {
    case kCameraOff:
    case kScreenOff:
    case kMediaOff:
      if (IsForTeacherOrMgr() && host) host->hide();
      break;
    case kCameraOn:
    case kScreenOn:
    case kMediaOn:
      if (IsForTeacherOrMgr() && host) host->show();
      // The flag is tested now, not when the posted call runs. A student who opened the menu and
      // picked 1 : 1 keeps it when the teacher's screen starts after the camera; one who has not
      // opened it is put back to fit at both starts.
      if (!m_menuOpened) BaseLib::Base::PostDelayInMainThread(this, 0, [this] { OnRenderScaleFitSelected(true); });
      break;
    default:
      break;
  }
}
