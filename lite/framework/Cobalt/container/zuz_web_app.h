#pragma once

#include <QPointer>
#include <atomic>
#include <memory>

#include "lite/framework/Cobalt/container/cobalt.h"
#include "lite/framework/edubase/edudebug/format.h"
#include "platform/browser/profile.h"

namespace platform::net {
class HttpClient;
}

class ZuzWebApp final : public QObject, public IZuzWebApp, public IApp {
 public:
  // Lives as long as the process.
  static ZuzWebApp* Instance();

  int Init(InitParam&& param) override;
  void CloseAllWebView() override;
  void UnInit() override;
  bool IsReady() override { return m_RequestContext; }
  IZuzCefWebView* CreateWebView() override;
  // The client has no such page.
  void DestoryWebPwaPage() override {}

  bool SetCookies(QString url, std::vector<ZuzCefCookieItem> items) override;
  void DelCoolies(const QString& name) override;
  void GetCookiesAsync(QString url, IZuzCefWebAppGetCookieCallback* callback) override;
  bool SendHttpRequest(std::string referrer, std::string url, Headers headers, std::string body,
                       HttpCallback callback) override;

  const InitParam& GetInitParam() const { return m_initParam; }
  // What all views share; null unless ready.
  platform::browser::Profile* RequestContext() const { return m_RequestContext; }

  // Hands a line to the host, with login keys masked.
  template <class... Values>
  static void PrintfLogSafeFmt(BaseLib::Debug::FormatString<Values...> format, const Values&... values) {
    Instance()->PrintLog(zuzSprintfSafeFmt(format, values...));
  }

 private:
  ZuzWebApp();
  ~ZuzWebApp() override;

  int RunOwnLoop();
  void StartEngine();
  QStringList EngineSwitches() const;
  void OnCookieStoreReady();
  void PrintLog(const QString& text) const;

  void DeleteAllCookie();
  void WriteCookie(const QUrl& url, const QNetworkCookie& cookie, int nRetry);
  void DoSendHttpRequest(const std::string& referrer, std::string url, const Headers& headers, std::string body,
                         HttpCallback callback);

  InitParam m_initParam;
  QPointer<platform::browser::Profile> m_RequestContext;
  std::atomic<bool> m_bContextInitialized = false;
  bool m_bCookieManagerReady = false;
  std::unique_ptr<platform::net::HttpClient> http_;
};
