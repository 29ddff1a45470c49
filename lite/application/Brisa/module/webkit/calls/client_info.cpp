// What a page may ask about the client.

#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/application/Brisa/util/misc/theme.h"

using namespace Zuz::WebKit;

QString CUIZuzWebKitControllerBase::JsInvoke_IsClientInTestEvn() {
  auto* messaging = TryFindController<IJorumCoreController>();
  return JsResult(messaging && (messaging->IsInPARLOTestEvn() || messaging->IsInClientFakeTestEvn()) ? "1" : "0");
}

QString CUIZuzWebKitControllerBase::JsInvoke_GetClientData() { return JsResult(GetClientData()); }

QString CUIZuzWebKitControllerBase::JsInvoke_ZuzGetAppVersionNumber(const QString&) {
  return JsResult(QString::number(Zuz::Core::Ver_GetProtoVer()));
}

QString CUIZuzWebKitControllerBase::JsInvoke_GetAllThemeColors(const QString& param) {
  JS_PARSE(root, param, kStrictParse);
  JS_REQUIRE(root["callback"].isString(), "Error: 必须指定一个有效的callback参数!");
  const QString colours = Zuz::Theme::GetAllThemeColorsJsonStr();
  JS_REQUIRE(!colours.isEmpty(), "主题色为空");
  CallWebJs(StringOf(root["callback"]), {colours});
  return kJsSuccess;
}

QString CUIZuzWebKitControllerBase::JsInvoke_ZuzShouldShowSentraTips(const QString& param) {
  JS_PARSE(root, param, kLenientParse);
  JS_REQUIRE(!root["callback"].isNull(), "Error: 必须指定一个有效的callback参数!");
  const QString callback = StringOf(root["callback"]);
  JS_REQUIRE(!callback.isEmpty(), "Error: 必须指定一个string类型的callback参数!");
  CallWebJs(callback, {JsResult(Zuz::Misc::IsShowSentraInstallTips() && !Zuz::Misc::IsExistSentra() ? "1" : "0")});
  return kJsSuccess;
}

QString CUIZuzWebKitControllerBase::JsInvoke_ZuzGetVisitorId(const QString& param) {
  JS_PARSE(root, param, kLenientParse);
  JS_REQUIRE(root["callback"].isString(), "GetVisitorId no string callback param");
  CallWebJs(StringOf(root["callback"]), {Zuz::Core::GetVisitorID()});
  return kJsSuccess;
}

QString CUIZuzWebKitControllerBase::JsInvoke_ZuzIpadHelperIpadPush(const QString& param) {
  Evt_WebCallZuzIpadHelperIpadPush event;
  event.strParam = param;
  FireEvent(event);
  return JsResult(event.strResult);
}
