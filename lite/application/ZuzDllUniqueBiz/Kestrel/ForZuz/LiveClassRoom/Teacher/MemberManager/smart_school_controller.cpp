/*
 * Keeps the visible scope of a smart school's class and lets the teacher change it from a menu
 * under the host button. The scope is requested when the host frame is created, and again by
 * getScope while it is still unknown; m_nVisiableScope holds the answer. A choice in the menu goes
 * through OnScopeChosen to SendCgiToSetScope, and the stored scope changes only once the service
 * has accepted it. SetRadioButtonWithoutTrigger then marks the entry that matches the stored
 * value, whatever was clicked.
 */
#include <json/json.h>
#include <QAbstractButton>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QSignalBlocker>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberManager/MemberManagerMenuAction/member_manager_menu_action.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberManager/scope_reply.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/member_manager.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

using namespace Zuz::MemberManager;

constexpr int kEntryWidth = 260;

QString Tr(const char* text) { return QCoreApplication::translate("CUIMemberManagerForSmartSchoolController", text); }

}  // namespace

// A smart school's class is seen in its class, in the whole school or by everybody.
class CUIMemberManagerForSmartSchoolController : public CUIClassControllerBase,
                                                 public IUIMemberManagerForSmartSchoolController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  bool getScope(int& scope) override;

 private:
  void SendCgiToGetScope();
  void SendCgiToSetScope(int scope);
  void ShowMenu();
  // Shows the scope without acting on it as a choice.
  void SetRadioButtonWithoutTrigger();

  // Changed only by a successful reply: once by the first course information, then by each
  // accepted change.
  int m_nVisiableScope = kScopeUnknown;
  QPointer<QMenu> m_pMainMenu;
  QPointer<CMemberManagerMenuAction> m_pActionPublic;
  QPointer<CMemberManagerMenuAction> m_pActioninClass;
  QPointer<CMemberManagerMenuAction> m_pActioninSchool;
};

ZUZ_REGISTER_CONTROLLER(CUIMemberManagerForSmartSchoolController, IUIMemberManagerForSmartSchoolController);

void CUIMemberManagerForSmartSchoolController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  SendCgiToGetScope();
  if (auto* button = qobject_cast<QAbstractButton*>(GetHostControl()))
    connect(button, &QAbstractButton::clicked, this, [this] { ShowMenu(); });
}

// While the scope is unknown this returns false, sets `scope` to kScopeUnknown and starts a
// request. It doesn't wait for the answer, so the caller has to ask again later.
bool CUIMemberManagerForSmartSchoolController::getScope(int& scope) {
  scope = m_nVisiableScope;
  if (m_nVisiableScope != kScopeUnknown) return true;
  SendCgiToGetScope();
  return false;
}

void CUIMemberManagerForSmartSchoolController::SendCgiToGetScope() {
  // The plain `this` holds because RequestCourseInfo checks that its caller still exists before it
  // runs the callback.
  RequestCourseInfo(this, GetTermID(), "(网络错误:{})", [this](const Json::Value& course) {
    if (!course["visible_scope"].isInt()) {
      ZUZ_TRACE(ZUZ_LOG_ERROR, "获取课堂权限失败，回包没有课程信息");
      return;
    }
    // The scope is asked for only while unknown; a later answer repeats an earlier one or predates a change made since.
    if (m_nVisiableScope != kScopeUnknown) return;
    m_nVisiableScope = course["visible_scope"].asInt();
    SetRadioButtonWithoutTrigger();
  });
}

void CUIMemberManagerForSmartSchoolController::ShowMenu() {
  auto* button = GetHostControl();
  if (!ZUZ_CHECK_AS(AssertCheck, button, "GetHostControl()")) return;
  // Built at the first click and reused afterwards. If the menu has been destroyed meanwhile, the
  // QPointer reads null and a new one is built with new entries.
  if (!m_pMainMenu) {
    QActionGroup* group = nullptr;
    m_pMainMenu = CreateScopeMenu(GetZuzRootWindow(), group);
    if (!m_pMainMenu) return;
    const auto entry = [&](const char* title, const char* description, int scope) {
      CMemberManagerMenuAction* action = AddScopeEntry(*m_pMainMenu, *group, Tr(title), Tr(description), scope);
      if (action->m_pRootWidget) action->m_pRootWidget->setFixedWidth(kEntryWidth);
      return action;
    };
    m_pActioninClass = entry("班级内访问", "所有班级学生可查看课程", kScopePrivate);
    m_pActioninSchool = entry("校内访问", "智慧校园架构内本校学生可以查看课程", kScopeInSchool);
    m_pActionPublic = entry("公开", "获得链接的学生均可查看课程", kScopePublic);
    // Connected once per menu, inside this branch; connecting at every click would send one
    // request more for each time the menu was opened.
    OnScopeChosen(this, *m_pMainMenu, kScopeInSchool, [this](int scope) { SendCgiToSetScope(scope); });
    KeepOpenOnClick(m_pMainMenu);
  }
  // The marks are set before the menu appears, as the scope may have arrived or changed since it
  // was last shown.
  SetRadioButtonWithoutTrigger();
  m_pMainMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void CUIMemberManagerForSmartSchoolController::SetRadioButtonWithoutTrigger() {
  if (!m_pMainMenu) return;
  const QSignalBlocker quiet(m_pMainMenu);
  for (const auto& [action, scope] :
       {std::pair{m_pActioninSchool, kScopeInSchool}, std::pair{m_pActioninClass, kScopePrivate},
        std::pair{m_pActionPublic, kScopePublic}}) {
    // With scope 1 only m_pActioninClass ends up checked. With kScopeUnknown nothing matches and
    // all three are cleared. setChecked emits no `triggered`, so no request follows from it.
    if (action) action->setChecked(m_nVisiableScope == scope);
  }
}

void CUIMemberManagerForSmartSchoolController::SendCgiToSetScope(int scope) {
  // Choosing the scope already in force sends nothing.
  if (!ZUZ_CHECK_AS(AssertCheck, scope != m_nVisiableScope, "scope != m_nVisiableScope")) return;
  Zuz::Net::CallWebCGIPostVersion(
      this, Zuz::CourseSiteUrl("/cgi-proxy/agency/exp/mod_experience_course_multi"),
      QString("visible_scope=%1&tid=%2").arg(scope).arg(GetTermID()),
      [guard = QPointer(this), scope](Zuz::Net::NetErrorInfo error, const QString& reply) {
        if (!guard) return;
        QString message = Tr("修改课堂权限失败，请稍后重试");
        Json::Value root;
        if (IsCgiRspSucceed(reply, message, error.errorCode, root, "(网络错误:{})")) {
          // Until this point getScope still reports the old scope.
          guard->m_nVisiableScope = scope;
        } else {
          Zuz::UIUtil::ShowToast(message, 0);
        }
        // The click has already moved the mark in the menu. After a failure this puts it back on
        // the stored scope; after a success it confirms the new one.
        guard->SetRadioButtonWithoutTrigger();
      },
      true, true, true);
}
