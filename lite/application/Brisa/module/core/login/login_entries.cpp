#include "lite/application/Brisa/module/core/login/login_core_controller.h"

#include "lite/application/Brisa/module/core/json_reply.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/data_folders.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/convert.h"

namespace {

namespace Core = Zuz::Core;
namespace JsonReply = Zuz::JsonReply;
using Util::Convert::StringToUnsignedInt64W;

QString AlreadyLoggedInText() { return CLoginCoreController::tr("当前账号已经登录，不能重复登录(042-107.4)"); }

ILoginCoreController::LoginAccountType TypeOfWebLogin(bool hasWebKey, quint64 uin) {
  if (hasWebKey) return ILoginCoreController::ZoqLogin;
  if (Core::IsAppForD12()) return ILoginCoreController::PhoneLogin;
  const bool isLongId = uin > std::numeric_limits<quint32>::max();
  return ZUZ_ASSERT(isLongId) ? ILoginCoreController::MrlLogin : ILoginCoreController::ZoqLogin;
}

}  // namespace

bool CLoginCoreController::Login(const QStringList& credentials) {
  return credentials.size() >= 2 && LoginUser(credentials[0], credentials[1], false);
}

bool CLoginCoreController::LoginUser(const QString& account, const QString&, bool) {
  ZUZ_ASSERT_MAIN_THREAD();
  m_LoginType = ZoqLogin;
  if (RefuseIfLoggedIn(account)) return false;
  m_accountLoginCounter.Start();
  m_currentLoginStep = STEP_1_Logining;
  return true;
}

bool CLoginCoreController::FastLoginUser(const QString& account) {
  m_LoginType = ZoqLogin;
  ZUZ_REQUIRE(!account.isEmpty(), false);
  if (IsAccountLoggedIn(account)) return false;
  m_accountLoginCounter.Start();
  return true;
}

void CLoginCoreController::InitSSOLoginCallback(SSOLoginCallbackWarper* callback) {
  ZUZ_ASSERT(callback == nullptr);
  ZUZ_ASSERT_MAIN_THREAD();
}

void CLoginCoreController::SSORequestSwitchToUser(const QString& account) {
  ZUZ_REQUIRE(!account.isEmpty());
  ZUZ_ASSERT_MAIN_THREAD();
}

void CLoginCoreController::ClearRememberPsw(const QString&) { ZUZ_ASSERT_MAIN_THREAD(); }

void CLoginCoreController::OnMrlUserLogin(const LoginKeys& keys, const QString& userInfo) {
  m_LoginType = MrlLogin;
  StringToUnsignedInt64W(LoginKey(keys, "uid_uin"), m_CurrentUin);
  SaveLoginKeysInfo(userInfo, keys);
  AdoptKeys(keys);
  ReadUserInfo(userInfo, "Murmel登录");
  GoToStep(STEP_2_SKey_Complete);
}

void CLoginCoreController::OnPhoneUserLogin(const LoginKeys& keys, const QString& userInfo) {
  if (m_currentLoginStep == STEP_3_ParloSign_Fetching)
    return ZUZ_INFO("STEP_3_ParloSign_Fetching == m_currentLoginStep return.");
  ZUZ_INFO("OnPhoneUserLogin,currentUin={}", m_CurrentUin);
  m_LoginType = PhoneLogin;
  StringToUnsignedInt64W(LoginKey(keys, "uid_uin"), m_CurrentUin);
  Core::GetMyAppDataDir();
  if (!BaseLib::Base::IsCurPlatformType_Mac() && IsAccountLoggedIn(Account())) {
    Zuz::UIUtil::ShowMsgBoxAsync(qobject_cast<QWidget*>(GetContextMainWndObj()), AlreadyLoggedInText(), tr("提示"));
    return Core::RestartApp();
  }
  AdoptKeys(keys);
  ReadUserInfo(userInfo, "手机登录");
  SaveLoginKeysInfo(userInfo, keys);
  GoToStep(STEP_2_SKey_Complete);
}

void CLoginCoreController::OnTarnUserLogin(LoginAccountType type, const LoginKeys& keys, const QString& userInfo,
                                           bool direct) {
  m_LoginType = type;
  if (keys.contains("uid_uin")) {
    m_CurrentUin = keys.at("uid_uin").toULongLong();
  } else {
    ZUZ_ERROR("课堂登录没拿到uin，太恐怖了");
  }
  ZUZ_REQUIRE(m_CurrentUin != 0);
  Core::GetMyAppDataDir();
  if (RefuseIfLoggedIn(Account())) return Core::ExitApp();

  AdoptKeys(keys);
  FetchSelfUserInfo();
  if (type != TarnSSOLogin && !direct) {
    AskToRemember(tr("是否记住登录状态，接下来一段时间内可以快速登录课堂?"),
                  [this, userInfo] { SaveLoginKeysInfo(userInfo, m_skeyCookies); });
  }
  GoToStep(STEP_2_SKey_Complete);
}

bool CLoginCoreController::OnWebUserLogin(const LoginKeys& cookies, const QString& userInfo, bool direct) {
  if (m_currentLoginStep > STEP_1_Logining) return false;
  LoginKeys keys = cookies;
  std::erase_if(keys, [](const auto& cookie) { return cookie.second.isEmpty(); });
  ZUZ_REQUIRE(IdentifyWebUser(keys, userInfo), false);
  if (RefuseIfLoggedIn(Account())) {
    Core::RestartApp();
    return false;
  }

  m_LoginType = TypeOfWebLogin(HasWebKey(keys), m_CurrentUin);
  AdoptKeys(keys);
  if (!direct) {
    AskToRemember(tr("是否记住登录状态，接下来一段时间内可以快速登录?"),
                  [this, userInfo, keys] { SaveLoginKeysInfo(userInfo, keys); });
  }
  GoToStep(STEP_2_SKey_Complete);
  for (const auto& [name, value] : keys) ZUZ_INFO("{}", name);
  return true;
}

bool CLoginCoreController::IdentifyWebUser(const LoginKeys& cookies, const QString& userInfo) {
  if (const Json::Value document = JsonReply::Parse(userInfo); !document.isNull()) {
    const Json::Value& user = JsonReply::ResultOf(document);
    m_strNickName = JsonReply::Text(user, "nick_name");
    m_strFaceUrl = JsonReply::Text(user, "face_url");
    m_CurrentUin = JsonReply::Id(user, "uid");
    return m_CurrentUin != 0;
  }
  constexpr std::array kIdCookies = {"p_uin", "p_luin", "luin"};
  const auto name = std::ranges::find_if(kIdCookies, [&](const char* cookie) { return cookies.contains(cookie); });
  m_CurrentUin = UinOfCookie(LoginKey(cookies, HasWebKey(cookies) && name != kIdCookies.end() ? *name : "uid_uin"));
  return m_CurrentUin != 0;
}

bool CLoginCoreController::TryDirectLoginUser(quint64 uin) {
  if (RefuseIfLoggedIn(QString::number(uin))) return false;
  const std::optional<StoredLogin> stored = LoadLoginKeysInfo();
  if (!stored) return false;
  if (stored->uin != uin) {
    ClearSavedLoginKeysInfo();
    ZUZ_INFO("[login] 自动登录 uid 对不上{}-{}", uin, stored->uin);
    return false;
  }

  ZUZ_INFO("[login] 自动登录 uid 对上了 尝试自动登录");
  if (Core::IsAppForZuz() && !Core::IsAppSubTypeForLite()) {
    OnTarnUserLogin(TarnLogin, stored->keys, stored->extraInfo, true);
  } else if (stored->type == PhoneLogin) {
    OnPhoneUserLogin(stored->keys, stored->extraInfo);
  } else if (stored->type == ZoqLogin) {
    OnWebUserLogin(stored->keys, stored->extraInfo, true);
  } else {
    OnMrlUserLogin(stored->keys, stored->extraInfo);
  }
  return true;
}

bool CLoginCoreController::RefuseIfLoggedIn(const QString& account) {
  if (!IsAccountLoggedIn(account)) return false;
  Zuz::UIUtil::ShowToast(AlreadyLoggedInText());
  return true;
}

void CLoginCoreController::AdoptKeys(const LoginKeys& keys) {
  m_skeyCookies["pc_client_ver"] = QString::number(Core::Ver_GetProtoVer());
  m_skeyCookies["osversion"] = Zuz::Misc::GetWinVersion();
  for (const auto& [name, value] : keys) m_skeyCookies[name] = value;
}

void CLoginCoreController::ReadUserInfo(const QString& userInfo, const QString& fallbackName) {
  const Json::Value document = JsonReply::Parse(userInfo);
  if (document.isNull()) {
    m_strNickName = fallbackName;
    return;
  }
  const Json::Value& user = JsonReply::ResultOf(document);
  m_strNickName = JsonReply::Text(user, IsForD12Class() ? "nickname" : "nick_name");
  m_strFaceUrl = JsonReply::Text(user, IsForD12Class() ? "headimgurl" : "face_url");
}

// The login does not wait for the answer.
void CLoginCoreController::AskToRemember(const QString& question, std::function<void()> save) {
  const auto onAnswer = [save = std::move(save)](CZuzMsgBoxWidget::ZuzMsgBoxID answer) {
    if (answer == CZuzMsgBoxWidget::ZuzMsgBox_IDYES) save();
  };
  Zuz::UIUtil::ShowMsgBoxAsync(nullptr, question, tr("提示"), CZuzMsgBoxWidget::ZuzMsgBox_MB_YESNO, {this, onAnswer});
}
