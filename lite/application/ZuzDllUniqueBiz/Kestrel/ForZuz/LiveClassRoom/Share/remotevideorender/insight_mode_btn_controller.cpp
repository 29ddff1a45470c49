/*
 * Builds the two-item menu behind the student's video settings button and passes each choice on to
 * the remote video render controller. The two flags hold what the user chose, while the menu items
 * show what applies now, so night mode can be chosen yet suspended. The button has to be bound
 * when the host frame is created, because the first show builds the menu on it and connects the
 * click. Each click first brings night mode into line with the screen share, then rewrites the
 * label and opens the menu.
 */
#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/remote_video_render.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_buttons.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kLabelPadding = 10;
// These values go out as the first field of the report, so renumbering them changes what the
// reported data means.
enum ReportedMode : int { kEyeCare = 0, kNight = 1 };

QString Tr(const char* text) { return QCoreApplication::translate("CUIStudentInsightModeBtnController", text); }

}  // namespace

// Eye care for the teacher's video at any time, night mode while the teacher shares the screen; the label names the
// modes that are on. The choices last for the classroom.
class CUIStudentInsightModeBtnController : public CUIClassControllerBase, public IUIStudentInsightModeBtnController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameWillFirstShow() override;
  void SetVisible(bool visible) override {
    if (GetHostControl()) GetHostControl()->setVisible(visible);
  }

  // The slots, connected directly.
  void OnClickBtn();
  void OnSelectedEyesProtectedMode(bool on);
  void OnSelectedNightMode(bool on);
  void UpdateButtonName();

 private:
  // Finds an item by the object name it got in OnHostFrameWillFirstShow. The names there, in
  // OnClickBtn and in UpdateButtonName must stay equal, or the item is silently skipped.
  QAction* Item(const char* name) const { return m_pMenu ? m_pMenu->findChild<QAction*>(name) : nullptr; }
  void Report(ReportedMode mode, bool on) {
    Zuz::DataReport::CReport("SelectRenderMode").Val(1, mode).Val(2, on ? 1 : 0).Submit(this);
  }

  QPointer<QAbstractButton> m_pRenderModeBtn;
  QPointer<QMenu> m_pMenu;
  bool m_eyeCare = false;
  // Keeps the user's choice while nothing is shared, so that a click during a later share can
  // bring night mode back.
  bool m_night = false;
};

ZUZ_REGISTER_CONTROLLER(CUIStudentInsightModeBtnController, IUIStudentInsightModeBtnController);

void CUIStudentInsightModeBtnController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  if (IsForTeacherOrMgr()) {
    if (GetHostControl()) GetHostControl()->hide();
    return;
  }
  m_pRenderModeBtn = qobject_cast<QAbstractButton*>(GetHostControl());
}

void CUIStudentInsightModeBtnController::OnHostFrameWillFirstShow() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_pRenderModeBtn, "m_pRenderModeBtn") || m_pMenu) return;
  m_pMenu = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(GetHostControl(), false);
  m_pMenu->setObjectName("Zuz_Classroom_InsightModeMenu");
  const auto add = [this](const char* name, const QString& text, bool checked,
                          void (CUIStudentInsightModeBtnController::*slot)(bool)) {
    auto* action = new QAction(text, m_pMenu);
    action->setObjectName(name);
    action->setCheckable(true);
    action->setChecked(checked);
    m_pMenu->addAction(action);
    // triggered fires when the user picks an item but not on setChecked, so OnClickBtn can untick
    // night mode without clearing m_night.
    connect(action, &QAction::triggered, this, [this, slot](bool on) { (this->*slot)(on); });
  };
  add("LessBlueMode", Tr("去蓝光护眼"), m_eyeCare, &CUIStudentInsightModeBtnController::OnSelectedEyesProtectedMode);
  add("NightMode", Tr("黑夜模式"), m_night, &CUIStudentInsightModeBtnController::OnSelectedNightMode);
  connect(m_pRenderModeBtn, &QAbstractButton::clicked, this, [this] { OnClickBtn(); });
}

void CUIStudentInsightModeBtnController::OnClickBtn() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_pMenu && m_pRenderModeBtn, "m_pMenu && m_pRenderModeBtn")) return;
  auto* remote = TryFindController<IUIRemoteVideoRenderController>();
  if (!ZUZ_CHECK_AS(AssertCheck, remote, "pRemote != nullptr")) return;
  if (QAction* night = Item("NightMode")) {
    // With m_night true and no share, the remote gets false and the item is unticked and disabled;
    // at a click during the next share both are true and night mode returns.
    const bool sharing = remote->IsHasSubScreenVideo();
    remote->SetNightProtectedMode(sharing && m_night);
    night->setChecked(sharing && m_night);
    night->setEnabled(sharing);
  }
  // Has to follow setEnabled, since the label leaves out disabled items.
  UpdateButtonName();
  m_pMenu->popup(m_pRenderModeBtn->mapToGlobal(QPoint(0, m_pRenderModeBtn->height())));
}

void CUIStudentInsightModeBtnController::OnSelectedEyesProtectedMode(bool on) {
  m_eyeCare = on;
  auto* remote = TryFindController<IUIRemoteVideoRenderController>();
  // Without a render controller only this call is skipped; the flag, the label and the report
  // still follow the pick.
  if (ZUZ_CHECK_AS(AssertCheck, remote, "pRemote")) remote->SetBlueProtectedMode(m_eyeCare);
  UpdateButtonName();
  Report(kEyeCare, m_eyeCare);
}

void CUIStudentInsightModeBtnController::OnSelectedNightMode(bool on) {
  m_night = on;
  auto* remote = TryFindController<IUIRemoteVideoRenderController>();
  if (ZUZ_CHECK_AS(AssertCheck, remote, "pRemote")) remote->SetNightProtectedMode(m_night);
  UpdateButtonName();
  Report(kNight, m_night);
}

void CUIStudentInsightModeBtnController::UpdateButtonName() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_pRenderModeBtn && GetHostControl(), "m_pRenderModeBtn && GetHostControl()")) return;
  if (!ZUZ_CHECK_AS(AssertCheck, m_pMenu, "m_pMenu")) return;
  QString label;
  const auto part = [&](const char* name, bool on, const QString& text) {
    const QAction* item = Item(name);
    if (!item || !item->isEnabled() || !on) return;
    label += (label.isEmpty() ? "" : "+") + text;
  };
  part("LessBlueMode", m_eyeCare, Tr("去蓝光"));
  part("NightMode", m_night, Tr("黑夜"));
  // Both modes give "去蓝光+黑夜模式", eye care alone gives "去蓝光模式", and neither gives "视频设置".
  label = label.isEmpty() ? Tr("视频设置") : label + Tr("模式");
  m_pRenderModeBtn->setText(label);
  // The width is fixed to the text, so it has to be worked out again after every label change; a
  // text 60 pixels wide gives 70.
  const int width = m_pRenderModeBtn->fontMetrics().boundingRect(label).width() + kLabelPadding;
  m_pRenderModeBtn->setFixedWidth(width);
  GetHostControl()->setFixedWidth(width);
}
