#include "lite/application/Brisa/module/loginwnd/WebLoginWin/login_web_controller.h"

#include <QApplication>
#include <QFile>
#include <QUrl>

#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

using BaseLib::Base::PostDelayInMainThread;
using namespace Zuz::Core;

namespace {

constexpr int kInjectDelayMs = 200;
constexpr int kPollIntervalMs = 1000;
constexpr unsigned kUsualCookieCount = 4;
// The page may set its cookies in several steps. The wait is short once a whole login is among them.
constexpr int kWaitWhenCompleteMs = 200;
constexpr int kWaitForMoreMs = 2000;

QString ServerValueOr(const char* key, QString fallback) {
  Zuz::CSC::GetCommonPairValue(key, fallback);
  return fallback;
}

QString TutoringPage(const QString& path) { return "https://" + Zuz::Hosts::TutoringSite() + path; }
QString CoursePage(const QString& path) { return "https://" + Zuz::Hosts::CourseSite() + path; }
QString Encoded(const QString& url) { return QUrl::toPercentEncoding(url); }

QString MessengerLoginPage(const QString& query) {
  return "https://" + Zuz::Hosts::MessengerLoginHost() + "/cgi-bin/login?&" + query + "&low_login_enable=1";
}

QString TutoringLoginPage() {
  const QString target = TutoringPage("/pc/download.html");
  return MessengerLoginPage("target=self&appid=715030901&hide_close_icon=1&s_url=" + Encoded(target) +
                            "&daid=444&proxy_url=" + Encoded(target + '?'));
}

QString CourseLoginPage() {
  const QString target = Encoded(CoursePage("/login_proxy.html"));
  return MessengerLoginPage("target=self&appid=715030901&hide_close_icon=1&s_url=" + target +
                            "&daid=233&proxy_url=" + target);
}

unsigned NeededCookieCount() {
  const char* key = IsAppForD12Student()   ? "LoginCookieCountD12Stu"
                    : IsAppForD12Teacher() ? "LoginCookieCountD12Tea"
                                           : "LoginCookieCountZuz";
  unsigned count = 0;
  return Zuz::CSC::GetCommonPairValue(key, count) ? count : kUsualCookieCount;
}

bool HoldsWholeLogin(const std::map<QString, QString>& cookies) {
  const auto has = [&](auto... names) { return (cookies.contains(names) && ...); };
  return has("luin", "lskey") || has("p_luin", "p_lskey") || has("uid_appid", "uid_type", "uid_uin", "uid_a2");
}

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUILoginWebController, IUILoginWebController);

void CUILoginWebController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  QWidget* window = GetZuzRootWindow();
  ZUZ_REQUIRE(GetZuzRootWindow());
  QWidget* ptrSwitchLoginTypeSelParent = nullptr;
  GetElementByNameFromWnd("SwitchLoginTypeSelParent", &ptrSwitchLoginTypeSelParent);
  if (IsForStudent() && ZUZ_CHECK_POINTER(ptrSwitchLoginTypeSelParent)) ptrSwitchLoginTypeSelParent->hide();

  listenSignal(window, "SwitchPhoneLoginBtn", &QAbstractButton::clicked, [this] {
    m_strLoginUrl = ServerValueOr(
        "LoginUrlForD12Tea_Phone",
        TutoringPage("/pc/signin_phone.html?loginMethod=phone&tabsShow=phone&hideTab=true&caseType=teacher#/"));
    InitWebLoginPage();
  });
  QAbstractButton* ptrSwitchZoqLoginBtn = nullptr;
  GetElementByNameFromWnd("SwitchZoqLoginBtn", &ptrSwitchZoqLoginBtn);
  if (ZUZ_CHECK_POINTER(ptrSwitchZoqLoginBtn)) {
    ptrSwitchZoqLoginBtn->setChecked(true);
    connect(ptrSwitchZoqLoginBtn, &QAbstractButton::clicked, this, [this] {
      InitZoqLoginUrl();
      InitWebLoginPage();
    });
  }
  InitZoqLoginUrl();
}

void CUILoginWebController::InitZoqLoginUrl() {
  m_strLoginUrl = ServerValueOr("LoginUrlForD12Tea_Zoq", IsForD12Class() ? TutoringLoginPage() : CourseLoginPage());
}

QString CUILoginWebController::ChoosePage() {
  if (!IsForD12Class()) {
    // The lite edition has a login window of its own.
    const bool expected = ZUZ_CHECK_AS(FaultCheck, !IsAppSubTypeForLite(), "0");
    return expected ? CourseLoginPage() : CoursePage("/teacher-client/phoneLogin.html?gray=1");
  }
  if (!IsAppForD12Teacher()) return ServerValueOr("LoginUrlForD12Stu", TutoringPage("/pc/signin_phone.html"));
  if (ZUZ_CHECK_POINTER(GetZuzRootWindow())) GetZuzRootWindow()->setWindowTitle("教师登录");
  return m_strLoginUrl;
}

void CUILoginWebController::InitWebLoginPage() {
  PutUrl(ChoosePage());
  if (!ZUZ_CHECK_POINTER(GetWebKitCtrl())) return;
  GetWebKitCtrl()->setContentsMargins(1, 0, 1, 0);
  GetWebKitCtrl()->show();
  connect(GetWebKitCtrl(), &CZuzCefWidget::Signal_OnRequestNewWindowLoadPage, this,
          &CUILoginWebController::OnPageAsksForWindow, Qt::UniqueConnection);
  InjectSoon();
  BaseLib::Base::SetTimer(this, m_pGetCookieTimer, kPollIntervalMs, [this] { TryGetCookie(); });
}

void CUILoginWebController::LoginZoqUserByUinAndPsw(QString uin, QString psw) {
  m_pairUinPsw = {std::move(uin), std::move(psw)};
  InitWebLoginPage();
}

bool CUILoginWebController::OnWebJsCall(const QString& name, const QString& args, QString& answer) {
  CUIZuzWebKitControllerBase::OnWebJsCall(name, args, answer);
  return true;
}

void CUILoginWebController::OnWebEvent(WebEvent, int) {
  TryGetCookie();
  InjectWebJs_CheckLongLoginState_HideOtherTab();
}

void CUILoginWebController::OnPageAsksForWindow() {
  InjectWebJs_CheckLongLoginState_HideOtherTab();
  InjectSoon();
}

void CUILoginWebController::InjectSoon() {
  PostDelayInMainThread(this, kInjectDelayMs, [this] { InjectWebJs_CheckLongLoginState_HideOtherTab(); });
}

void CUILoginWebController::InjectWebJs_CheckLongLoginState_HideOtherTab() {
  QFile script(":/module/loginwnd/WebLoginWin/trim_login_page.js");
  if (!ZUZ_CHECK_POINTER(GetWebKitCtrl()) || !ZUZ_CHECK(script.open(QIODevice::ReadOnly))) return;
  // As JSON, so that whatever the two texts hold stays data.
  Json::Value options;
  options["keepPhoneTab"] = QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
  options["uin"] = m_pairUinPsw.first.toStdString();
  options["password"] = m_pairUinPsw.second.toStdString();
  GetWebKitCtrl()->RunJavaScriptCode(script.readAll() + '(' + Zuz::WebKit::JsonText(options) + ");");
}

void CUILoginWebController::TryGetCookie() {
  auto* pLogin = TryFindController<ILoginCoreController>();
  ZUZ_REQUIRE(pLogin);
  if (!ZUZ_CHECK_POINTER(GetWebKitCtrl())) return;
  GetWebKitCtrl()->GetCookie(IsForD12Class() ? TutoringPage("/") : CoursePage("/"),
                             pLogin->GetAllWebLoginStateCookieKeys(), this, true);
}

bool CUILoginWebController::OnGetCookie(std::map<QString, QString> cookies) {
  std::erase_if(cookies, [](const auto& cookie) { return cookie.second.isEmpty(); });
  if (cookies.size() < NeededCookieCount()) return true;
  if (m_GetCookieStep == GetCookieStep_Wait) {
    PostDelayInMainThread(this, HoldsWholeLogin(cookies) ? kWaitWhenCompleteMs : kWaitForMoreMs, [this] {
      if (m_GetCookieStep == GetCookieStep_Wait) m_GetCookieStep = GetCookieStep_Login;
    });
  } else if (m_GetCookieStep == GetCookieStep_Login) {
    const QPointer alive(this);
    auto* login = TryFindController<ILoginCoreController>();
    if (login && login->OnWebUserLogin(cookies, {}, false) && alive) m_GetCookieStep = GetCookieStep_Done;
  }
  return true;
}
