// Pages are logged in by cookies that hold the user's web login keys.

#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/login_keys.h"

namespace {

constexpr char kTag[] = "IUIZuzWebKitControllerBase";

// These two belong to the product's site alone.
bool IsKeptFrom(const QString& domain, const QString& name) {
  return (name == "p_luin" || name == "p_lskey") && domain == '.' + Zuz::Hosts::MessengerDomain();
}

void ReportCookies(const QString& url, const QString& summary) {
  using namespace Zuz::Report::Quality;
  AddNetWorkStatuSample({.module = QualityModule::WebLoadV2,
                         .time = kReportAtOnce,
                         .level = kLevelNormal,
                         .state = kStateSuccess,
                         .cmd = "setCookie",
                         .subCmd = BaseLib::PlatformUtil::MaskLoginKeys(url).toStdString(),
                         .param = summary.toStdString()});
}

}  // namespace

auto CUIZuzWebKitControllerBase::DefaultCookieUpdate() const -> CookieUpdate {
  const QString site = IsForD12Class() ? Zuz::Hosts::TutoringSite() : Zuz::Hosts::CourseSite();
  const QString messenger = Zuz::Hosts::MessengerDomain();
  return {"https://" + site, '.' + site, "https://" + messenger, '.' + messenger, "OnZuzWebSkeyUpdated"};
}

void CUIZuzWebKitControllerBase::UpdateSKeyCookie() { RunCookieUpdate(DefaultCookieUpdate(), false); }

void CUIZuzWebKitControllerBase::UpdateSKeyCookie(const QString& urlForSkey, const QString& domainForSkey,
                                                  const QString& urlForOthers, const QString& domainForOthers,
                                                  const QString& callback, bool currentKeyInvalid) {
  RunCookieUpdate({urlForSkey, domainForSkey, urlForOthers, domainForOthers, callback}, currentKeyInvalid);
}

void CUIZuzWebKitControllerBase::RunCookieUpdate(const CookieUpdate& update, bool currentKeyInvalid) {
  ZUZ_LOG(kTag, "UpdateSKeyCookie");
  auto* pLogin = TryFindController<ILoginCoreController>();
  ZUZ_REQUIRE(pLogin);
  if (currentKeyInvalid) {
    m_pendingCookieUpdate = update;
    pLogin->GetWebSKey(true);
    return;
  }
  UpdateToLatestSKeyCookie(update.urlForSkey, update.domainForSkey, update.urlForOthers, update.domainForOthers,
                           update.callback);
}

void CUIZuzWebKitControllerBase::UpdateToLatestSKeyCookie(const QString& urlForSkey, const QString& domainForSkey,
                                                          const QString& urlForOthers, const QString& domainForOthers,
                                                          const QString& callback) {
  auto* pLogin = TryFindController<ILoginCoreController>();
  ZUZ_REQUIRE(pLogin);
  const ILoginCoreController::LoginKeys cookies = pLogin->GetWebSKey(false);
  if (cookies.empty()) {
    if (pLogin->GetCurrentLoginType() == ILoginCoreController::NotLogingYet) return;
    m_bReloadOnNextSKey = true;
  }
  ZUZ_REQUIRE(m_ptrWebKit);
  ReportCookies(m_strRequestedUrl,
                WriteCookies({urlForSkey, domainForSkey, urlForOthers, domainForOthers, callback}, cookies));
  CallWebJs(callback);
}

// Gives each cookie's name and outcome.
QString CUIZuzWebKitControllerBase::WriteCookies(const CookieUpdate& update,
                                                 const ILoginCoreController::LoginKeys& cookies) {
  QString summary;
  for (const auto& [name, value] : cookies) {
    const int setOK = m_ptrWebKit->SetCookie(update.urlForSkey, name, value, update.domainForSkey, "/");
    summary += name + (ZUZ_ASSERT(setOK == 0) ? " 1;" : " 0;");
    if (!IsKeptFrom(update.domainForOthers, name)) {
      const int setOKOhers = m_ptrWebKit->SetCookie(update.urlForOthers, name, value, update.domainForOthers, "/");
      ZUZ_ASSERT(setOKOhers == 0);
    }
    ZUZ_LOG(kTag, "set cookie {}", name);
  }
  return summary;
}

// The update at the start of a load comes once the document has arrived, too late for the request that fetched it.
void CUIZuzWebKitControllerBase::WriteCookiesForRequest() {
  auto* login = TryFindController<ILoginCoreController>();
  if (login && m_ptrWebKit && !SetsItsOwnLoginCookies()) WriteCookies(DefaultCookieUpdate(), login->GetWebSKey(false));
}

bool CUIZuzWebKitControllerBase::SetsItsOwnLoginCookies() const {
  return m_strRequestedUrl.contains(Zuz::Hosts::MessengerLoginHost() + "/jump") ||
         m_strRequestedUrl.contains(Zuz::Hosts::DocumentHost());
}

void CUIZuzWebKitControllerBase::OnWebSkeyFetched(const ILoginCoreController::Evt_OnWebSKeyFetched& event) {
  if (!ZUZ_CHECK_AS(AssertCheck, !event.key.isEmpty(), "0")) return;
  if (const auto pending = std::exchange(m_pendingCookieUpdate, std::nullopt)) return RunCookieUpdate(*pending, false);
  UpdateSKeyCookie();
  if (!m_ptrWebKit || (event.bAllowSkipReload && m_bSkipReloadOnSKeyFetch)) return;
  if (!std::exchange(m_bReloadOnNextSKey, false)) return;
  m_ptrWebKit->Reload();
  ZUZ_INFO("[webkit]SKey变了,重新载入页面");
}
