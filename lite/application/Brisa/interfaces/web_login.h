#pragma once

#include <QString>

// The login page inside the web login window.
class IUILoginWebController {
 public:
  virtual void InitWebLoginPage() = 0;
  virtual void ReloadWebPage() = 0;
  // Fills in the page's form and submits it.
  virtual void LoginZoqUserByUinAndPsw(QString uin, QString psw) = 0;

 protected:
  ~IUILoginWebController() = default;
};

// Offers the last user's quick login or the login page. Closing it before a login ends the application.
class IUIWebLoginWinController {
 public:
  static constexpr char xtml[] = ":/module/loginwnd/WebLoginWin/UIWebLoginWinController.ui";

  virtual void LoginZoqUserByUinAndPsw(QString uin, QString psw) = 0;

 protected:
  ~IUIWebLoginWinController() = default;
};

// The second messenger's QR code, for a placeholder in a login window.
class IUIMrlLoginController {
 protected:
  ~IUIMrlLoginController() = default;
};
