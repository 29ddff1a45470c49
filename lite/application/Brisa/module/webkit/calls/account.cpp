// Page calls about the user's login and account.

#include "lite/application/Brisa/interfaces/course_list_window.h"
#include "lite/application/Brisa/interfaces/tarn_login.h"
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/misc/temp_chat.h"
#include "lite/application/Brisa/util/misc/text.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/edudebug/debug.h"

using namespace Zuz::WebKit;

namespace {

constexpr int kSetSwitchOperation = 1;
// Whether the user may switch agencies. One page sets it and others ask.
std::optional<bool> s_WebCanShowSwitch;

}  // namespace

QString CUIZuzWebKitControllerBase::JsInvoke_UpdateSKeyCookie() {
  UpdateSKeyCookie();
  return kJsSuccess;
}

QString CUIZuzWebKitControllerBase::JsInvoke_UpdateSKeyCookie(const QString& param) {
  auto* login = TryFindController<ILoginCoreController>();
  if (!login) return JsError("not found login core controller");
  login->RequestReStartWhenNeedUpdateInPellorOrMurmelAccount();
  JS_PARSE(root, param);
  using Zuz::Misc::GetStringFromJson;
  CookieUpdate update = DefaultCookieUpdate();
  GetStringFromJson(root, "urlForSkey", update.urlForSkey);
  GetStringFromJson(root, "domainForSkey", update.domainForSkey);
  GetStringFromJson(root, "urlForOthers", update.urlForOthers);
  GetStringFromJson(root, "domainForOthers", update.domainForOthers);
  GetStringFromJson(root, "callback", update.callback);
  RunCookieUpdate(update, StringOf(root["currentKeyInvalid"]) == "1");
  return kJsSuccess;
}

void CUIZuzWebKitControllerBase::Native_GetLoginStateUrlFor302(const QString& url, const QString& callback) {
  auto* pLogin = TryFindController<ILoginCoreController>();
  ZUZ_REQUIRE(pLogin);
  const auto answer = [this, callback](bool, const QString& withLogin) { CallWebJs(callback, {withLogin}); };
  pLogin->GetLoginStatuUrlTo302ForOpenBrowser(this, url, {this, answer});
}

QString CUIZuzWebKitControllerBase::jsInvokeStartZoqTempChat(const QString& param) {
  JS_PARSE(root, param);
  JS_REQUIRE(root.isMember("chatid"), "Error: 必须指定一个有效的uin参数!");
  JS_REQUIRE(root["chatid"].isString(), "Error: 必须指定一个string类型的uin参数!");
  JS_REQUIRE(!root["chatid"].asString().empty(), "Error: 必须指定一个不为空串的string类型的uin参数!");
  const quint64 u64Uin = StringOf(root["chatid"]).toULongLong();
  if (u64Uin == 0) return JsError("invalid param. a valid uin is expected!");
  JS_REQUIRE(u64Uin != Zuz::Core::GetSelfTinyID(), "不能对自己的账号进行临时对话");
  const bool isMessengerNumber = u64Uin <= std::numeric_limits<quint32>::max();
  if (!isMessengerNumber) return JsResult("1");
  Zuz::Misc::StartPCZoqTempChatSession(this, u64Uin, 0);
  return kJsSuccess;
}

QString CUIZuzWebKitControllerBase::JsInvoke_ZuzNotifyUserNickNameChagen(const QString& param) {
  JS_PARSE(root, param, kLenientParse);
  JS_REQUIRE(root["userName"].isString(), "Error: 必须指定一个有效的userName参数!");
  Zuz::Core::SetSelfNickName(StringOf(root["userName"]));
  return kJsSuccess;
}

QString CUIZuzWebKitControllerBase::JsInvoke_ZuzNotifyUserRealNameVerifyStateChange(const QString& param) {
  JS_PARSE(root, param, kLenientParse);
  JS_REQUIRE(root["isVerified"].isBool(), "Error: 必须指定一个有效的isVerified参数!");
  if (auto* courseList = FindController<IUICourseListWndController>())
    courseList->UpdateUserRealNameVerifyState_ForBramble(root["isVerified"].asBool());
  return kJsSuccess;
}

QString CUIZuzWebKitControllerBase::JsInvoke_ZuzShowOrHideCourseListWndMenuRedpoint(const QString& param) {
  JS_PARSE(root, param, kLenientParse);
  JS_REQUIRE(root["menuName"].isString(), "Error: 必须指定一个有效的menuName参数!");
  JS_REQUIRE(root["showRedPoint"].isBool(), "Error: showRedPoint必须是bool!");
  auto* courseList = FindController<IUICourseListWndController>();
  if (courseList && ZUZ_CHECK(root["menuName"] == "userInfo")) {
    courseList->ShowOrHideRedPoint_ForBramble(IUICourseListWndController::kRedPointUserInfo,
                                              root["showRedPoint"].asBool());
  }
  return kJsSuccess;
}

QString CUIZuzWebKitControllerBase::JsInvoke_ZuzOnSwitchAccountEnd(const QString& param) {
  JS_PARSE(root, param, kLenientParse);
  JS_REQUIRE(root["retcode"].isInt(), "Error: 必须指定一个有效的retcode参数!");
  if (const int retcode = root["retcode"].asInt(); retcode != 0) {
    Zuz::UIUtil::ShowToast(root["tips"].isString() ? '(' + StringOf(root["tips"]) + ')'
                                                   : zuzSprintfSafeFmt("切换账号失败 {}", retcode));
    return kJsSuccess;
  }
  const Json::Value& account = root["accountinfo"];
  JS_REQUIRE(account.isObject(), "Error: 必须指定一个有效的accountinfo参数!");
  const std::optional<int> uidType = IntOf(account["chooseUidType"]);
  if (!HasText(account, "chooseAccountId") || !account.isMember("chooseUidType") || !uidType) {
    Zuz::UIUtil::ShowToast("切换账号失败");
    return JsError("Error: 必须指定有效的chooseAccountId和chooseUidType参数!");
  }
  auto* login = Zuz::Core::FindGlobalController<ITarnLoginCoreController>();
  JS_REQUIRE(login, "switch account but login module not right");
  login->SwitchAccountForBindMultipleAccounts(TextOrEmpty(account["chooseAccountId"]).toLongLong(), *uidType);
  return kJsSuccess;
}

QString CUIZuzWebKitControllerBase::JsInvoke_ZuzShowAgencySwitchModal(const QString& param) {
  JS_PARSE(root, param, kLenientParse);
  JS_REQUIRE(root["operation"].isInt() && root["callback"].isString(),
             "ZuzShowAgencySwitchModal operation param error");
  if (root["operation"].asInt() == kSetSwitchOperation) {
    JS_REQUIRE(root["data"].isBool(), "ZuzShowAgencySwitchModal data param error");
    s_WebCanShowSwitch = root["data"].asBool();
  } else if (const QString callback = StringOf(root["callback"]); !callback.isEmpty()) {
    CallWebJs(callback, {s_WebCanShowSwitch ? QString::number(*s_WebCanShowSwitch) : QString()});
  }
  return kJsSuccess;
}
