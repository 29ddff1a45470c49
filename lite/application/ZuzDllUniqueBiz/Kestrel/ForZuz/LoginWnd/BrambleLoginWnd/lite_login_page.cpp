#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/cmdline/third_party_school_cmd.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/core_events.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/application/Brisa/util/ui/loading.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LoginWnd/login_json.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/login_pages.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

using namespace Zuz;
using BaseLib::Base::PostDelayInMainThread;

namespace {

using Cookies = ILoginCoreController::LoginKeys;

constexpr size_t kFewestCookies = 4;
// The browser takes a while to store cookies.
constexpr int kShortCookieWaitMs = 200;
constexpr int kSchoolCookieWaitMs = 500;
constexpr int kSecondReadMs = 1000;
constexpr int kLongCookieWaitMs = 2000;
constexpr unsigned kWhite = 0xFFFFFFFF;

bool StartedBySchool() {
  const CThirdPartySchoolCmd* command = CThirdPartySchoolCmd::GetInstance();
  return command->IsSmartSchoolCmd() || command->IsRozarirUduvodudir();
}

size_t CookieThreshold() {
  QString configured;
  bool isNumber = false;
  CSC::GetCommonPairValue("LoginCookieCountZuz", configured);
  const unsigned count = configured.toUInt(&isNumber);
  return isNumber ? count : kFewestCookies;
}

bool HasLoginKey(const Cookies& cookies) {
  const auto has = [&](auto... names) { return (cookies.contains(names) && ...); };
  return has("luin", "lskey") || has("p_luin", "p_lskey") || has("uid_appid", "uid_type", "uid_uin", "uid_a2");
}

Cookies ReadReportedCookies(const Json::Value& reported, std::set<QString> names) {
  if (reported.isObject()) {
    for (const std::string& name : reported.getMemberNames()) {
      const bool isKnownCookie = !names.insert(QString::fromStdString(name)).second;
      ZUZ_CHECK(isKnownCookie);
    }
  }
  Cookies cookies;
  for (const QString& name : names) {
    const QString value = Login::CookieValue(reported, name).value_or(QString());
    if (!value.isEmpty() || name == "openid") cookies[name] = value;
  }
  return cookies;
}

}  // namespace

// The course site's quick login. A full set of cookies has to be seen twice, from the page's call or in the browser,
// before it is handed to the shared login controller.
class CUIBrambleLoginWebController : public CUIZuzWebKitControllerBase,
                                     public IUIBrambleLoginWebController,
                                     public IZuzWebCookieCallback {
 public:
  using CUIZuzWebKitControllerBase::CUIZuzWebKitControllerBase;

  using CUIZuzWebKitControllerBase::OnHostFrameWillFirstShow;
  void OnHostFrameWillFirstShow() override;
  bool OnWebJsCall(const QString& name, const QString& args, QString& answer) override;
  void OnWebEvent(WebEvent event, int value) override { ZUZ_INFO("OnWebEvent, evt:{}, err:{}", int{event}, value); }

  void InitWebLoginPage() override;
  void ReloadWebPage() override { ReloadPage(true); }
  bool OnGetCookie(Cookies cookies) override;

 private:
  enum GetCookieStep { GetCookieStep_Init, GetCookieStep_Login, GetCookieStep_Done };

  void PrepareWeb();
  bool HandleThirdPartySchoolCmd();
  QString OnLoginCall(const QString& args);
  std::set<QString> TryGetCookie();
  void OnWebLoginComplete(const Cookies& cookies);
  void OnLoginStepChange(const ILoginCoreController::Evt_OnLoginStepChange& event);

  GetCookieStep m_GetCookieStep = GetCookieStep_Init;
  QString m_displayName;
  int m_loadingCover = 0;
};

ZUZ_REGISTER_CONTROLLER(CUIBrambleLoginWebController, IUIBrambleLoginWebController);

void CUIBrambleLoginWebController::OnHostFrameWillFirstShow() {
  Listen(&CUIBrambleLoginWebController::OnLoginStepChange);
  Listen<Core::Event::Evt_SetUrlSchemes>([this] { PrepareWeb(); });
  PrepareWeb();
}

void CUIBrambleLoginWebController::PrepareWeb() {
  if (!HandleThirdPartySchoolCmd()) {
    PostDelayInMainThread(this, kLongCookieWaitMs, [this] {
      HandleThirdPartySchoolCmd();
      InitWebLoginPage();
    });
  } else if (StartedBySchool()) {
    PostDelayInMainThread(this, kSchoolCookieWaitMs, [this] { InitWebLoginPage(); });
  } else {
    InitWebLoginPage();
  }
}

bool CUIBrambleLoginWebController::HandleThirdPartySchoolCmd() {
  if (!StartedBySchool()) {
    ZUZ_INFO("当前用户不是开放大学或者智慧校园用户");
    return true;
  }
  if (!GetWebKitCtrl()) PutUrl("about:blank");
  if (!GetWebKitCtrl()) {
    ZUZ_ERROR("居然没有webkit");
    return false;
  }
  if (BaseLib::Base::IsCurPlatformType_Mac()) {
    PostDelayInMainThread(this, kLongCookieWaitMs, [this] {
      if (ZUZ_CHECK_POINTER(GetWebKitCtrl())) GetWebKitCtrl()->ReloadIgnoreCache();
    });
  }
  return CThirdPartySchoolCmd::GetInstance()->SetCookie(GetWebKitCtrl(), CourseSiteUrl(), '.' + Core::GetDomainString(),
                                                        "/");
}

void CUIBrambleLoginWebController::InitWebLoginPage() {
  ZUZ_REQUIRE(Core::IsAppSubTypeForLite());
  const QString query = Misc::IsAppStartFromVykZuzPlatform() ? "?vykeduplatform=1" : "";
  PutUrl(CourseSiteUrl("/teacher-client/speedlogin.html" + query));
  ZUZ_REQUIRE(GetWebKitCtrl());
  GetWebKitCtrl()->setContentsMargins(1, 0, 1, 0);
  GetWebKitCtrl()->show();
}

bool CUIBrambleLoginWebController::OnWebJsCall(const QString& name, const QString& args, QString& answer) {
  if (name != "ZuzOnLoginComplete") return CUIZuzWebKitControllerBase::OnWebJsCall(name, args, answer);
  ZUZ_INFO("OnWebJsCall {}", name);
  answer = OnLoginCall(args);
  return true;
}

QString CUIBrambleLoginWebController::OnLoginCall(const QString& args) {
  const std::set<QString> names = TryGetCookie();
  PostDelayInMainThread(this, kSecondReadMs, [this] { TryGetCookie(); });

  const auto root = ParseJsonText(args);
  if (!root) return Login::UnparsableReply();
  m_displayName = JsonTextMember(*root, "name").value_or(QString());
  const auto reported = ParseJsonText(JsonTextMember(*root, "cookie").value_or(QString()));
  const Cookies cookies = ReadReportedCookies(reported.value_or(Json::Value()), names);
  if (cookies.size() >= kFewestCookies) OnGetCookie(cookies);
  return WebKit::kJsSuccess;
}

std::set<QString> CUIBrambleLoginWebController::TryGetCookie() {
  if (m_GetCookieStep == GetCookieStep_Done) return {};
  ZUZ_INFO("TryGetCookie");
  auto* pLogin = TryFindController<ILoginCoreController>();
  ZUZ_REQUIRE(pLogin, {});
  const std::set<QString> names = pLogin->GetAllWebLoginStateCookieKeys();
  if (ZUZ_CHECK_POINTER(GetWebKitCtrl())) GetWebKitCtrl()->GetCookie(CourseSiteUrl(), names, this, true);
  return names;
}

bool CUIBrambleLoginWebController::OnGetCookie(Cookies cookies) {
  ZUZ_INFO("OnGetCookie:cookie count={}", cookies.size());
  std::erase_if(cookies, [](const auto& cookie) { return cookie.second.isEmpty(); });
  if (cookies.size() < CookieThreshold()) return true;

  if (m_GetCookieStep == GetCookieStep_Login) {
    OnWebLoginComplete(cookies);
  } else if (m_GetCookieStep == GetCookieStep_Init) {
    PostDelayInMainThread(this, HasLoginKey(cookies) ? kShortCookieWaitMs : kLongCookieWaitMs, [this] {
      // Another of these may have finished the login meanwhile.
      if (m_GetCookieStep == GetCookieStep_Init) m_GetCookieStep = GetCookieStep_Login;
      TryGetCookie();
    });
  }
  return true;
}

void CUIBrambleLoginWebController::OnWebLoginComplete(const Cookies& cookies) {
  auto* login = FindController<ILoginCoreController>();
  if (!login) return;
  Json::Value userInfo;
  userInfo["result"]["nick_name"] = m_displayName.toStdString();
  m_GetCookieStep = GetCookieStep_Done;
  login->OnPhoneUserLogin(cookies, WebKit::JsonText(userInfo));
}

void CUIBrambleLoginWebController::OnLoginStepChange(const ILoginCoreController::Evt_OnLoginStepChange& event) {
  using namespace UIUtil::LoadingWnd;
  switch (event.nCurStep) {
    case ILoginCoreController::STEP_2_SKey_Complete:
      ZUZ_REQUIRE(GetHostControl());
      GetHostControl()->hide();
      m_loadingCover = ShowLoadingWnd(GetHostControl()->parentWidget(), "请稍候...", kWhite, false);
      return;
    case ILoginCoreController::STEP_3_ParloSign_Complete:
      return SetLoadingText(m_loadingCover, "登录中..");
    case ILoginCoreController::STEP_4_Parlo_Logining:
      return SetLoadingText(m_loadingCover, "登录中...");
    case ILoginCoreController::STEP_5_All_Complete:
      return HideLoadingWnd(std::exchange(m_loadingCover, 0));
  }
}
