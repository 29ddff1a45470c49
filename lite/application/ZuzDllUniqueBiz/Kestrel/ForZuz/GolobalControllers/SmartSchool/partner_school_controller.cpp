/*
 * Remembers which kind of school an account belongs to, from the account's JSON or, for the app id
 * alone, from the command line.
 */
#include "lite/application/Brisa/util/cmdline/third_party_school_cmd.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/partner_school.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/json_text.h"
#include "lite/framework/edubase/edudebug/check.h"

class CThirdPartySchoolInfoCoreController : public IThirdPartySchoolInfoCoreController, public CCoreControllerBase {
 public:
  void SetAccountInfo(const QString& accountInfo) override {
    const auto root = Zuz::ParseJsonText(accountInfo);
    // Text that cannot be parsed leaves everything learned earlier unchanged.
    if (!ZUZ_CHECK_AS(RequireCheck, root, "bRet")) return;
    // The member's name decides the kind of school. If both are present, appid wins and app_id is
    // not looked at.
    if (const auto smartSchoolAppid = Zuz::JsonTextMember(*root, "appid")) {
      m_strAppid = *smartSchoolAppid;
      m_bSmartSchool = true;
    } else if (const auto corvaleAppid = Zuz::JsonTextMember(*root, "app_id")) {
      m_strAppid = *corvaleAppid;
      m_bCorvaleSchool = true;
    }
    // An account text without this member keeps the earlier value.
    m_strIdaasOrgid = Zuz::JsonTextMember(*root, "idaas_orgid").value_or(m_strIdaasOrgid);
  }

  bool IsSmartSchool() override { return m_bSmartSchool; }
  bool IsCorvaleSchool() override { return m_bCorvaleSchool; }
  bool IsNormalUser() override { return !IsSmartSchool() && !IsCorvaleSchool(); }
  QString GetIdaasOrgidForNotSmartSchoolUser() override { return m_strIdaasOrgid; }

  QString GetAppid() override {
    // The command line is asked only while no id is known, so one from the account text takes
    // precedence.
    if (m_strAppid.isEmpty()) m_strAppid = CThirdPartySchoolCmd::GetInstance()->GetAppid();
    return m_strAppid;
  }

 private:
  QString m_strAppid;
  QString m_strIdaasOrgid;
  // Once set, these stay set.
  bool m_bSmartSchool = false;
  bool m_bCorvaleSchool = false;
};

ZUZ_REGISTER_CORE_CONTROLLER(CThirdPartySchoolInfoCoreController, IThirdPartySchoolInfoCoreController);
