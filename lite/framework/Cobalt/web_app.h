#pragma once

#include <QString>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class IZuzCefWebView;

// What the web application tells its host. Main thread.
class IZuzCefWebAppClient {
 public:
  virtual void OnWebAppInitDone() = 0;
  virtual void OnPrintLog(int level, const std::string& text) = 0;
  // Cookies can be written from now on.
  virtual void OnWebCookieManagerInitComplete() = 0;

 protected:
  ~IZuzCefWebAppClient() = default;
};

// The web container's application object. It belongs to the container, which is loaded at run time. Main thread.
class IZuzWebApp {
 public:
  struct InitParam {
    QString strCachePath;  // Empty keeps nothing on disk.
    QString strUserAgent;
    QString strReserved;
    std::set<QString> setLoginStateCookiedToBeDelete;  // Purged before the cookie store is reported ready.
    IZuzCefWebAppClient* pClient = nullptr;
    float fDeviceScaleFactor = 1;
    bool bDebugMode = true;  // Adds developer entries to the pages' menu.
    bool bForD12 = false;    // When false, the pages of a site share one renderer.
    bool bEnableGpu = false;
    bool bEnableGpuCompositing = false;
    bool bIgnoreGpuBlacklist = false;
    int nArgc = 0;
    char** ppArgv = nullptr;
    bool bVerboseCefLog = false;
    bool bExternalMessagePump = false;  // When false, Init runs the event loop itself.
    Qt::HANDLE mainThreadId = nullptr;
  };

  struct ZuzCefCookieItem {
    std::string name;
    std::string value;
    std::string domain;
    std::string path;
  };

  class IZuzCefWebAppGetCookieCallback {
   public:
    // The items are valid during the call. Their paths are empty.
    virtual void OnGetCookieCompliete(const ZuzCefCookieItem* items, int count) = 0;

   protected:
    ~IZuzCefWebAppGetCookieCallback() = default;
  };

  using Headers = std::map<QString, QString>;
  // `error` is 0 for any HTTP status, else a negative network error.
  using HttpCallback = std::function<void(int error, const std::string& body, const QString& charset, const Headers&)>;

  // 0 when done, 1 when the engine is not installed.
  virtual int Init(InitParam&& param) = 0;
  virtual void CloseAllWebView() = 0;
  virtual void UnInit() = 0;
  virtual bool IsReady() = 0;
  // Owned by the caller. Null until the application is ready.
  virtual IZuzCefWebView* CreateWebView() = 0;
  virtual void DestoryWebPwaPage() = 0;

  // False until the cookie store is ready. Loads that are asked for afterwards carry the cookies.
  virtual bool SetCookies(QString url, std::vector<ZuzCefCookieItem> items) = 0;
  // Deletes the cookies of that name on every host.
  virtual void DelCoolies(const QString& name) = 0;
  // The callback must live until it has been called, which happens once.
  virtual void GetCookiesAsync(QString url, IZuzCefWebAppGetCookieCallback* callback) = 0;

  // Any thread; completes on the main thread. A POST if there is a body, else a GET. Sends no stored cookies.
  virtual bool SendHttpRequest(std::string referrer, std::string url, Headers headers, std::string body,
                               HttpCallback callback) = 0;

 protected:
  ~IZuzWebApp() = default;
};

// The library's entries, which callers resolve by name.
extern "C" {
IZuzWebApp* CreateZuzWebApp();
int RunWebHelper(int argc, char** argv);
}
