#pragma once

#include <QString>

// The partner school to which the account belongs. Lite edition only.
class IThirdPartySchoolInfoCoreController {
 public:
  // JSON, as a page hands it over.
  virtual void SetAccountInfo(const QString& accountInfo) = 0;
  virtual bool IsSmartSchool() = 0;
  virtual bool IsCorvaleSchool() = 0;
  virtual QString GetAppid() = 0;
  virtual QString GetIdaasOrgidForNotSmartSchoolUser() = 0;
  virtual bool IsNormalUser() = 0;
  virtual ~IThirdPartySchoolInfoCoreController() = default;
};
