#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LoginWnd/ZuzLoginWnd/pages/login_page_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LoginWnd/login_json.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/login_pages.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr const char* kFields[] = {
    "uid_uin",  "p_uin", "p_luin", "uin", "uid_a2", "uid_type", "uid_origin_uid_type", "uid_origin_auth_type",
    "uid_appid"};
constexpr int kFewestFields = 3;

}  // namespace

class CUITarnPhoneLoginController : public CLoginPageControllerBase, public IUITarnPhoneLoginController {
 public:
  CUITarnPhoneLoginController(QWidget* host, QObject* parent)
      : CLoginPageControllerBase(host, parent, "/teacher-client/phoneLogin.html?gray=1", OnTimeOut::kReload) {}

  bool OnWebJsCall(const QString& name, const QString& args, QString& answer) override {
    if (name == "ZuzOnLoginComplete") {
      answer = OnWebLoginComplete(args);
    } else if (name == kStrJSFuncZuzGoBackMainLoginWnd) {
      GoBackToMainLogin();
    } else {
      return CLoginPageControllerBase::OnWebJsCall(name, args, answer);
    }
    return true;
  }

 private:
  QString OnWebLoginComplete(const QString& args) {
    const auto root = Zuz::ParseJsonText(args);
    if (!root) return Zuz::Login::UnparsableReply();
    ITarnLoginCoreController::Cookies fields;
    for (const char* name : kFields) {
      const auto value = Zuz::Login::CookieValue(*root, name);
      if (ZUZ_CHECK(value) && !value->isEmpty()) fields[name] = *value;
    }
    if (fields.size() >= kFewestFields) {
      ZUZ_INFO("phoneLogin: OnGetCookie：{}", fields.keys().join(' '));
      m_cookies.insert(fields);
      if (auto* login = LoginCore()) login->OnPhoneUserLogin(m_cookies, false);
    }
    return Zuz::WebKit::kJsSuccess;
  }

  ITarnLoginCoreController::Cookies m_cookies;  // Of all calls so far.
};

ZUZ_REGISTER_CONTROLLER(CUITarnPhoneLoginController, IUITarnPhoneLoginController);
