#include "lite/application/Brisa/util/cmdline/third_party_school_cmd.h"

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/framework/edubase/edugrackleadaptor/process.h"

namespace {

using Data = CThirdPartySchoolCmd::_CMD_DATA;

struct Field {
  QString Data::*member;
  const char* key;
  const char* cookie;
};

constexpr Field kFields[] = {
    {&Data::uidUin, "uidUin=", "uid_uin"},
    {&Data::uidA2, "uidA2=", "uid_a2"},
    {&Data::uidType, "uidType=", "uid_type"},
    {&Data::openid, "openid=", "openid"},
    {&Data::uidAppId, "uidAppId=", "uid_appid"},
    {&Data::tinyid, "tinyid=", "tinyid"},
    {&Data::uidOriginUidType, "uidOriginUidType=", "uid_origin_uid_type"},
    {&Data::a2Ticket, "a2_ticket=", "a2_ticket"},
    {&Data::redirectUrl, "redirectUrl=", "redirect_url"},
};

constexpr const char* kOtherLoginCookies[] = {"luin",  "p_luin", "p_uin",  "uin",     "webui_loginuin",
                                              "lskey", "skey",   "p_skey", "p_lskey", "a2"};

}  // namespace

CThirdPartySchoolCmd* CThirdPartySchoolCmd::GetInstance() {
  static CThirdPartySchoolCmd instance;
  return &instance;
}

void CThirdPartySchoolCmd::DealThirdPartySchoolCmd(const QString& command) {
  for (const Field& field : kFields) m_data.*field.member = GetParamValueEx(command, field.key);
}

QString CThirdPartySchoolCmd::GetParamValueEx(const QString& text, const QString& key) {
  return GetParamValue(text, key);
}

bool CThirdPartySchoolCmd::IsSmartSchoolCmd() const {
  return ZuzGetCommandLine().contains("smartschool", Qt::CaseInsensitive);
}

bool CThirdPartySchoolCmd::IsRozarirUduvodudir() const {
  return ZuzGetCommandLine().contains("rozariruduvodudir", Qt::CaseInsensitive);
}

void CThirdPartySchoolCmd::GetCMDCookie(QMap<QString, QString>& cookies) const {
  for (const Field& field : kFields) cookies[field.cookie] = m_data.*field.member;
}

bool CThirdPartySchoolCmd::SetCookie(QPointer<CZuzCefWidget> view, const QString& url, const QString& domain,
                                     const QString& path) const {
  if (!view) return false;
  for (const Field& field : kFields) view->DelCookie(field.cookie);
  for (const char* name : kOtherLoginCookies) view->DelCookie(name);

  bool allSet = true;
  for (const Field& field : kFields)
    allSet &= view->SetCookie(url, field.cookie, m_data.*field.member, domain, path) == 0;
  return allSet;
}

void CThirdPartySchoolCmd::SaveSmartschoolCmdFromMsg(const QString& command) {
  const bool namesProgram = command.contains(".exe") && command.contains(' ');
  m_cmdFromMsg = (namesProgram ? command.section(' ', 1) : command).trimmed();
}
