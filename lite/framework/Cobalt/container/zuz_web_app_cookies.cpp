#include "lite/framework/Cobalt/container/zuz_web_app.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/login_keys.h"

namespace {

constexpr int kMaxRetries = 5;
constexpr char kValueMask[] = "***";

QNetworkCookie ToCookie(const IZuzWebApp::ZuzCefCookieItem& item) {
  QNetworkCookie cookie(item.name.c_str(), item.value.c_str());
  cookie.setDomain(item.domain.c_str());
  cookie.setPath(item.path.c_str());
  return cookie;
}

}  // namespace

bool ZuzWebApp::SetCookies(QString url, std::vector<ZuzCefCookieItem> items) {
  if (!m_bCookieManagerReady || !ZUZ_CHECK_AS(AssertCheck, m_RequestContext, "0")) return false;
  std::string summary;
  for (const ZuzCefCookieItem& item : items) {
    WriteCookie(url, ToCookie(item), 0);
    summary += item.name + "=" + kValueMask + "; ";
  }
  PrintfLogSafeFmt("CZuzCefWebApp::SetCookies: {} url:{}", summary, url);
  return true;
}

void ZuzWebApp::WriteCookie(const QUrl& url, const QNetworkCookie& cookie, int nRetry) {
  m_RequestContext->cookies().Set(url, cookie, [this, url, cookie, nRetry](bool stored) {
    PrintfLogSafeFmt("CZuzCefWebApp::SetCookiecallback:{} = {} url:{}, {} ", stored, cookie.name(), kValueMask,
                     url.toString());
    if (!stored && nRetry < kMaxRetries) WriteCookie(url, cookie, nRetry + 1);
  });
}

void ZuzWebApp::DelCoolies(const QString& name) {
  if (!ZUZ_CHECK_AS(RequireCheck, m_RequestContext, "m_CookieManager")) return;
  m_RequestContext->cookies().DeleteIf([name](const QNetworkCookie& cookie) { return cookie.name() == name.toUtf8(); });
}

void ZuzWebApp::DeleteAllCookie() {
  m_RequestContext->cookies().DeleteIf([this](const QNetworkCookie& cookie) {
    return m_initParam.setLoginStateCookiedToBeDelete.contains(QString::fromUtf8(cookie.name()));
  });
}

void ZuzWebApp::GetCookiesAsync(QString url, IZuzCefWebAppGetCookieCallback* callback) {
  ZUZ_INFO("GetCookiesAsync,url:{}", BaseLib::PlatformUtil::MaskLoginKeys(url));
  if (!ZUZ_CHECK_AS(AssertCheck, m_RequestContext && callback, "0")) return;
  m_RequestContext->cookies().WhenSettled(this, [this, url, callback] {
    std::vector<ZuzCefCookieItem> items;
    for (const QNetworkCookie& cookie : m_RequestContext->cookies().For(url)) {
      items.push_back({cookie.name().toStdString(), cookie.value().toStdString(), cookie.domain().toStdString()});
      ZUZ_INFO("visit cookie[{}={}]", cookie.name(), kValueMask);
    }
    BaseLib::Base::PostDelayInMainThread(
        this, 0, [items, callback] { callback->OnGetCookieCompliete(items.data(), std::ssize(items)); });
  });
}
