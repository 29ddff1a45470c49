#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LoginWnd/ZuzLoginWnd/pages/login_page_base.h"

#include "lite/application/Brisa/interfaces/login_windows.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"

CLoginPageControllerBase::CLoginPageControllerBase(QWidget* host, QObject* parent, QString path, OnTimeOut onTimeOut)
    : CUIZuzWebKitControllerBase(host, parent), m_path(std::move(path)), m_onTimeOut(onTimeOut) {}

void CLoginPageControllerBase::InitWebLoginPage() {
  const bool reloads = m_onTimeOut == OnTimeOut::kReload;
  PutUrl(Zuz::CourseSiteUrl(m_path), /*bSkipReloadOnSKeyFetch=*/reloads, false, /*bNoAutoRefreshOnTimeout=*/!reloads);
}

ITarnLoginCoreController* CLoginPageControllerBase::LoginCore() const {
  auto* pLogin = TryFindController<ITarnLoginCoreController>();
  ZUZ_CHECK_POINTER(pLogin);
  return pLogin;
}

void CLoginPageControllerBase::GoBackToMainLogin() {
  auto* pLoginWnd = TryFindController<IUITarnLoginWndController>();
  if (ZUZ_CHECK_POINTER(pLoginWnd)) pLoginWnd->ShowMainLoginWnd();
}
