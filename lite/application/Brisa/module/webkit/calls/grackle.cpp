// "CallGrackleApi", whose parameter names one of a family of functions.

#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/net/hex_escape.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

using namespace Zuz::WebKit;

namespace {

// The page gets its answer first.
constexpr int kCloseDelayMs = 100;

QString ObjectResult(const char* key, Json::Value value) {
  Json::Value object;
  object[key] = std::move(value);
  return JsResult(JsonText(object));
}

QString GetSKey() {
  auto* pSSO = Zuz::Core::FindGlobalController<ILoginCoreController>();
  JS_REQUIRE(pSSO, "find controller in context failed.");
  ILoginCoreController::LoginKeys keys = pSSO->GetWebSKey(false);
  Json::Value result;
  result["sKey"] = keys["skey"].toStdString();
  result["uid_a2"] = keys["uid_a2"].toStdString();
  return JsResult(JsonText(result));
}

QString CloseWindow(CUIZuzWebKitControllerBase* host) {
  BaseLib::Base::PostDelayInMainThread(host, kCloseDelayMs, [host] {
    if (QWidget* window = host->GetHostControlRootWnd(); ZUZ_CHECK_POINTER(window)) window->deleteLater();
  });
  return kJsSuccess;
}

}  // namespace

QString ZuzWebKitBaseJsHandler::CallGrackleApi(const QString& param) {
  JS_REQUIRE(!Zuz::Core::IsExitingApp(), "app exit");
  JS_PARSE(root, param, {.malformed = ParseMessages{}.null});
  JS_REQUIRE(root["functionName"].isNull() == false, "必须指定一个有效的functionName参数!");
  JS_REQUIRE(root["functionName"].isString(), "必须指定一个类型为string的functionName参数!");
  const std::string strfunName = root["functionName"].asString();
  JS_REQUIRE(!strfunName.empty(), "必须指定一个不为空串的functionName参数!");

  if (strfunName == "IM.GetClientKey" || strfunName == "IM.UpdateSkey") return JsError("接口已弃用");
  if (strfunName == "IM.GetSKey") return GetSKey();
  if (strfunName == "IM.GetVersion") return ObjectResult("version", Zuz::Core::Ver_GetProtoVer());
  if (strfunName == "Contact.GetSelfUin") return JsResult(QString::number(Zuz::Core::GetSelfTinyID()));
  if (strfunName == "Contact.GetNickName")
    return ObjectResult("nickName", Zuz::Escape::EscapeStringToHex(Zuz::Core::GetSelfNickName().toStdString()));
  if (strfunName == "Misc.OpenUrlInIM") return m_pHost->JsInvoke_OpenUrl(param);
  if (strfunName == "Window.Close" || strfunName == "Window.Destroy") return CloseWindow(m_pHost);
  return CUIZuzWebKitControllerBase::returnNoInterface(QString::fromStdString(strfunName));
}
