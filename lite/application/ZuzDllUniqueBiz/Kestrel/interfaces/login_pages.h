#pragma once

#include <QString>

// The pages of the login windows, each hosted in a placeholder of its window's description.

// The messenger's web login.
class IUITarnZoqLoginController {
 public:
  // Reloads the page and fills in its form.
  virtual void LoginZoqUserByUinAndPsw(const QString& uin, const QString& password) = 0;
  virtual void DeleteAllCookie() = 0;

 protected:
  ~IUITarnZoqLoginController() = default;
};

class IUITarnMrlLoginController {};
class IUIPellorLoginWndController {};
class IUITarnPhoneLoginController {};
class IUITarnPhoneBindLoginWndController {};
class IUISSOLoginForCorvaleWndController {};

// The lite edition's only page.
class IUIBrambleLoginWebController {
 public:
  virtual void InitWebLoginPage() = 0;
  virtual void ReloadWebPage() = 0;

 protected:
  ~IUIBrambleLoginWebController() = default;
};
