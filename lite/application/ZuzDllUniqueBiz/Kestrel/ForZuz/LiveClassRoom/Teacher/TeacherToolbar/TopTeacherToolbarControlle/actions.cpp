/*
 * Carries out the actions behind the top teacher toolbar's buttons. Those that need a running
 * class first ask TipsUserIfClassNotBegin, and several then get their window's controller from
 * FindOrCreate and tell it to show itself; others open web pages with the course and term in the
 * query. ExitCurrentShare offers the exit to listeners before it stops shares itself. The cloud
 * desktop button is added late, at the end of a chain of two web requests that starts in
 * ToolsNeedPrepare, and each step in the chain runs only if the one before succeeded.
 */
#include <json/json.h>
#include <QCheckBox>
#include <QCoreApplication>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/course_list.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/TeacherToolbar/TopTeacherToolbarControlle/top_toolbar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/attend_sign_in.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/course_info.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/notices.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/private_message.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/roll_call_windows.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_tabs.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/window_title.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/framework/edubase/context/context.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/permissions.h"
#include "platform/base/json.h"

namespace {

constexpr int kButtonLockMs = 2000;
// Every bit is set, so StopShare is asked to end all kinds of share in one call.
constexpr unsigned kAllShares = ~0u;
// 1,800,000 ms are 30 minutes.
constexpr int kBoxLifeMs = 1800000;

// A free function has no tr() of its own, so the context is named here; it must match the one the
// translations are filed under. Text without a translation comes back unchanged.
QString Tr(const char* text) { return QCoreApplication::translate("CUITopTeacherToolbarControlle", text); }

void ShowNotice(QWidget* parent, const QString& text) {
  Zuz::UIUtil::ShowMsgBoxAsync(parent, text, Tr("提示"), CZuzMsgBoxWidget::ZuzMsgBoxID(0x100000), {}, true, {}, {}, {},
                               0, kBoxLifeMs);
}

}  // namespace

// True means the caller must stop, and the user has already been told why. A missing classroom
// controller counts as a class not begun, just like a teacher id of 0.
bool CUITopTeacherToolbarControlle::TipsUserIfClassNotBegin() {
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (classroom && classroom->GetTeacherUin() != 0) return false;
  Zuz::UIUtil::ShowToast(Tr("请先上课再操作"), 0);
  return true;
}

// The controller is looked up again after creation, and the result is null if that did not produce
// one, so callers check it. The parent matters only for a new window; an existing one keeps its
// own.
template <class Window>
Window* CUITopTeacherToolbarControlle::FindOrCreate(QWidget* parent) {
  if (auto* window = TryFindController<Window>()) return window;
  Zuz::Core::CreateGFObjectInContext(GetContextID(), Window::xtml, nullptr, parent);
  return TryFindController<Window>();
}

void CUITopTeacherToolbarControlle::OnSigninClicked() {
  if (TipsUserIfClassNotBegin()) return;
  auto* window = TryFindController<IUIClassRoomWindowController>();
  if (!ZUZ_CHECK_AS(RequireCheck, window, "pWin")) return;
  auto* signIn = FindOrCreate<IUIAttendSignInWndForFerlinController>(window->GetWindow());
  if (!ZUZ_CHECK_AS(RequireCheck, signIn, "pSignIn")) return;
  signIn->ShowOrHideSignInWnd();
}

void CUITopTeacherToolbarControlle::OnHandsUpClicked(QWidget* button) {
  if (TipsUserIfClassNotBegin()) return;
  // Comes after the class check, so a refused click does not lock the button.
  Zuz::UIUtil::DisableAndEnableFrame(this, button, kButtonLockMs, false);
  auto* raiseHands = FindOrCreate<IUIHandsupV2RaiseHandsWebWinController>(nullptr);
  if (!ZUZ_CHECK_AS(SafePointerCheck, raiseHands, "pRaiseHands")) return;
  raiseHands->ShowWnd();
}

// Unlike OnHandsUpClicked, this works before the class has begun.
void CUITopTeacherToolbarControlle::OnHandsUpV2Clicked() {
  auto* pickUser = FindOrCreate<IUIHandsupV2PickUserWebWinController>(nullptr);
  if (!ZUZ_CHECK_AS(SafePointerCheck, pickUser, "pPickUser")) return;
  pickUser->ShowWnd();
}

void CUITopTeacherToolbarControlle::ShowPrivateMessageWin() {
  auto* messages = FindOrCreate<IUIPrivateMessageWndController>(nullptr);
  if (!ZUZ_CHECK_AS(SafePointerCheck, messages, "pPrivateMessage")) return;
  messages->ShowOrHide(false, true, true);
}

void CUITopTeacherToolbarControlle::OnAddMarketLessonClicked() {
  if (TipsUserIfClassNotBegin()) return;
  auto* notices = TryFindController<IUINoticesController>();
  if (ZUZ_CHECK_AS(SafePointerCheck, notices, "pNotices")) notices->ShowAddMarketLessonWnd();
}

void CUITopTeacherToolbarControlle::ShowEnterTicketWin() {
  if (auto* course = TryFindController<ICourseInfoController>()) {
    ICourseInfoController::tagZuzCourseInfo info;
    constexpr unsigned kFreeCourse = 1;
    // Only a course known to be free gets the notice. If its information cannot be read, the
    // ticket window opens as usual.
    if (course->GetCurrentCourseInfo(info) && info.courseType == kFreeCourse) {
      return ShowNotice(GetContextMainWnd(), Tr("免费课不需要试听票，可以直接分享课程链接即可听课。"));
    }
  }
  auto* title = TryFindController<IUIWindowTitleController>();
  if (ZUZ_CHECK_AS(SafePointerCheck, title, "pTitle")) title->ShowTicketWin();
}

void CUITopTeacherToolbarControlle::ShowShareWin() {
  if (Zuz::Core::IsAppSubTypeForLite()) {
    // The context id serves as the term id: course 12 in context 34 gives "?cid=12&term_id=34".
    const QString query = QString("?cid=%1&term_id=%2").arg(CourseId()).arg(GetContextID());
    Zuz::Misc::ShowWebPageInClientWithId(this, "BrambleShareWebWnd",
                                         Zuz::CourseSiteUrl("/teacher-client/shareQrcode.html" + query), {}, 450, 270,
                                         true, false, false, false, false, true);
    return;
  }
  auto* title = TryFindController<IUIWindowTitleController>();
  if (ZUZ_CHECK_AS(SafePointerCheck, title, "pTitle")) title->ShowShareWin();
}

unsigned CUITopTeacherToolbarControlle::CourseId() const {
  CZuzContext* context = GetZuzContext();
  // A missing or non-numeric value also converts to 0, so 0 means that the course is unknown.
  return context ? context->GetExtData().value("cid").toUInt() : 0;
}

void CUITopTeacherToolbarControlle::OpenCourseWebPage(const QString& id, const char* path, const QString& title,
                                                      QSize size) {
  // The question mark is added here, so the path must not bring a query of its own.
  const QString query = QString("?cid=%1&term_id=%2").arg(CourseId()).arg(GetTermID());
  Zuz::Misc::ShowWebPageInClientWithId(this, id, Zuz::CourseSiteUrl(path + query), title, size.width(), size.height(),
                                       false, false, false, false, false, true);
}

void CUITopTeacherToolbarControlle::OnShowKeyboardOperatorBtnClick(QWidget* button) {
  auto* box = qobject_cast<QCheckBox*>(button);
  if (!ZUZ_CHECK_AS(RequireCheck, box, "pCheckBox")) return;
  // Ticking the box needs the system's accessibility permission; unticking it does not.
  if (box->isChecked() && !BaseLib::PlatformUtil::IsProcessTrusted()) {
    ShowNotice(GetHostControl(), Tr("显示按键功能需要在\"隐私\"-\"辅助功能\"中开启应用权限"));
    BaseLib::PlatformUtil::OpenSysAuthWindow(BaseLib::PlatformUtil::AuthType::kAccessibility);
    // The click has already ticked the box, so it is reset and the user has to tick it again once
    // permission is granted.
    box->setChecked(false);
  }
}

void CUITopTeacherToolbarControlle::ExitCurrentShare() {
  auto* tabs = TryFindController<IUIClassRoomTabControllerForTeacher>();
  if (!ZUZ_CHECK_AS(RequireCheck, tabs, "pTab")) return;
  Evt_ExitCurrentShareClicked exit;
  exit.nCurrentTab = tabs->GetCurrentTab();
  FireEvent(exit);
  // Listeners write their answer into the event itself, so it is read after FireEvent returns.
  // Stopping every share is the fallback for when none of them took the exit.
  if (exit.bHandled) return;
  ZUZ_FAULT();
  auto* video = TryFindController<IVideoRoomCoreController>();
  if (ZUZ_CHECK_AS(SafePointerCheck, video, "pVideo")) video->StopShare(kAllShares);
}

// True means that the button already had the wanted state or was clicked, not that the share has
// started or ended.
bool CUITopTeacherToolbarControlle::ClickToState(const QString& name, bool start) {
  QWidget* widget = nullptr;
  // For an unknown name the widget stays null and the check below returns false.
  if (GetToolItemByNameQuietly(name)) GetButtonByName(name, &widget);
  auto* button = qobject_cast<QAbstractButton*>(widget);
  if (!ZUZ_CHECK_AS(RequireCheck, button, "pBtn")) return false;
  // A click toggles the button, so clicking one already in the wanted state would undo it.
  if (button->isChecked() == start) return true;
  if (start && !ZUZ_CHECK_AS(FaultCheck, button->isEnabled(), "pBtn->isEnabled()")) return false;
  // Goes through the button so that the same handlers run as for a click by the user.
  button->click();
  return true;
}

bool CUITopTeacherToolbarControlle::StartScreenHeadPipShareFromUI(bool start) {
  if (!ZUZ_CHECK_AS(RequireCheck, TryFindController<IUIClassRoomController>(), "pClass")) return false;
  return ClickToState("screenHeadPic", start);
}

// The course of the term as the course list knows it, else the class's own record of it.
unsigned CUITopTeacherToolbarControlle::CourseIdOfTerm() const {
  if (auto* list = TryFindController<ICourseListCoreController>()) {
    // An old id of 0 counts as unknown and leads to the fallback, as does a course missing from
    // the list.
    if (const auto* course = list->GetCourseInfo(GetContextID()); course && course->course_short_old_ID)
      return course->course_short_old_ID;
  }
  return CourseId();
}

void CUITopTeacherToolbarControlle::OnCloudDesktopClicked() {
  if (!ZUZ_CHECK_AS(RequireCheck, TryFindController<ICourseListCoreController>(), "pCourseList")) return;
  const QString query = QString("?cid=%1&tid=%2").arg(CourseIdOfTerm()).arg(GetContextID());
  Zuz::Misc::ShowWebPageInClient(this, Zuz::CourseSiteUrl("/teacher-client/cloudDesktop.html" + query), "云桌面", 1200,
                                 590, false, false, false, false, true);
}

// Institutions on the configuration service's list get the cloud desktop among their tools.
void CUITopTeacherToolbarControlle::ToolsNeedPrepare() {
  if (Zuz::Core::IsAppSubTypeForLite()) return;
  ZUZ_INFO("开始获取机构信息");
  const QString url = Zuz::CourseSiteUrl("/cgi-bin/identity/info?");
  // The reply may come after the toolbar is destroyed; the QPointer is then null and the reply is
  // dropped.
  const QPointer self(this);
  const bool sent = Zuz::Net::CallWebCGI(
      this, url,
      [self](Zuz::Net::NetErrorInfo error, const QString& reply) {
        if (self) self->OnOwnInstitution(error.errorCode, reply);
      },
      false, true);
  if (!sent) ZUZ_TRACE(ZUZ_LOG_ERROR, "CGI:{} 请求错误", url);
}

void CUITopTeacherToolbarControlle::OnOwnInstitution(int error, const QString& reply) {
  if (error != 0) return ZUZ_TRACE(ZUZ_LOG_ERROR, "获取自身aid错误, error:{}, rsp:{}", error, reply);
  const platform::Result<Json::Value> root = platform::ParseJsonObject(reply.toStdString());
  if (!root) return ZUZ_TRACE(ZUZ_LOG_ERROR, "获取aid出错, {}", reply);
  // Reading a missing key from a const Json::Value gives a null value instead of adding the key,
  // so the isObject test covers a missing result too.
  const Json::Value& result = (*root)["result"];
  if (!result.isObject()) return ZUZ_TRACE(ZUZ_LOG_ERROR, "获取aid出错, 没有result, rsp:{}", reply);
  if (!result["aid"].isUInt64()) return ZUZ_TRACE(ZUZ_LOG_ERROR, "获取aid出错, 没有aid, rsp:{}", reply);
  const quint64 institution = result["aid"].asUInt64();
  ZUZ_INFO("开始判断当前机构是否在灰度名单");
  const QString url = "https://" + Zuz::Hosts::ConfigHost() + "/cgi-bin/tarn_live_cvdConfig";
  const QPointer self(this);
  const bool sent = Zuz::Net::CallWebCGI(
      this, url,
      [self, institution](Zuz::Net::NetErrorInfo answer, const QString& list) {
        if (self) self->OnCloudDesktopWhitelist(answer.errorCode, list, institution);
      },
      false, true);
  if (!sent) ZUZ_TRACE(ZUZ_LOG_ERROR, "CGI:{} 请求错误", url);
}

void CUITopTeacherToolbarControlle::OnCloudDesktopWhitelist(int error, const QString& reply, quint64 institution) {
  if (error != 0) return ZUZ_TRACE(ZUZ_LOG_ERROR, "获取入口白名单kesto配置出错, error:{}, rsp:{}", error, reply);
  const platform::Result<Json::Value> root = platform::ParseJsonObject(reply.toStdString());
  if (!root) return ZUZ_TRACE(ZUZ_LOG_ERROR, "获取入口白名单kesto配置出错, {}", reply);
  const Json::Value& result = (*root)["result"];
  if (!result.isObject()) return ZUZ_TRACE(ZUZ_LOG_ERROR, "获取入口白名单kesto配置出错, 没有result, rsp:{}", reply);
  const Json::Value& list = result["aid"];
  if (!list.isArray()) return ZUZ_TRACE(ZUZ_LOG_ERROR, "获取入口白名单kesto配置出错, 没有aid, rsp:{}", reply);
  // The entries are compared as strings, and Json::Value equality includes the type: institution
  // 12345 matches the entry "12345" but not the number 12345.
  const Json::Value own(std::to_string(institution));
  bool listed = false;
  for (const Json::Value& entry : list) listed = listed || entry == own;
  // A second entry finds the row there already.
  if (!listed || GetToolItemByNameQuietly("CloudDesk")) return;
  TeaToolBarItem item;
  item.strName = "CloudDesk";
  item.strText = QCoreApplication::translate("CUITopTeacherToolbarControlle", "云桌面");
  item.strIcon = ":/res/pic/TeacherToolBars/desktop.svg";
  item.nOrder = 10090;
  item.nShowFlags = 0x2;
  // The handler holds this toolbar's plain pointer, so it must not be called after the toolbar is
  // gone.
  item.funcClick = [this](QWidget*, CCoreControllerBase*) { OnCloudDesktopClicked(); };
  InsertToolItem(&item);
  // The item arrives only after two replies, when the bar may already be on screen, so layout and
  // button states are brought up to date here.
  UpdateToolsLayout();
  UpdateButtonsShowState();
}
