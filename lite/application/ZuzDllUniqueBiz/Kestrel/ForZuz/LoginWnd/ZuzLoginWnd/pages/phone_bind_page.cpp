#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LoginWnd/ZuzLoginWnd/pages/login_page_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LoginWnd/login_json.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/login_pages.h"
#include "lite/framework/edubase/edudebug/debug.h"

using namespace Zuz;
using namespace Zuz::WebKit;
using platform::JsonMember;

namespace {

constexpr char KStrJsFunZuzOnBindComplete[] = "ZuzOnBindComplete";
// After these errors the user may try again.
constexpr int kFirstRetryableError = 26900001;
constexpr int kLastRetryableError = 26999998;

}  // namespace

// Shown in the middle of a login whose account has no phone number yet.
class CUITarnPhoneBindLoginWndController : public CLoginPageControllerBase, public IUITarnPhoneBindLoginWndController {
 public:
  CUITarnPhoneBindLoginWndController(QWidget* host, QObject* parent)
      : CLoginPageControllerBase(host, parent, "/teacher-client/phoneBind.html", OnTimeOut::kWait) {}

  bool OnWebJsCall(const QString& name, const QString& args, QString& answer) override {
    if (name != KStrJsFunZuzOnBindComplete) return CLoginPageControllerBase::OnWebJsCall(name, args, answer);
    answer = OnBindComplete(args);
    return true;
  }

 private:
  QString OnBindComplete(const QString& args);
  QString LogInAs(const Json::Value& account, ITarnLoginCoreController& core);
};

ZUZ_REGISTER_CONTROLLER(CUITarnPhoneBindLoginWndController, IUITarnPhoneBindLoginWndController);

QString CUITarnPhoneBindLoginWndController::OnBindComplete(const QString& args) {
  ITarnLoginCoreController* core = LoginCore();
  if (!core) return JsError("can't find login module");
  const Json::Value root = ParseJsonText(args).value_or(Json::Value());
  const auto code = platform::JsonGet<int>(root, "retcode");
  if (!code) return JsError("can't parse param");

  if (*code >= kFirstRetryableError && *code <= kLastRetryableError) {
    UIUtil::ShowToast(JsonTextMember(root, "tips").value_or("绑定失败，请稍后重试。"));
    ReloadPage(true);
    return kJsSuccess;
  }
  if (*code != 0) {
    core->OnTarnBindPhoneResult(false, {});
    return kJsSuccess;
  }

  if (!root["accountinfo"].isObject()) return JsError("can't parse param");
  const Json::Value& accounts = root["accountinfo"]["bind_accounts"];
  if (!accounts.isArray()) return JsError("bind_accounts param error");
  for (const Json::Value& account : accounts) {
    if (JsonMember(account, "is_default_asset") == true) return LogInAs(account, *core);
  }
  core->OnTarnBindPhoneResult(false, {});
  return JsError("no default asset account!!!");
}

QString CUITarnPhoneBindLoginWndController::LogInAs(const Json::Value& account, ITarnLoginCoreController& core) {
  ITarnLoginCoreController::BindInfo info{
      StringOf(account["uid"]), {}, StringOf(account["nickname"]), StringOf(account["head_img_url"])};
  if (info.uid.isEmpty()) {
    ZUZ_ERROR("[login] 手机号绑定但未传回uid参数，恐怖，提示失败重来吧");
    if (auto* login = FindController<ILoginCoreController>())
      login->OnLoginFailed_AndRestartAppOrClearLoginState("绑定手机号失败（默认账户没有账号信息），请重新登录");
    return JsError("no uin !!!");
  }
  if (account["uid_type"].isInt()) {
    info.uid_type = QString::number(account["uid_type"].asInt());
  } else {
    ZUZ_WARN("[login] 手机号绑定但未传回参数uid_type");
  }
  core.OnTarnBindPhoneResult(true, info);
  return kJsSuccess;
}
