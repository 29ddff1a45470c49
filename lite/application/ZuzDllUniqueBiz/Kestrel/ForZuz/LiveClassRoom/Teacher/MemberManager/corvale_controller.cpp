/*
 * Lets the teacher of a partner school's class switch between private and public from a menu under
 * the host button. The scope is requested when the host control exists, and the menu is built at
 * the first click and filled from the stored scope at each opening. A choice changes the layout at
 * once and is sent to the server; the stored scope moves only on success, and a refusal shows a
 * toast and restores the old marks. The private entry holds an extra row whose button closes the
 * menu and opens the authorisation page.
 */
#include <json/json.h>
#include <QAbstractButton>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberManager/MemberManagerMenuAction/member_manager_menu_action.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberManager/scope_reply.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/member_manager.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/partner_school.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

using namespace Zuz::MemberManager;

// Height of the private entry while its edit row is shown; kEntryHeight applies when the row is
// hidden.
constexpr int kPrivateEntryOpenHeight = 88;
constexpr int kEntryHeight = 50;
constexpr QSize kSpliterSize{170, 1};
constexpr QSize kEditButtonSize{20, 20};

QString Tr(const char* text) {
  return QCoreApplication::translate("CUIMemberManagerRadioGroupForCorvaleController", text);
}

}  // namespace

// A partner school's class is private or public; who may see a private one is set on the school's authorisation page.
class CUIMemberManagerRadioGroupForCorvaleController : public CUIClassControllerBase,
                                                       public IUIMemberManagerRadioGroupForCorvaleController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;

 private:
  void SendCgiToGetScope();
  void SendCgiToSetScope(int scope);
  void ShowWnd();
  void SetRadioButton();
  void UpdatePrivateAction(int scope);
  void OpenAuthorisationPage();

  // The scope last reported or accepted by the server. A click alone does not change it, so it can
  // serve to undo a refused choice.
  int m_nVisiableScope = kScopeUnknown;
  QPointer<QMenu> m_pMainMenu;
  QPointer<CMemberManagerMenuAction> m_pActionPublic;
  QPointer<CMemberManagerMenuAction> m_pActionPrivate;
  // Separator, label and edit button of the private entry, kept in one widget so that they can be
  // shown and hidden together.
  QPointer<QWidget> m_ptrEditPrivilegeWidget;
};

ZUZ_REGISTER_CONTROLLER(CUIMemberManagerRadioGroupForCorvaleController, IUIMemberManagerRadioGroupForCorvaleController);

void CUIMemberManagerRadioGroupForCorvaleController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  // The handler is connected before the scope is known, so the menu can be opened earlier than the
  // answer; the answer then updates it through SetRadioButton.
  if (auto* button = qobject_cast<QAbstractButton*>(GetHostControl()))
    connect(button, &QAbstractButton::clicked, this, [this] { ShowWnd(); });
  SendCgiToGetScope();
}

void CUIMemberManagerRadioGroupForCorvaleController::SendCgiToGetScope() {
  RequestCourseInfo(this, GetTermID(), "(请求错误:{})", [this](const Json::Value& course) {
    // The scope is asked for only while unknown; a later answer repeats an earlier one or predates a change made since.
    if (m_nVisiableScope != kScopeUnknown) return;
    // The value is taken as it comes, with no bit to extract. When it is missing the scope stays
    // unknown.
    if (course["visible_scope"].isInt()) {
      m_nVisiableScope = course["visible_scope"].asInt();
    } else {
      ZUZ_TRACE(ZUZ_LOG_ERROR, "获取课堂权限失败，回包没有课程信息");
    }
    SetRadioButton();
  });
}

void CUIMemberManagerRadioGroupForCorvaleController::ShowWnd() {
  auto* button = GetHostControl();
  if (!ZUZ_CHECK_AS(AssertCheck, button, "GetHostControl()")) return;
  // Built once and reused while it exists. The edit button deletes the menu, which clears the
  // QPointer, so the next click builds it anew.
  if (!m_pMainMenu) {
    // CreateScopeMenu fills in the group; it is dereferenced for both entries after only the menu
    // has been tested, so a returned menu must come with a group.
    QActionGroup* group = nullptr;
    m_pMainMenu = CreateScopeMenu(GetZuzRootWindow(), group);
    if (!m_pMainMenu) return;
    m_pActionPrivate =
        AddScopeEntry(*m_pMainMenu, *group, Tr("私密"), Tr("自定义设置可以查看课程的人员"), kScopePrivate);
    m_ptrEditPrivilegeWidget = new QWidget(m_pActionPrivate->m_pRootWidget);
    auto* column = new QVBoxLayout(m_ptrEditPrivilegeWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    auto* spliter = new QWidget(m_ptrEditPrivilegeWidget);
    spliter->setObjectName("MemberManagerEditPrivilegeSpliter");
    spliter->setFixedSize(kSpliterSize);
    column->addWidget(spliter, 0, Qt::AlignLeft);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(7);
    auto* label = new QLabel(Tr("编辑权限"), m_ptrEditPrivilegeWidget);
    label->setObjectName("MemberManagerEditPrivilegeLabel");
    auto* edit = new QToolButton(m_ptrEditPrivilegeWidget);
    edit->setObjectName("MemberManagerEditPrivilegeBtn");
    edit->setFixedSize(kEditButtonSize);
    edit->setCursor(Qt::PointingHandCursor);
    connect(edit, &QToolButton::clicked, this, [this] {
      // The click comes from a button inside the menu, so deletion is left to the event loop
      // instead of happening during the button's own signal.
      if (m_pMainMenu) m_pMainMenu->deleteLater();
      OpenAuthorisationPage();
    });
    row->addWidget(label);
    row->addWidget(edit);
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    m_pActionPrivate->m_pContentLayout->addWidget(m_ptrEditPrivilegeWidget, 0, Qt::AlignLeft);
    m_pActionPublic = AddScopeEntry(*m_pMainMenu, *group, Tr("公开"), Tr("获得链接得任何人可进教室"), kScopePublic);
    OnScopeChosen(this, *m_pMainMenu, kScopePrivate, [this](int scope) {
      // The edit row appears or disappears with the click itself, before the server has answered;
      // the request follows with the same scope.
      UpdatePrivateAction(scope);
      SendCgiToSetScope(scope);
    });
    KeepOpenOnClick(m_pMainMenu);
  }
  // Needed for a reused menu as well, because the stored scope may have changed since it was last
  // open.
  SetRadioButton();
  m_pMainMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void CUIMemberManagerRadioGroupForCorvaleController::SetRadioButton() {
  // The scope can arrive before the menu was ever opened; ShowWnd calls this again after building
  // it, so nothing is lost by returning.
  if (!m_pMainMenu) return;
  ZUZ_CHECK_AS(AssertCheck, m_nVisiableScope == kScopePrivate || m_nVisiableScope == kScopePublic, "scope");
  if (m_pActionPrivate) m_pActionPrivate->setChecked(m_nVisiableScope == kScopePrivate);
  if (m_pActionPublic) m_pActionPublic->setChecked(m_nVisiableScope == kScopePublic);
  // Row and height have to follow the restored marks too, otherwise a refused switch to private
  // would leave the entry 88 pixels high with public checked.
  UpdatePrivateAction(m_nVisiableScope);
}

// The scope is a parameter because a fresh click passes one that is not stored yet. Hiding the row
// and setting the height belong together: 88 pixels with the row, 50 without.
void CUIMemberManagerRadioGroupForCorvaleController::UpdatePrivateAction(int scope) {
  if (!m_pActionPrivate || !m_pMainMenu) return;
  if (m_ptrEditPrivilegeWidget) m_ptrEditPrivilegeWidget->setVisible(scope == kScopePrivate);
  if (m_pActionPrivate->m_pRootWidget)
    m_pActionPrivate->m_pRootWidget->setFixedHeight(scope == kScopePrivate ? kPrivateEntryOpenHeight : kEntryHeight);
}

void CUIMemberManagerRadioGroupForCorvaleController::SendCgiToSetScope(int scope) {
  // A click on the scope already in force causes no request.
  if (!ZUZ_CHECK_AS(AssertCheck, scope != m_nVisiableScope, "scope != m_nVisiableScope")) return;
  Zuz::Net::CallWebCGIPostVersion(
      this, Zuz::CourseSiteUrl("/cgi-proxy/agency/exp/mod_experience_course_multi"),
      QString("visible_scope=%1&tid=%2").arg(scope).arg(GetTermID()),
      [guard = QPointer(this), scope](Zuz::Net::NetErrorInfo error, const QString& reply) {
        // The controller may have been destroyed while the request was under way.
        if (!guard) return;
        QString message = Tr("修改课堂权限失败，请稍后重试 ");
        Json::Value root;
        if (IsCgiRspSucceed(reply, message, error.errorCode, root)) {
          // Nothing has to be redrawn on success, as the menu has shown the new choice since the
          // click.
          guard->m_nVisiableScope = scope;
          return;
        }
        // A transport error adds its text and number to the toast; a refusal by the service has
        // errorCode 0 and adds nothing here.
        if (error.errorCode != 0) message += error.errorString + QString::number(error.errorCode);
        Zuz::UIUtil::ShowToast(message, 0);
        // m_nVisiableScope still holds the old scope, so this takes back the marks and the layout
        // set by the click.
        guard->SetRadioButton();
      },
      true, true, true);
}

void CUIMemberManagerRadioGroupForCorvaleController::OpenAuthorisationPage() {
  auto* school = Zuz::Core::FindGlobalController<IThirdPartySchoolInfoCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, school, "IThirdPartySchoolInfoCoreController")) return;
  // The school id is percent-encoded because it becomes part of a query: an id such as a&b is sent
  // as a%26b, where a bare & would start a new parameter. The result is plain ASCII, so fromLatin1
  // loses nothing.
  const QString url = Zuz::CourseSiteUrl(
      QString("/teacher-client/speedStudioAuth.html?idaas_orgid=%1&term_id=%2")
          .arg(QString::fromLatin1(QUrl::toPercentEncoding(school->GetIdaasOrgidForNotSmartSchoolUser())))
          .arg(GetTermID()));
  Zuz::Misc::ShowWebPageInClientWithId(this, "MemberManager", url, {}, 678, 510, true, false, false, false, false,
                                       false, {{"hideTitleBar", true}});
}
