#pragma once

#include <QString>

// The command with which a partner school's portal starts the client.
class CThirdPartySchoolCmd {
 public:
  static CThirdPartySchoolCmd* GetInstance();

  void DealThirdPartySchoolCmd(const QString& command);
  bool IsSmartSchoolCmd();
  bool IsRozarirUduvodudir();
  QString GetSmartschoolCmdFromMsg();
};
