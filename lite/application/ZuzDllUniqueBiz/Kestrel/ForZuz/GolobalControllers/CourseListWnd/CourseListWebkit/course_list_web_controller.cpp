/*
 * Shows the course list page in the main window and connects it with the client. A successful
 * login loads the page, whose address depends on the edition; loads are posted to the main thread
 * rather than run inside the event handler. An action meant for the page waits in m_webAction, is
 * handed over once, and brings the root window to the front. In the other direction, the page
 * calls OnWebJsCall, which answers two functions here and leaves other names to the base class.
 */
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/misc/temp_chat.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/GolobalControllers/CourseListWnd/main_page_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/main_pages.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/private_message.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/find_window.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

using namespace Zuz;
using namespace Zuz::WebKit;

// The page of the user's courses, from which a class is entered.
class CUICourseListWebKitController : public CMainPageControllerBase, public IUICourseListWebKitController {
 public:
  CUICourseListWebKitController(QWidget* host, QObject* parent)
      : CMainPageControllerBase(host, parent, IUIFirstPageWndController::kClassList) {}

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  bool OnWebJsCall(const QString& name, const QString& args, QString& answer) override;
  void OnWebEvent(WebEvent event, int value) override;

  void NotifyWebClearAutoLoginKey() override { CallWebJs("ZuzClearUserAutoLoginKey"); }
  void RefreshWeb(bool ignoreCache) override;
  int Goback() override { return StepBack(); }
  void LoadCourseListWebPage() override;
  void SetWebAction(const QString& action) override;

 private:
  QString PageUrl(const QString& d12Extension) const;
  void PostLoad(const QString& url, bool offScreen);
  void OnViewCreated() override;
  void NotifyWebAction();
  QString SetLetterUrl(const QString& args);
  QString StartTempChatSession(const QString& args);

  // Empty means that no action is waiting.
  QString m_webAction;
  // Set by a completed navigation and cleared by RefreshWeb.
  bool m_pageReady = false;
};

ZUZ_REGISTER_CONTROLLER(CUICourseListWebKitController, IUICourseListWebKitController);

void CUICourseListWebKitController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  CMainPageControllerBase::OnHostFrameCreatedButChildFrameMaybeNotCreated();
  Listen<VykZuzProto::Evt_ClearAutoLoginKey>([this] { NotifyWebClearAutoLoginKey(); });
  Listen<ILoginCoreController::Evt_OnKickOff>([this] { NotifyWebClearAutoLoginKey(); });
  // A failed login leaves the current page as it is.
  Listen<ILoginCoreController::Evt_OnLogIn>([this](const ILoginCoreController::Evt_OnLogIn& login) {
    if (login.nErrCode == 0) LoadCourseListWebPage();
  });
  // These editions build the window after the login.
  if (IsForD12Class() || Core::IsAppSubTypeForLite()) PostLoad(PageUrl(".html"), /*offScreen=*/false);
}

// The tutoring site knows its list under two extensions.
QString CUICourseListWebKitController::PageUrl(const QString& d12Extension) const {
  // Tested before the lite edition, so a D12 class gets the tutoring site even if both conditions
  // hold.
  if (IsForD12Class())
    return TutoringSiteUrl((Core::IsAppForD12Teacher() ? "/teacher/lessonlist" : "/student/livelist") + d12Extension);
  if (Core::IsAppSubTypeForLite()) return CourseSiteUrl("/teacher-client/speedIndex.html");
  // The ids are read when the address is built, not when the posted load runs.
  return CourseSiteUrl(zuzSprintfSafeFmt("/teacher-client/plan.html?tinyid={}&visitor_id={}", Core::GetSelfTinyID(),
                                         Core::GetVisitorID()));
}

void CUICourseListWebKitController::LoadCourseListWebPage() {
  // Clears the history at once, while the load itself waits for the event loop.
  ClearHistory();
  PostLoad(PageUrl(".htm"), /*offScreen=*/true);
}

void CUICourseListWebKitController::PostLoad(const QString& url, bool offScreen) {
  // The lambda holds its own copy of url, because the caller's string may be gone by the time it
  // runs.
  BaseLib::Base::PostDelayInMainThread(this, 0, [=, this] { Load(url, offScreen); });
}

void CUICourseListWebKitController::OnViewCreated() {
  connect(GetWebKitCtrl(), &CZuzCefWidget::Signal_OnRequestNewWindowLoadPage, this, [](QString& url, bool& handled) {
    // Marked as handled even for an empty URL, which then opens nothing.
    handled = true;
    if (!url.isEmpty()) Misc::OpenUrlRaw(url);
  });
}

void CUICourseListWebKitController::RefreshWeb(bool ignoreCache) {
  // Cleared before the reload, so that an action set meanwhile waits for the new page instead of
  // going to the old one.
  m_pageReady = false;
  Reload(ignoreCache);
}

void CUICourseListWebKitController::OnWebEvent(WebEvent event, int value) {
  CMainPageControllerBase::OnWebEvent(event, value);
  if (event != WebEvent_NavigateComplete) return;
  // From here on SetWebAction delivers directly; an action that was already waiting goes out on
  // the next line.
  m_pageReady = true;
  NotifyWebAction();
}

void CUICourseListWebKitController::SetWebAction(const QString& action) {
  ZUZ_INFO("[strWebAction]:{}", action);
  // Just one action is kept: if "a" and then "b" are set before the page is ready, the page
  // receives "b".
  m_webAction = action;
  if (m_pageReady) NotifyWebAction();
}

void CUICourseListWebKitController::NotifyWebAction() {
  // Each completed navigation comes through here, and without this test each would pull the window
  // to the front.
  if (m_webAction.isEmpty()) return;
  // The exchange empties m_webAction while passing it on, so a later navigation doesn't repeat the
  // action.
  CallWebJs("onWebAction", {std::exchange(m_webAction, {})});
  if (!ZUZ_CHECK_POINTER(GetZuzRootWindow())) return;
  // Brings the window back from the minimised state before activating it.
  GetZuzRootWindow()->showNormal();
  GetZuzRootWindow()->activateWindow();
}

bool CUICourseListWebKitController::OnWebJsCall(const QString& name, const QString& args, QString& answer) {
  if (name == "setLetterUrl") {
    answer = SetLetterUrl(args);
  } else if (name == "StartTempChatSession") {
    answer = StartTempChatSession(args);
  } else {
    return CMainPageControllerBase::OnWebJsCall(name, args, answer);
  }
  // True means that the name was handled here, even if the answer is an error text.
  return true;
}

QString CUICourseListWebKitController::SetLetterUrl(const QString& args) {
  JS_PARSE(root, args, {.null = "Error: Json解析失败!"});
  // The null test comes before the type test, so that a missing argument and one of the wrong type
  // get different messages.
  JS_REQUIRE(!root["url"].isNull(), "Error: 必须指定一个有效的url参数!");
  JS_REQUIRE(root["url"].isString(), "Error: 必须指定一个string类型的url参数!");
  const QString url = StringOf(root["url"]);
  JS_REQUIRE(!url.isEmpty(), "Error: 必须指定一个不为空串的string类型的url参数!");
  for (const char* padding : {"padding_left", "padding_right"}) {
    JS_REQUIRE(!root[padding].isNull(), zuzSprintfSafeFmt("Error: 必须指定一个有效的{}参数!", padding));
    JS_REQUIRE(root[padding].isInt(), zuzSprintfSafeFmt("Error: 必须指定一个int类型的{}参数!", padding));
  }

  // The window and the button are both optional: whichever is missing is skipped, and the page
  // still receives kJsSuccess.
  if (auto* letters = FindOrCreateWindow<IUIPrivateMessageWndController>(*this))
    letters->setPrivateMessageWndUrl(url, root["padding_left"].asInt(), root["padding_right"].asInt(), false);
  QWidget* button = nullptr;
  if (GetElementByNameFromWnd("CourelistPrivateMessageBtn", &button)) button->setEnabled(true);
  return kJsSuccess;
}

QString CUICourseListWebKitController::StartTempChatSession(const QString& args) {
  JS_PARSE(root, args, {"Error: Json解析失败!", "Error: Json解析失败!"});
  JS_REQUIRE(!root["uin"].isNull(), "Error: 必须指定一个有效的uin参数!");
  JS_REQUIRE(root["uin"].isString(), "Error: 必须指定一个string类型的uin参数!");
  const QString uin = StringOf(root["uin"]);
  JS_REQUIRE(!uin.isEmpty(), "Error: 必须指定一个不为空串的string类型的uin参数!");
  // toULongLong gives 0 for text that isn't a number, so this one test rejects "12a" as well as
  // "0", while "12345" passes.
  JS_REQUIRE(uin.toULongLong() != 0, "invalid param. a valid uin is expected!");
  Misc::StartPCZoqTempChatSessionWithOurSelectZoqWnd(this, uin.toULongLong());
  return kJsSuccess;
}
