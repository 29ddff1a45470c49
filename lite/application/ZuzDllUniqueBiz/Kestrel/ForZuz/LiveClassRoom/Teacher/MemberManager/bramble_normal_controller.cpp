/*
 * Keeps the class's scope and its count of unread join applications, and mirrors both in a
 * drop-down menu and a toolbar badge. Both values are requested once the host control exists;
 * afterwards the count is also renewed by pushes and when the member manager page closes. A choice
 * in the menu shows at once but is stored only when the server accepts it, otherwise the marks go
 * back to the stored scope. The badge depends on both values, so a change of either ends in
 * UpdateRedPoint. A push that names an applicant loads the head picture first and shows the bubble
 * when the picture arrives.
 */
#include <json/json.h>
#include <QAbstractButton>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/ZuzWidgets/url_image_round_view.h"
#include "lite/application/Brisa/interfaces/web_window.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/Brisa/util/tips/bubble_tips.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberManager/MemberManagerMenuAction/member_manager_menu_action.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberManager/scope_reply.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/main_pages.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/member_manager.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/partner_school.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"
#include "lite/application/eduproto/proto/msgtype0x210_submsgtype0xbc.pb.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

namespace apply = quillon::im::s2c::msgtype0x210::submsgtype0xbc;
using namespace Zuz::MemberManager;

constexpr int kPrivateFlagBit = 23;
// The private entry is taller while private is chosen, to make room for the management label under
// its description.
constexpr int kPrivateEntryOpenHeight = 83;
constexpr int kEntryHeight = 50;
constexpr int kBubbleMs = 2000;
constexpr int kBubbleBelow = 16;
constexpr int kHeadDiameter = 20;
constexpr int kCourseListRefreshMs = 2000;
constexpr QPoint kBadgeAt{23, 0};
constexpr int kMostCountShown = 99;

constexpr char kNormalIcon[] = ":/res/pic/TeacherToolBars/member_management_normal.svg";
constexpr char kPressedIcon[] = ":/res/pic/TeacherToolBars/member_management_pressed.svg";

QString Tr(const char* text) { return QCoreApplication::translate("CUIMemberManagerForBrambleNormalController", text); }

}  // namespace

// The member manager of an ordinary lite-edition class: a private or public class, the unread join applications on
// a badge and in a bubble, and the service's member manager page.
class CUIMemberManagerForBrambleNormalController : public CUIClassControllerBase,
                                                   public IUIMemberManagerForBrambleNormalController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameDestory() override;

  bool getScope(int& scope) override;
  void ShowFloatWin() override;
  void ShowRedPointToToolBarManagementBtn(int count) override;
  bool IsPrivate() override { return m_nVisiableScope == kScopePrivate; }
  bool IsPrivilegeChange() override { return m_bPrivilegeChange; }

 private:
  // True only in the lite edition with a global context and for a normal user of the school
  // controller. It gates both the scope request and the handling of pushes.
  bool MayAskForScope() const;
  void SendCgiToGetScope();
  void SendCgiToSetScope(int scope);
  void GetUnReadApplyCount();
  void OnRequestPrivilegeReponse(const Zuz::Net::NetErrorInfo& error, const QString& reply);
  void OnPrivilegePush(const std::string& body, uint64_t sequence);
  void SetRadioButton();
  void UpdatePrivateAction(int scope);
  void UpdateRedPoint();
  void SetMemberManagementBtnState(bool pressed);
  void DownloadImgAndShowBubble();
  void ShowBubble(const QPixmap& head);
  void ShowBrambleMgrWin();

  // The last scope the server reported or accepted, not what was just clicked. It stays
  // kScopeUnknown until the first usable answer.
  int m_nVisiableScope = kScopeUnknown;
  int m_nUnReadApplyCount = 0;
  QPointer<QMenu> m_pMainMenu;
  QPointer<QLabel> m_ptrRedPointLabel;
  QPointer<CMemberManagerMenuAction> m_pActionPublic;
  QPointer<CMemberManagerMenuAction> m_pActionPrivate;
  // The clickable label inside the private entry that opens the member manager page; it is created
  // together with the menu.
  QPointer<QLabel> m_inPrivilegeStatic;
  // Set after the first accepted change and not reset, so the course list is refreshed when the
  // host frame goes away.
  bool m_bPrivilegeChange = false;
  QString m_strApplyUserName;
  QString m_strApplyUserHeadUrl;
  QPointer<CShowBubbleTips> m_pBubbleTip;
  QPointer<CZuzUrlImageRoundView> m_pApplyUserHeadView;
};

ZUZ_REGISTER_CONTROLLER(CUIMemberManagerForBrambleNormalController, IUIMemberManagerForBrambleNormalController);

void CUIMemberManagerForBrambleNormalController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  if (auto* button = qobject_cast<QAbstractButton*>(GetHostControl())) {
    connect(button, &QAbstractButton::clicked, this, [this] {
      ShowFloatWin();
      SetMemberManagementBtnState(true);
    });
  }
  SendCgiToGetScope();
  GetUnReadApplyCount();
  Zuz::Net::RegeditSCPushWithStoreSeq(
      this, "0x210_0xbc", [this](const std::string& body, uint64_t number) { OnPrivilegePush(body, number); });
}

void CUIMemberManagerForBrambleNormalController::OnHostFrameDestory() {
  if (!IsPrivilegeChange()) return;
  // Posted without an owner and with nothing captured, because this controller is going away and
  // must not be touched two seconds later. The list controller is looked up only when the call
  // runs.
  BaseLib::Base::PostDelayInMainThread(nullptr, kCourseListRefreshMs, [] {
    auto* list = Zuz::Core::FindGlobalController<IUICourseListWebKitController>();
    if (ZUZ_CHECK_AS(AssertCheck, list, "IUICourseListWebKitController")) list->RefreshWeb(false);
  });
}

bool CUIMemberManagerForBrambleNormalController::MayAskForScope() const {
  if (!Zuz::Core::GetGolobalContext() || !Zuz::Core::IsAppSubTypeForLite()) return false;
  auto* school = Zuz::Core::FindGlobalController<IThirdPartySchoolInfoCoreController>();
  return school && school->IsNormalUser();
}

// Returns at once. While the scope is unknown it hands out kScopeUnknown, returns false and starts
// a request, so the caller has to ask again later. No request goes out when MayAskForScope
// refuses.
bool CUIMemberManagerForBrambleNormalController::getScope(int& scope) {
  scope = m_nVisiableScope;
  if (m_nVisiableScope != kScopeUnknown) return true;
  SendCgiToGetScope();
  return false;
}

void CUIMemberManagerForBrambleNormalController::SendCgiToGetScope() {
  if (!MayAskForScope()) return;
  RequestCourseInfo(this, GetTermID(), "(请求错误:{})", [this](const Json::Value& course) {
    // Without the flag the scope stays unknown, so the next getScope() sends a new request.
    if (!course["term_bit_flag"].isInt()) {
      ZUZ_TRACE(ZUZ_LOG_ERROR, "获取课堂权限失败，回包没有课程信息");
      return;
    }
    // The scope is asked for only while unknown; a later answer repeats an earlier one or predates a change made since.
    if (m_nVisiableScope != kScopeUnknown) return;
    // Shifts the flag bit down to the lowest place and masks the rest: 8388608, which is 1 << 23,
    // gives 1, and 8388607 gives 0.
    m_nVisiableScope = (course["term_bit_flag"].asInt() >> kPrivateFlagBit) & 1;
    SetRadioButton();
    UpdateRedPoint();
  });
}

void CUIMemberManagerForBrambleNormalController::ShowFloatWin() {
  auto* button = GetHostControl();
  if (!ZUZ_CHECK_AS(AssertCheck, button, "GetHostControl()")) return;
  // The menu is built on first use and kept. The QPointer becomes null once the menu is deleted,
  // and the next call then builds a new one with new entries.
  if (!m_pMainMenu) {
    QActionGroup* group = nullptr;
    m_pMainMenu = CreateScopeMenu(GetZuzRootWindow(), group);
    if (!m_pMainMenu) return;
    m_pActionPrivate =
        AddScopeEntry(*m_pMainMenu, *group, Tr("私密"), Tr("获得链接的人申请被您同意后可报名上课"), kScopePrivate);
    m_pActionPrivate->setChecked(m_nVisiableScope == kScopePrivate);
    m_inPrivilegeStatic = new QLabel(m_pActionPrivate->m_pRootWidget);
    m_inPrivilegeStatic->setObjectName("MemberManagerPrivilegeStatic");
    m_inPrivilegeStatic->setCursor(Qt::PointingHandCursor);
    m_pActionPrivate->m_pContentLayout->addWidget(m_inPrivilegeStatic, 0, Qt::AlignLeft);
    m_eventFilter.InstallEventFilter(m_inPrivilegeStatic, [this](QObject*, QEvent* event) {
      if (event->type() != QEvent::MouseButtonPress) return false;
      // deleteLater, because the press being handled comes from a label inside this very menu;
      // deleting it directly would destroy the label in the middle of its event.
      if (m_pMainMenu) m_pMainMenu->deleteLater();
      ShowBrambleMgrWin();
      return true;
    });
    m_pActionPublic = AddScopeEntry(*m_pMainMenu, *group, Tr("公开"), Tr("获得链接的任何人可进教室"), kScopePublic);
    OnScopeChosen(this, *m_pMainMenu, kScopePrivate, [this](int scope) {
      // The layout follows the clicked scope immediately, while m_nVisiableScope waits for the
      // server's reply. Hence the scope is passed along instead of being read from the member.
      UpdatePrivateAction(scope);
      SendCgiToSetScope(scope);
    });
    // The menu is created on the root window rather than on this controller, so the callback
    // checks that the controller still exists.
    KeepOpenOnClick(m_pMainMenu, [guard = QPointer(this)] {
      if (guard) guard->SetMemberManagementBtnState(false);
    });
  }
  // Runs on each opening, also for a reused menu, so that marks, application count and height
  // match the stored values before it is shown.
  SetRadioButton();
  // The point (0, height) is the button's lower left corner, so the menu opens directly beneath
  // it.
  m_pMainMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// Brings the whole menu in line with the stored scope and count. Replies and pushes call it
// whether or not a menu exists; each part tests its own pointers and does nothing without them.
void CUIMemberManagerForBrambleNormalController::SetRadioButton() {
  if (m_pActionPrivate && m_pActionPublic) {
    ZUZ_CHECK_AS(AssertCheck, m_nVisiableScope == kScopePrivate || m_nVisiableScope == kScopePublic, "scope");
    // A stored scope that equals neither constant leaves both entries unchecked.
    m_pActionPrivate->setChecked(m_nVisiableScope == kScopePrivate);
    m_pActionPublic->setChecked(m_nVisiableScope == kScopePublic);
  }
  if (m_inPrivilegeStatic) {
    // With no applications the label is the bare title; with 3 it reads "权限管理（3条申请）".
    m_inPrivilegeStatic->setText(m_nUnReadApplyCount <= 0 ? Tr("权限管理")
                                                          : Tr("权限管理（%1条申请）").arg(m_nUnReadApplyCount));
  }
  UpdatePrivateAction(m_nVisiableScope);
}

// Takes the scope as an argument because it serves both the stored scope and a choice not yet
// confirmed. The label and the height must change together: 83 pixels with the label, 50 without.
void CUIMemberManagerForBrambleNormalController::UpdatePrivateAction(int scope) {
  if (!m_pActionPrivate || !m_pMainMenu) return;
  if (m_inPrivilegeStatic) m_inPrivilegeStatic->setVisible(scope == kScopePrivate);
  if (m_pActionPrivate->m_pRootWidget)
    m_pActionPrivate->m_pRootWidget->setFixedHeight(scope == kScopePrivate ? kPrivateEntryOpenHeight : kEntryHeight);
}

void CUIMemberManagerForBrambleNormalController::SendCgiToSetScope(int scope) {
  // Choosing the scope that is already stored sends nothing.
  if (!ZUZ_CHECK_AS(AssertCheck, scope != m_nVisiableScope, "scope != m_nVisiableScope")) return;
  Zuz::Net::CallWebCGIPostVersion(
      this, Zuz::CourseSiteUrl("/cgi-proxy/vantor/set_term_private"),
      QString("tid=%1&is_private=%2").arg(GetTermID()).arg(scope),
      [guard = QPointer(this), scope](Zuz::Net::NetErrorInfo error, const QString& reply) {
        // The reply may come after the controller is gone, so members are reached through the
        // guard only.
        if (!guard) return;
        QString message = Tr("修改课堂权限失败，请稍后重试");
        Json::Value root;
        if (IsCgiRspSucceed(reply, message, error.errorCode, root)) {
          // Both members change only here, after the server has accepted; until then the old scope
          // remains the one to fall back on.
          guard->m_bPrivilegeChange = true;
          guard->m_nVisiableScope = scope;
        } else {
          Zuz::UIUtil::ShowToast(message, 0);
          // The menu already shows the refused choice; this puts the marks and the entry's height
          // back to the stored scope.
          guard->SetRadioButton();
        }
        guard->UpdateRedPoint();
      },
      true, true, true);
}

void CUIMemberManagerForBrambleNormalController::SetMemberManagementBtnState(bool pressed) {
  if (auto* button = qobject_cast<QAbstractButton*>(GetHostControl()))
    button->setIcon(QIcon(pressed ? kPressedIcon : kNormalIcon));
}

// Asked for at the start and again whenever the member manager page is about to close, since
// applications may have been dealt with there.
void CUIMemberManagerForBrambleNormalController::GetUnReadApplyCount() {
  Zuz::Net::CallWebCGIPostVersion(
      this, Zuz::CourseSiteUrl("/cgi-proxy/vantor/get_un_read_apply_count"), QString("tid=%1").arg(GetTermID()),
      [guard = QPointer(this)](Zuz::Net::NetErrorInfo error, const QString& reply) {
        if (guard) guard->OnRequestPrivilegeReponse(error, reply);
      },
      true, true, true);
}

void CUIMemberManagerForBrambleNormalController::OnRequestPrivilegeReponse(const Zuz::Net::NetErrorInfo& error,
                                                                           const QString& reply) {
  // A failed request leaves the previous count and badge as they are.
  if (error.errorCode != 0) {
    ZUZ_TRACE(ZUZ_LOG_ERROR, "[Vantor课堂成员管理] 查询 未读的报名申请数量 失败:{}",
              error.errorString + QString::number(error.errorCode));
    return;
  }
  Json::Value root;
  Json::CharReaderBuilder builder;
  const std::string text = reply.toStdString();
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // Text that does not parse, or whose top level is not an object, is replaced by an empty object,
  // because the lookups by key below need one. Such a reply ends in the log line with code -1.
  if (!reader->parse(text.data(), text.data() + text.size(), &root, nullptr) || !root.isObject())
    root = Json::objectValue;
  const bool succeeded = root["retcode"].isInt() && root["retcode"].asInt() == 0 && root["result"].isObject();
  ZUZ_CHECK_AS(AssertCheck, succeeded, "retcode == 0 && result");
  // The type of result is tested first, as a key lookup in a number or string would fail. A reply
  // of {"retcode":0,"result":{"count":3}} yields 3; without a result the count is null, isInt() is
  // false and the badge stays untouched.
  const Json::Value count = root["result"].isObject() ? root["result"]["count"] : Json::Value();
  if (count.isInt() && count.asInt() >= 0) {
    ShowRedPointToToolBarManagementBtn(count.asInt());
  } else {
    ZUZ_TRACE(ZUZ_LOG_INFO, "[Vantor课堂成员管理] 未查询到 未读的报名申请数量(code:{})",
              root["retcode"].isInt() ? root["retcode"].asInt() : -1);
  }
}

void CUIMemberManagerForBrambleNormalController::ShowRedPointToToolBarManagementBtn(int count) {
  // The count is stored first because SetRadioButton and UpdateRedPoint both read it. The menu
  // text is renewed even when the toolbar item cannot be found and the method returns early.
  m_nUnReadApplyCount = count;
  SetRadioButton();
  auto* toolbar = TryFindController<IUITopTeacherToolbarControlle>();
  IUITopTeacherToolbarControlle::TeaToolBarItem* item =
      toolbar ? toolbar->GetToolItemByName("member_management") : nullptr;
  if (!ZUZ_CHECK_AS(AssertCheck, item && item->ptrGFFrame, "member_management")) return;
  // The badge is created on the first count and reused afterwards. It lies over the toolbar item,
  // so it lets mouse events through to what is beneath it.
  if (!m_ptrRedPointLabel) {
    m_ptrRedPointLabel = new QLabel(item->ptrGFFrame);
    m_ptrRedPointLabel->move(kBadgeAt);
    m_ptrRedPointLabel->setAlignment(Qt::AlignCenter);
    m_ptrRedPointLabel->setObjectName("MemberManagernRedPoint");
    m_ptrRedPointLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  m_ptrRedPointLabel->setText(count > kMostCountShown ? "99+" : QString::number(count));
  // The width follows the number of characters: 7 gets 15 pixels, 42 and 99 get 22, and 100 is
  // shown as "99+" in 30.
  m_ptrRedPointLabel->setFixedSize(count > kMostCountShown ? QSize(30, 12)
                                   : count >= 10           ? QSize(22, 12)
                                                           : QSize(15, 12));
  if (count < 1) m_ptrRedPointLabel->hide();
  UpdateRedPoint();
}

void CUIMemberManagerForBrambleNormalController::UpdateRedPoint() {
  if (!m_ptrRedPointLabel) return;
  // Applications matter only in a private class, so the badge stays hidden while the class is
  // public or the scope is unknown, even with a positive count. The count is kept and appears as
  // soon as the scope becomes private.
  m_ptrRedPointLabel->setVisible(m_nUnReadApplyCount > 0 && IsPrivate());
  m_ptrRedPointLabel->raise();
}

void CUIMemberManagerForBrambleNormalController::OnPrivilegePush(const std::string& body, uint64_t /*sequence*/) {
  if (!MayAskForScope()) return;
  apply::MsgBody push;
  if (!ZUZ_CHECK_AS(AssertCheck, push.ParseFromString(body), "push.ParseFromString(body)")) return;
  // Drops a push for another class; one that carries no term id is not dropped here.
  if (push.has_term_id() && push.term_id() != GetTermID()) return;
  ZUZ_CHECK_AS(AssertCheck, push.has_term_id(), "term_id");
  // The count and the applicant are independent parts of the push: one with only a count updates
  // the badge and shows no bubble.
  if (push.has_unread_num()) ShowRedPointToToolBarManagementBtn(static_cast<int>(push.unread_num()));
  const apply::ApplyUserInfo& user = push.user_info();
  // The bubble needs a complete applicant, so one missing field is enough to skip it. Only the
  // name and the picture address are used afterwards.
  if (push.has_user_info() && user.has_uid() && user.has_name() && user.has_url() && user.has_time_stamp()) {
    m_strApplyUserName = QString::fromStdString(user.name());
    m_strApplyUserHeadUrl = QString::fromStdString(user.url());
    DownloadImgAndShowBubble();
  }
}

void CUIMemberManagerForBrambleNormalController::DownloadImgAndShowBubble() {
  // One view is kept for all applicants; each new address is put into it, and its callback passes
  // the loaded picture to ShowBubble.
  if (!m_pApplyUserHeadView) {
    m_pApplyUserHeadView =
        new CZuzUrlImageRoundView(kHeadDiameter, {this, [this](QPixmap head) { ShowBubble(head); }}, GetHostControl());
  }
  m_pApplyUserHeadView->PutUrl(this, m_strApplyUserHeadUrl);
}

// The name is the applicant's own; it shows as typed.
void CUIMemberManagerForBrambleNormalController::ShowBubble(const QPixmap& head) {
  // Only the name is escaped, since the text around it is markup of its own. A name typed as <b>
  // becomes &lt;b&gt; and appears literally instead of turning the rest bold.
  const QString text = m_strApplyUserName.toHtmlEscaped() + "<font color = #888888 > " + Tr("申请加入教室") + "</font>";
  // A bubble that is still open is refilled with the newest applicant rather than covered by a
  // second one. Once it is gone the QPointer is null and a new bubble is made.
  if (m_pBubbleTip) {
    m_pBubbleTip->SetImage(head);
    m_pBubbleTip->SetText(text);
    return;
  }
  m_pBubbleTip = Zuz::UIUtil::ShowBubbleTips(GetHostControl(), text, head, kBubbleMs, kBubbleBelow, false, true);
  if (!m_pBubbleTip) return;
  m_eventFilter.InstallEventFilter(m_pBubbleTip, [this](QObject*, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) ShowBrambleMgrWin();
    // The press opens the page but is not consumed, so the bubble can still react to it.
    return false;
  });
}

void CUIMemberManagerForBrambleNormalController::ShowBrambleMgrWin() {
  IUIWebWndController* page = Zuz::Misc::ShowWebPageInClientWithId(
      this, "MemberManager",
      Zuz::CourseSiteUrl(QString("/teacher-client/speedMembers.html?tid=%1").arg(GetContextID())), {}, 677, 538, true,
      false, false, false, false, true);
  if (!ZUZ_CHECK_AS(AssertCheck, page, "web window")) return;
  // The count is requested again on closing, which brings the badge and the menu label up to date
  // with what was done on the page.
  page->OnBeforeCloseWindow({this, [this] { GetUnReadApplyCount(); }});
}
