#include "lite/application/Brisa/module/core/login/login_core_controller.h"

#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/cmdline/instance_table.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/net/browser_request.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/convert.h"
#include "lite/framework/edubase/edugrackleadaptor/process.h"
#include "lite/framework/edubase/platform/login_keys.h"
#include "lite/framework/edubase/platform/url_secrets.h"
#include "platform/base/json.h"
#include "platform/system/settings.h"

namespace {

constexpr int kStartUpLoginDelayMs = 500;

}  // namespace

ZUZ_REGISTER_CORE_CONTROLLER(CLoginCoreController, ILoginCoreController);

CLoginCoreController::CLoginCoreController()
    : m_strParloSig(platform::system::SettingString("messenger_default_signature", "qomab")) {
  m_loginCounter.Start();
}

void CLoginCoreController::OnInitController() {
  using namespace BaseLib::PlatformUtil;
  Listen(&CLoginCoreController::OnParloLogin);
  Listen(&CLoginCoreController::OnTinyEvent);
  Listen(&CLoginCoreController::OnSSOKickOff);
  Listen<IInitTinyChannelCoreController::Evt_TinyTickedOff>(
      [this] { OnKickOff(tr("您的账号在其他地方登录（tiny）, 您已被强迫下线")); });

  const QString command = ZuzGetCommandLine();
  ZUZ_INFO("[pid]::{} [cmd]::{} ", QCoreApplication::applicationPid(), MaskLoginKeys(MaskUrlSecrets(command)));
  m_bRestartFromLastClass = command.contains("reStartFromLastClass=1");

  BaseLib::Base::PostDelayInMainThread(this, kStartUpLoginDelayMs, [this] {
    // The full course edition leaves this to its login window.
    if (m_currentLoginStep != STEP_0_NotStart || (Zuz::Core::IsAppForZuz() && !Zuz::Core::IsAppSubTypeForLite()))
      return;
    if (const quint64 uin = Zuz::VykZuzProto::GetPendingLoginUin()) TryDirectLoginUser(uin);
  });
}

// Nothing unless the record is still usable.
std::optional<StoredLogin> CLoginCoreController::LoadLoginKeysInfo() {
  std::optional<StoredLogin> stored = StoredLogin::Load();
  if (!stored) return std::nullopt;
  m_LoginType = stored->type;
  return stored->IsUsable() ? stored : std::nullopt;
}

quint64 CLoginCoreController::CanDirectLoginLastUser() {
  const quint64 uin = StoredLogin::LastAccount();
  return uin != 0 && LoadLoginKeysInfo() ? uin : 0;
}

void CLoginCoreController::SaveLoginKeysInfo(const QString& extraInfo, const LoginKeys& keys) {
  constexpr std::array kIdKeys = {"uid", "uid_uin", "uin", "p_luin"};
  const auto name = std::ranges::find_if(kIdKeys, [&](const char* key) { return keys.contains(key); });
  const quint64 uin = name == kIdKeys.end() ? 0 : UinOfCookie(keys.at(*name));
  if (!ZUZ_CHECK(uin != 0)) return;
  m_CurrentUin = uin;
  StoredLogin{.uin = uin, .extraInfo = extraInfo, .type = m_LoginType, .keys = keys}.Save();
}

void CLoginCoreController::ClearSavedLoginKeysInfo() {
  ZUZ_INFO("清理记住的登录态");
  StoredLogin::Clear();
}

bool CLoginCoreController::HasWebKey(const LoginKeys& keys) {
  return keys.contains("skey") || keys.contains("p_skey") || keys.contains("p_lskey");
}

ILoginCoreController::LoginKeys CLoginCoreController::GetWebSKey(bool) {
  if (m_skeyCookies.empty())
    ZUZ_TRACE(m_bParloLoginComplete ? ZUZ_LOG_ERROR : ZUZ_LOG_WARNING, "[login]GetWebSKey no skeys!");
  return m_skeyCookies;
}

void CLoginCoreController::UpdateLoginCookies(const LoginKeys& cookies) {
  m_skeyCookies = cookies;
  AdoptKeys({});
}

std::set<QString> CLoginCoreController::GetAllWebLoginStateCookieKeys() {
  std::set<QString> names = {"treceid",  "openid", "uid_appid", "uid_a2", "uid_type",       "uid_origin_uid_type",
                             "uid_uin",  "bkn",    "uin",       "skey",   "p_skey",         "p_uin",
                             "luin",     "lskey",  "p_lskey",   "p_luin", "webui_loginuin", "a2",
                             "a2_ticket"};
  QString more;
  Zuz::CSC::GetCommonPairValue("LoginCookieExKeys", more);
  for (const QString& name : more.split(';', Qt::SkipEmptyParts)) names.insert(name);
  return names;
}

int CLoginCoreController::GetUidTypeIfFailedReturnNegative() {
  int type = -1;
  Util::Convert::StringToInt(LoginKey(m_skeyCookies, "uid_type"), type);
  return type;
}

bool CLoginCoreController::IsAccountLoggedIn(const QString& account) {
  if (account.isEmpty() || !AccountMark::Exists(account)) return false;
  if (BaseLib::Base::IsCurPlatformType_Mac()) return true;
  ZUZ_INFO("【登录】当前账户已经登录于另一个进程");
  if (Zuz::VykZuzProto::ShowUinWnd(account.toULongLong())) return true;
  ZUZ_ERROR("【登录】显示另一个进程的wnd失败??");
  return false;
}

bool CLoginCoreController::GetLoginStatuUrlTo302ForOpenBrowser(CCoreControllerBase* pController, const QString& url,
                                                               CZuzFunction<void(bool, QString)> callback) {
  ZUZ_REQUIRE(pController, false);
  Json::Value document;
  document["client_appid"] = pController->GetClientAppIDString().toStdString();
  document["redirect_uri"] = url.toStdString();
  Json::Value& cookies = document["cookies"] = Json::arrayValue;
  for (const auto& [name, value] : m_skeyCookies) {
    // With it the site would take the outside browser for the client.
    if (name == "pc_client_ver") {
      ZUZ_LOG("CT", "the redirect leaves out {}", name);
      continue;
    }
    Json::Value& cookie = cookies.append({});
    cookie["key"] = name.toStdString();
    cookie["value"] = value.toStdString();
  }
  return Zuz::Net::GetRedirectUrl(pController, QString::fromStdString(platform::WriteJson(document)),
                                  std::move(callback));
}

void CLoginCoreController::ReportLoginEvent(Zuz::Report::Quality::ReportLevel level,
                                            Zuz::Report::Quality::ReportState state, int code, const std::string& error,
                                            const QString& message) const {
  using namespace Zuz::Report::Quality;
  OnQualityEvent(QualityModule::AppLogin, kReportAtOnce, level, state, std::to_string(m_LoginType), code, error,
                 message);
}
