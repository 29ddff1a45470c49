#pragma once

#include <QObject>
#include <QPixmap>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/browser/browser_host.h"

class QWidget;

struct ZuzCefRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// What a view tells its host. Main thread. A std::string holds UTF-8.
class IZuzCefWebViewClient {
 public:
  // Any thread, also after the view is gone.
  using Reply = std::function<void(std::string)>;

  // The end of a renderer is a main-frame load error with this text, one of these codes and an empty URL.
  static constexpr char kRendererEndText[] = "OnRenderProcessTerminated";
  enum RendererEnd : int { kRendererAbnormal = 0, kRendererKilled = 1, kRendererCrashed = 2 };

  virtual void OnLoadStart(bool isMainFrame, std::string url) = 0;
  virtual void OnLoadProgress(int percent) = 0;
  // Follows a network error too, with the status 0.
  virtual void OnLoadComplete(bool isMainFrame, int statusCode, QString url) = 0;
  virtual void OnLoadError(bool isMainFrame, int errorCode, QString errorText, QString failedUrl) = 0;

  virtual void OnJavaScriptCallNative(std::string funcName, std::string params, Reply reply) = 0;
  virtual void OnJavaScriptRegisterFuncLetNativeCall(int /*contextId*/, std::string /*funcName*/) {}
  virtual void OnJavaScriptRecivedCsPush(std::string /*json*/) {}
  virtual void OnTinyImportantEvent(int /*event*/, std::string /*extInfo*/) {}
  virtual void OnTinySendCsRequestRsp(int /*seq*/, std::string /*request*/, std::string /*response*/) {}
  virtual void OnTinyHeartBeat() {}

  // ARGB words, not premultiplied, in rows without padding; valid during the call.
  virtual void OnOsrWinPaint(std::vector<ZuzCefRect>& /*dirtyRects*/, const void* /*pixels*/, int /*width*/,
                             int /*height*/) {}
  // A Qt::CursorShape.
  virtual void OnOsrCursorChange(unsigned /*cursorType*/) {}

  virtual void OnCefWebViewRequestFullScreen(bool fullScreen) = 0;
  virtual void OnCefWebViewCreated() = 0;
  // Only for a close that the host did not ask for.
  virtual void OnCefWebViewClosed() = 0;
  // No window is opened, whatever the result.
  virtual bool OnPageRequestNewWindowLoadPage(QString url) = 0;
  virtual bool OnWebViewTitleChange(QString title) = 0;
  virtual void OnWebImeCompositionChange(int /*x*/, int /*y*/, int) {}
  virtual ZuzCefRect GetWebRectInParent() = 0;
  virtual void setRenderPixmapByNative(QPixmap pixmap) = 0;
  virtual void prepareForWboard(bool prepare) = 0;

 protected:
  ~IZuzCefWebViewClient() = default;
};

// One hosted page. Its browser is made by the first load. Main thread.
class IZuzCefWebView : public QObject {
 public:
  struct InitParam {
    IZuzCefWebViewClient* pClient = nullptr;
    QWidget* hParentWnd = nullptr;
    bool bHidden = false;
    bool bOsr = false;  // Paints into OnOsrWinPaint instead of a child widget.
    bool bTopWindow = false;
    unsigned bgColor = 0xFFFFFFFF;  // ARGB.
    bool bExtraFlag = false;
  };

  // Interleaved 16-bit samples, valid during the call.
  struct AudioBuffer {
    const char* data = nullptr;
    int size = 0;  // Bytes.
    int sampleRate = 0;
    int channels = 0;
  };
  using AudioOutput = std::function<void(const AudioBuffer&)>;

  virtual void Init(const InitParam* param) = 0;
  // Closes the browser. Nothing reaches the client afterwards.
  virtual void UnInit() = 0;

  virtual void LoadUrl(QString url) = 0;
  // With an empty body it is a plain load, without the headers.
  virtual void LoadUrlWithPostData(QString url, QString body, std::map<QString, QString> headers) = 0;
  virtual void ReLoad(bool ignoreCache) = 0;
  virtual void CloseWebView() = 0;
  // From 5 to 30.
  virtual void SetReDrawFps(int fps) = 0;

  virtual void CallJavaScript(QString script) = 0;
  virtual void CallJavaScriptFuncByContextid(int contextId, int seq, std::string name, std::string argument) = 0;

  virtual void OSR_OnIMEComposition(QString text) = 0;
  // In logical pixels.
  virtual void OSR_NotifyViewRectChagne(int x, int y, int width, int height) = 0;
  virtual void OSR_NotifyViewHiddenChagne(bool hidden) = 0;
  virtual void OSR_NotifyViewIsSizing() = 0;

  virtual Qt::CursorShape GetCursor() = 0;
  // The widget that shows the page; null off screen and without a browser.
  virtual QWidget* GetHWnd() = 0;
  virtual void SetHWndWindowPos(unsigned hWnd, unsigned hWndInsertAfter, int x, int y, int cx, int cy,
                                unsigned flags) = 0;
  // Null without a browser.
  virtual platform::browser::BrowserHost* GetRawPtr_CefBrowserHost() = 0;
  // Runs in a later turn, if the view and the receiver both still exist.
  virtual void PostToBrowserMain(QObject* receiver, std::function<void()> function) = 0;

  virtual void ShowDevTools() = 0;
  // 0 is the normal size, and each step 20 % more.
  virtual void SetZoomLevel(double level) = 0;
  // An empty function ends the capture.
  virtual void EnableWebAudioOutputToBuffer(AudioOutput output) = 0;
};
