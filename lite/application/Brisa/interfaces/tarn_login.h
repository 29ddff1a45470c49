#pragma once

#include <QMap>
#include <QString>

#include "lite/framework/edubase/context/event.h"

// Takes the cookies of a finished web login, obtains the course site's tickets and has the shared login controller
// log the user in. Absent in the lite edition. Main thread.
class ITarnLoginCoreController {
 public:
  using Cookies = QMap<QString, QString>;

  // The default asset account of a user who has bound a phone number.
  struct BindInfo {
    QString uid;
    QString uid_type;
    QString nickname;
    QString head_img_url;
  };

  // The page has done its part of the login.
  struct Evt_OnWebLoginEnd : ZuzEvent<"OnWebLoginEnd"> {};

  virtual void OnZoqUserLogin(Cookies cookies, bool unused) = 0;
  virtual void OnMrlUserLogin(Cookies cookies, bool unused) = 0;
  virtual void OnPhoneUserLogin(Cookies cookies, bool unused) = 0;
  // The login goes on either way.
  virtual void OnTarnBindPhoneResult(bool bound, BindInfo info) = 0;
  virtual void OnPellorUserLogin(Cookies cookies, bool unused) = 0;
  // The number of asset accounts bound to the user; -1 until it has been fetched.
  virtual int GetAssertNumber() = 0;
  // Restarts the client as that account.
  virtual void SwitchAccountForBindMultipleAccounts(qint64 uin, int uidType) = 0;
  virtual void OnTarnSSOLogin(Cookies cookies) = 0;

 protected:
  ~ITarnLoginCoreController() = default;
};
