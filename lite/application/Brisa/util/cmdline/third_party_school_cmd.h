#pragma once

#include <QMap>
#include <QPointer>
#include <QString>

class CZuzCefWidget;

// The command with which a partner school's portal starts the client. It carries a user's login ticket. Main thread.
class CThirdPartySchoolCmd {
 public:
  struct _CMD_DATA {
    QString openid;
    QString tinyid;
    QString uidUin;
    QString uidType;
    QString uidA2;
    QString uidAppId;
    QString uidOriginUidType;
    QString a2Ticket;
    QString redirectUrl;
  };

  static CThirdPartySchoolCmd* GetInstance();

  // Both replace all fields.
  void DealThirdPartySchoolCmd(const QString& command);
  void SetCmdData(const _CMD_DATA& data) { m_data = data; }
  static QString GetParamValueEx(const QString& text, const QString& key);

  // These two go by the process's command line.
  bool IsSmartSchoolCmd() const;
  bool IsRozarirUduvodudir() const;

  QString GetUin() const { return m_data.uidUin; }
  QString GetAppid() const { return m_data.uidAppId; }
  // Sets one entry for each field.
  void GetCMDCookie(QMap<QString, QString>& cookies) const;
  // Replaces the browser's login cookies with these. True if all were set.
  bool SetCookie(QPointer<CZuzCefWidget> view, const QString& url, const QString& domain, const QString& path) const;

  // A command for another account, with which the client is to restart.
  void SaveSmartschoolCmdFromMsg(const QString& command);
  QString GetSmartschoolCmdFromMsg() const { return m_cmdFromMsg; }

 private:
  _CMD_DATA m_data;
  QString m_cmdFromMsg;
};
