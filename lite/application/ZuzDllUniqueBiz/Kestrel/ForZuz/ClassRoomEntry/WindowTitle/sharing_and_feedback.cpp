// The title bar's sharing and customer-service functions: the course report and share buttons of a student, the
// share menu of a D12 student, the share and trial-ticket windows of a teacher, and the feedback window.

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QUrlQuery>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/course_list.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/ClassRoomEntry/WindowTitle/window_title_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/course_info.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/base/json.h"
#include "platform/system/settings.h"

namespace {

// Together with the interval below this bounds the wait at 4 × 3 s = 12 s, after which the button
// is shown whatever is still unknown.
constexpr int kMostShareStatePostponements = 4;
constexpr int kShareStateRetryMs = 3000;
constexpr int kDedicatedService = 1;
constexpr QSize kChatWindow(760, 570);
constexpr QSize kTicketWindow(495, 245);
constexpr QSize kShareWindow(450, 273);
constexpr QSize kMessengerShareWindow(1170, 900);
constexpr QSize kSocialShareWindow(919, 950);
constexpr char kTicketWindowId[] = "ZuzPlantTicketWebWnd";
constexpr char kFeedbackUrlKey[] = "tarnClassroomFeedbackUrl";

// The context name is part of the lookup key for a translation. The title controller's other
// source uses the same one, so both draw on one set of entries.
QString Tr(const char* text) { return QCoreApplication::translate("WindowTitle", text); }

QString Setting(const char* key, const char* fallback) {
  return QString::fromStdString(platform::system::SettingString(key, fallback));
}

// The argument is appended straight to the host name and therefore has to begin with a slash.
QString ChatPage(const char* pathAndQuery) {
  return "https://" + Setting("customer_service_chat_site", "chat.feedback.quillon.test") + pathAndQuery;
}

// The share pages take the values as query items, each percent-encoded, whatever the course is called.
QUrl WithShareQuery(QUrl page, const std::vector<std::pair<QString, QString>>& items) {
  // Encoding comes first because a raw "&" in a value would start a new item and a raw "+" may be
  // read as a space. A course called "C++ & Qt" arrives as "C%2B%2B%20%26%20Qt".
  QUrlQuery query;
  for (const auto& [key, value] : items) query.addQueryItem(key, QString::fromUtf8(QUrl::toPercentEncoding(value)));
  page.setQuery(query);
  return page;
}

// A student's feedback page has the chat window's fixed size, so that it does not cover the class.
void ShowStudentFeedbackPage(CCoreControllerBase* owner, const QString& url) {
  Zuz::Misc::ShowWebPageInClient(owner, url, "联系客服", kChatWindow.width(), kChatWindow.height(), true, false, false,
                                 false, true);
}

// An empty result stands for every kind of failure: text that is not JSON, a refused request, a
// `result` that is not an object, or a missing address. The caller needs just one test.
QString FeedbackAddressIn(const QString& reply) {
  const auto root = platform::ParseJson(reply.toStdString());
  // JsonGet gives an optional, and an empty one differs from 0, so a reply without "retcode"
  // counts as refused.
  if (!root || platform::JsonGet<int>(*root, "retcode") != 0) return {};
  const Json::Value& result = platform::JsonMember(*root, "result");
  if (!result.isObject()) return {};
  return QString::fromStdString(platform::JsonGet<std::string>(result, "teacher_client_win_other").value_or(""));
}

}  // namespace

QString CUIWindowTitleController::DefaultCustomerServiceLink() { return ChatPage("/general?_type=chat&pellor=true"); }

// The page opens before the course is looked up, so a missing course list costs the click report
// but not the student's way to the service.
void CUIWindowTitleController::OnCourseReportBtnClicked() {
  Zuz::Misc::ShowWebPageInClient(this, ChatPage("/course-report?_type=chat&pellor=true"), Tr("问题反馈"),
                                 kChatWindow.width(), kChatWindow.height(), true, false, false, false, true);
  auto* list = TryFindController<ICourseListCoreController>();
  ZUZ_REQUIRE(list);
  ZUZ_REQUIRE(list->GetCourseInfo(GetContextID()));
  DoContactServiceDataReport("click_feedback");
}

void CUIWindowTitleController::OnSharePlaneTicketBtnClicked() { ShowShareOrPlantTicketWebWnd(false); }

void CUIWindowTitleController::ShowShareWin() { ShowShareOrPlantTicketWebWnd(false); }

void CUIWindowTitleController::ShowTicketWin() { ShowShareOrPlantTicketWebWnd(true); }

// Prefers the short id in the course list and falls back to "cid" in the context's data. toUInt
// gives 0 for a missing or non-numeric value, so 0 means that the course is unknown.
unsigned CUIWindowTitleController::CourseId() const {
  if (auto* list = TryFindController<ICourseListCoreController>()) {
    if (const auto* course = list->GetCourseInfo(GetContextID()); course && course->course_short_old_ID != 0)
      return course->course_short_old_ID;
  }
  return GetZuzContext()->GetExtData().value("cid").toUInt();
}

void CUIWindowTitleController::DoContactServiceDataReport(const QString& action) {
  if (!TryFindController<ICourseListCoreController>()) return ZUZ_REPORT(AssertCheck, "pList");
  const unsigned courseId = CourseId();
  // An unknown course is noted but does not stop the report, which then carries 0 as its course
  // id.
  if (courseId == 0) ZUZ_REPORT(AssertCheck, "dwCID");
  Zuz::DataReport::CReport(action).Val(1, courseId).Str(1, "user_complaint").Str(2, "live_play").Submit(this);
}

// The share button stays hidden for those who logged in through the second messenger or by phone, whose course
// list cannot be shared from here; until the facts are in, it waits.
void CUIWindowTitleController::UpdateShareAndPlaneTicketBtnState() {
  // First called by a timer that OnHostFrameDidShowed starts, then by its own timer through
  // `postpone`. The roles and classes turned away here do not get the button from this logic.
  if (IsForD12Class() || Zuz::Core::IsAppSubTypeForLite() || IsForTeacherOrMgr()) return;
  // With the count starting at 0, the first four calls may postpone and the fifth ends up here. It
  // shows the button without asking how the user logged in, and schedules nothing more.
  if (m_shareStateRetries >= kMostShareStatePostponements) {
    ZUZ_ERROR("获取飞机票和分享按钮状态逻辑失败，可能是该课程上在自己的课程列表里");
    if (m_pSharePlaneTicketBtn) m_pSharePlaneTicketBtn->show();
    return;
  }
  // The count goes up before the next try is scheduled; without it the chain of timers would have
  // no end while the data is missing.
  const auto postpone = [this] {
    ++m_shareStateRetries;
    BaseLib::Base::PostDelayInMainThread(this, kShareStateRetryMs, [this] { UpdateShareAndPlaneTicketBtnState(); });
  };
  // A course that is not known yet is a reason to wait, but a missing controller is not: the title
  // is then left as it is and the button is still decided below.
  if (auto* courses = TryFindController<ICourseInfoController>()) {
    ICourseInfoController::tagZuzCourseInfo course;
    if (!courses->GetCurrentCourseInfo(course)) return postpone();
    const QString title = AppendLivingTypeTips(course.title + m_titleSuffix);
    if (CZuzRootWindowWidget* root = GetZuzRootWindow(); ZUZ_CHECK_AS(AssertCheck, root, "GetZuzRootWindow()")) {
      root->setWindowTitle(title);
      root->SetRootWinTitleElidedText(title);
    }
  }
  auto* members = TryFindController<IMemberListAndRoleRightCoreController>();
  ZUZ_REQUIRE(members);
  // The member's own entry is not read for its content; its presence tells that the member data
  // has arrived.
  if (!members->GetMemberInfo(Zuz::Core::GetSelfTinyID())) return postpone();
  auto* login = Zuz::Core::FindGlobalController<ILoginCoreController>();
  // Without a login controller the way of logging in is unknown, and the button stays hidden.
  const bool hidden = !login || login->IsMrlOrPhoneLogined();
  if (ZUZ_CHECK_POINTER(m_pSharePlaneTicketBtn)) m_pSharePlaneTicketBtn->setVisible(!hidden);
}

// The flag picks the address, the size and the caption: true for the trial ticket, false for the
// invitation. The classroom controller is not used beyond the check that it exists.
void CUIWindowTitleController::ShowShareOrPlantTicketWebWnd(bool ticket) {
  if (!TryFindController<IUIClassRoomController>()) return ZUZ_REPORT(AssertCheck, "pClass");
  const unsigned term = GetContextID();
  // The ticket page takes the class id after "#", a fragment that browsers do not send to the
  // server, so the page's own script has to read it. The share page takes a normal query: course 3
  // and class 5 give "?cid=3&term_id=5".
  const QUrl url =
      ticket ? QUrl(QStringLiteral("http://%1/share/freeTicketGenerator.html#id=%2")
                        .arg(Zuz::Hosts::CourseSite())
                        .arg(term))
             : QUrl(Zuz::CourseSiteUrl(
                   QStringLiteral("/teacher-client/courseShare.html?cid=%1&term_id=%2").arg(CourseId()).arg(term)));
  const QSize size = ticket ? kTicketWindow : kShareWindow;
  // Both kinds share one window, so a second request shows its page in the window that is open.
  Zuz::Misc::ShowWebPageInClientWithId(this, kTicketWindowId, QString::fromUtf8(url.toEncoded()),
                                       ticket ? Tr("试听票") : Tr("邀约"), size.width(), size.height(), true, false,
                                       false, false, false, true);
}

// Kept for the window's life: the button opens it as often as the student likes.
void CUIWindowTitleController::CreateD12ShareMenuToShareBtn() {
  if (!m_pSharePlaneTicketBtn) return;
  QMenu* menu = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(GetZuzRootWindow(), false);
  ZUZ_REQUIRE(menu);
  // The object names are what OnD12ShareMenuItemClick compares, so a name changed here alone would
  // leave its item without effect.
  CreateAndAppendMenuItem(menu, "share_to_zoq", Tr("分享到Zoq"));
  CreateAndAppendMenuItem(menu, "share_to_fennow", Tr("分享到Fennow"));
  CreateAndAppendMenuItem(menu, "share_to_mrl", Tr("分享到Murmel"));
  m_pSharePlaneTicketBtn->setMenu(menu);
  // In this mode a press opens the menu at once and the button's own action is not triggered, so
  // the ordinary share window stays out of the way.
  m_pSharePlaneTicketBtn->setPopupMode(QToolButton::InstantPopup);
  ZUZ_CHECK_AS(AssertCheck,
               connect(menu, &QMenu::triggered, this, [this](QAction* action) { OnD12ShareMenuItemClick(action); }),
               "connection");
}

// Items are told apart by object name because their text changes with the language.
void CUIWindowTitleController::OnD12ShareMenuItemClick(QAction* action) {
  if (!action) return ZUZ_REPORT(AssertCheck, "action");
  const QString name = action->objectName();
  if (name == "share_to_zoq") {
    ShareToZoq();
  } else if (name == "share_to_fennow") {
    ShareToFennow();
  }
  // The second messenger offers no share page.
}

// Empty when the context has no course id; the share pages then get an empty "url" item.
QString CUIWindowTitleController::GetShareUrl() const { return QUrl(GetCourseDetailPageUrl()).toString(); }

QString CUIWindowTitleController::GetShareUin() const { return QString::number(Zuz::Core::GetSelfTinyID()); }

QString CUIWindowTitleController::GetShareTitle() const {
  return GetZuzContext()->GetExtData().value("class_name").toString();
}

QString CUIWindowTitleController::GetShareDesc() const {
  return zuzSprintfSafeFmt("我在Tessel学习“{}”课程哟，也来看看吧~。好好学习，Day Day Up！", GetShareTitle());
}

QString CUIWindowTitleController::GetSharePicUrl() const { return {}; }

QString CUIWindowTitleController::GetShareSummray() const { return {}; }

// The item names are those the share pages expect, and both pages get the same list. Values are
// still plain here: the address contains "?" and "=" of its own, which WithShareQuery encodes so
// that they do not break up the outer query.
std::vector<std::pair<QString, QString>> CUIWindowTitleController::ShareQuery() const {
  return {{"url", GetShareUrl()},   {"from_uin", GetShareUin()}, {"title", GetShareTitle()},
          {"desc", GetShareDesc()}, {"pics", GetSharePicUrl()},  {"summary", GetShareSummray()}};
}

void CUIWindowTitleController::ShareToZoq() {
  const QUrl page("https://" + Setting("messenger_open_site", "open.messenger.quillon.test") +
                  "/widget/sharezoq/index.html");
  Zuz::Misc::ShowWebPageInClient(this, QString::fromUtf8(WithShareQuery(page, ShareQuery()).toEncoded()),
                                 Tr("分享到Zoq"), kMessengerShareWindow.width(), kMessengerShareWindow.height(), true,
                                 false, true, true, true);
}

void CUIWindowTitleController::ShareToFennow() {
  // This setting holds a whole address with scheme and path, unlike the one in ShareToZoq, which
  // is just a host name.
  const QUrl page(Setting("social_share_address", "https://share.messenger.quillon.test/share/onekey"));
  Zuz::Misc::ShowWebPageInClient(this, QString::fromUtf8(WithShareQuery(page, ShareQuery()).toEncoded()),
                                 Tr("分享到Fennow"), kSocialShareWindow.width(), kSocialShareWindow.height(), true,
                                 false, true, true, true);
}

// An agent teacher may have a dedicated service; every failure keeps the general one.
void CUIWindowTitleController::FetchCustomerServiceInfoForAgentTeacher() {
  // Called once while the window is being prepared. Until the answer arrives, the menu and
  // OpenTarnFeedBackWnd work with the initial level and link.
  if (!IsForTeacherOrMgr() || Zuz::Core::IsAppSubTypeForLite()) return;
  Zuz::Net::CallWebCGI(
      this, Zuz::CourseSiteUrl("/cgi-proxy/pellor/get_component_link"),
      [this](const Zuz::Net::NetErrorInfo& error, const QString& reply) {
        // All the checks come before the two assignments, so level and link change together or not
        // at all.
        if (!ZUZ_CHECK_AS(AssertCheck, error.errorCode == 0, "error == 0")) return;
        const auto root = platform::ParseJson(reply.toStdString());
        if (!ZUZ_CHECK_AS(AssertCheck, root, "reader.parse(rsp.toUtf8().data(), root)")) return;
        if (!ZUZ_ASSERT(platform::JsonGet<int>(*root, "retcode") == 0)) return;
        const Json::Value& result = platform::JsonMember(*root, "result");
        const auto level = platform::JsonGet<int>(result, "level");
        const auto link = platform::JsonGet<std::string>(result, "component_link");
        if (!ZUZ_ASSERT(result.isObject() && level && link)) return;
        m_customerServiceLevel = *level;
        // A link in the answer wins whatever the level is. With an empty one, level 1 leads to the
        // dedicated chat page and any other level to the general one.
        m_customerServiceLink = !link->empty()                ? QString::fromStdString(*link)
                                : *level == kDedicatedService ? ChatPage("/dedicated?_type=chat&pellor=true")
                                                              : DefaultCustomerServiceLink();
      },
      false, true);
}

// Students, and everyone in the lite app, take the path with the remembered address. The others
// open the link that FetchCustomerServiceInfoForAgentTeacher last stored, read at the moment of
// the click.
void CUIWindowTitleController::OpenTarnFeedBackWnd() {
  if (IsForStudent() || Zuz::Core::IsAppSubTypeForLite()) return OpenStudentFeedbackWindow();
  const bool dedicated = m_customerServiceLevel == kDedicatedService;
  Zuz::Misc::ShowWebPageInClient(this, m_customerServiceLink, dedicated ? Tr("联系专属客服") : Tr("联系客服"),
                                 kChatWindow.width(), kChatWindow.height(), true, false, true, true, true);
}

// The address that the service gave last time opens at once; the service's answer is kept for the next time.
void CUIWindowTitleController::OpenStudentFeedbackWindow() {
  QString cached;
  BaseLib::Base::GetStringConfig(kFeedbackUrlKey, cached, false);
  // Captured by value below, so the answer knows whether a page is already open and does not open
  // a second one.
  const bool shown = !cached.isEmpty();
  if (shown) ShowStudentFeedbackPage(this, cached);
  Zuz::Net::CallWebCGI(
      this, "https://" + Zuz::Hosts::FeedbackHost() + "/cgi-bin/tarn_service_service",
      [this, shown](const Zuz::Net::NetErrorInfo& error, const QString& reply) {
        const QString url =
            ZUZ_CHECK_AS(AssertCheck, error.errorCode == 0, "error == 0") ? FeedbackAddressIn(reply) : QString();
        // Storing comes before the return for a page already shown; the other way round, a
        // remembered address would not be renewed. A failed request leaves the old address in
        // place.
        if (!url.isEmpty()) BaseLib::Base::SetStringConfig(kFeedbackUrlKey, url, false);
        if (shown) return;
        if (url.isEmpty()) return Zuz::UIUtil::ShowToast("获取反馈链接失败，请稍后重试");
        ShowStudentFeedbackPage(this, url);
      },
      false, true);
}
