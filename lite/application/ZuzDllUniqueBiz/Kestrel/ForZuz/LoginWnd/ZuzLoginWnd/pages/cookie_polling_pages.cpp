// Two pages make no call when the user has logged in. They only leave cookies, which the client looks for.

#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LoginWnd/ZuzLoginWnd/pages/login_page_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/login_pages.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kPollMs = 1000;

class CookiePollingPage : public CLoginPageControllerBase, public IZuzWebCookieCallback {
 public:
  void OnWebEvent(WebEvent event, int) override {
    if (event == WebEvent_NavigateComplete)
      BaseLib::Base::SetTimer(this, m_pollTimer, kPollMs, [this] { OnGetCookieTimer(); });
  }

  bool OnGetCookie(std::map<QString, QString> cookies) override {
    if (m_handedOver) return true;
    for (const auto& [name, value] : cookies) {
      ZUZ_INFO("{}: OnGetCookie：{}", m_login.name, name);
      if (!value.isEmpty()) m_cookies[name] = value;
    }
    m_handedOver =
        std::ranges::all_of(m_login.required, [this](const QString& name) { return m_cookies.contains(name); });
    if (!m_handedOver) return true;
    if (ITarnLoginCoreController* core = LoginCore()) (core->*m_login.handOver)(m_cookies, false);
    return true;
  }

 protected:
  struct Login {
    const char* name;
    const char* path;
    QStringList required;
    void (ITarnLoginCoreController::*handOver)(ITarnLoginCoreController::Cookies, bool);
  };

  CookiePollingPage(QWidget* host, QObject* parent, const Login& login)
      : CLoginPageControllerBase(host, parent, login.path, OnTimeOut::kWait), m_login(login) {}

 private:
  void OnGetCookieTimer() {
    if (m_handedOver) return BaseLib::Base::EraseTimer(m_pollTimer);
    auto* pLogin = TryFindController<ILoginCoreController>();
    ZUZ_REQUIRE(pLogin);
    ZUZ_REQUIRE(GetWebKitCtrl());
    // The user may have taken another page, whose cookies can have the same names.
    if (!GetWebKitCtrl()->isVisible()) return;
    GetWebKitCtrl()->GetCookie(Zuz::CourseSiteUrl(), pLogin->GetAllWebLoginStateCookieKeys(), this, true);
  }

  const Login m_login;
  QTimer* m_pollTimer = nullptr;
  bool m_handedOver = false;
  ITarnLoginCoreController::Cookies m_cookies;
};

}  // namespace

// The customer-service product's login.
class CUIPellorLoginWndController : public CookiePollingPage, public IUIPellorLoginWndController {
 public:
  CUIPellorLoginWndController(QWidget* host, QObject* parent)
      : CookiePollingPage(host, parent,
                          {"pellorLogin",
                           "/pellor/login.html",
                           {"p_skey", "p_uin", "uin", "skey"},
                           &ITarnLoginCoreController::OnPellorUserLogin}) {}
};

// The second messenger's QR code.
class CUITarnMrlLoginController : public CookiePollingPage, public IUITarnMrlLoginController {
 public:
  CUITarnMrlLoginController(QWidget* host, QObject* parent)
      : CookiePollingPage(host, parent,
                          {"MrlLogin",
                           "/teacher-client/mrlLogin.html",
                           {"uid_uin", "openid", "uid_appid", "uid_a2", "uid_type"},
                           &ITarnLoginCoreController::OnMrlUserLogin}) {}
};

ZUZ_REGISTER_CONTROLLER(CUIPellorLoginWndController, IUIPellorLoginWndController);
ZUZ_REGISTER_CONTROLLER(CUITarnMrlLoginController, IUITarnMrlLoginController);
