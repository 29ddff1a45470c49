/*
 * Hosts the single sign-on page in the login window and handles one script call itself, the one
 * that returns the user to the main login. Timeouts and the page's other calls are left to the
 * shared login page base.
 */
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LoginWnd/ZuzLoginWnd/pages/login_page_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/login_pages.h"

// For the partner university's students. Its portal ends the sign-on by starting the client with their tickets.
class CUISSOLoginForCorvaleWndController : public CLoginPageControllerBase, public IUISSOLoginForCorvaleWndController {
 public:
  CUISSOLoginForCorvaleWndController(QWidget* host, QObject* parent)
      : CLoginPageControllerBase(host, parent, "/teacher-client/studentSSOLogin.html", OnTimeOut::kWait) {}

  bool OnWebJsCall(const QString& name, const QString& args, QString& answer) override {
    // Any other name goes to the base with the same `answer`, so this page adds one call and
    // replaces none.
    if (name != kStrJSFuncZuzGoBackMainLoginWnd) return CLoginPageControllerBase::OnWebJsCall(name, args, answer);
    GoBackToMainLogin();
    answer = Zuz::WebKit::kJsSuccess;
    return true;
  }
};

ZUZ_REGISTER_CONTROLLER(CUISSOLoginForCorvaleWndController, IUISSOLoginForCorvaleWndController);
