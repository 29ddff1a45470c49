#pragma once

#include <QPointer>
#include <QRect>

#include "lite/framework/Cobalt/web_view.h"
#include "platform/browser/page.h"

// Set from the developer menu; logs every change of an off-screen page's rectangle.
extern bool g_PrintDetailLog;

class ZuzWebView final : public IZuzCefWebView {
 public:
  static constexpr char kDefaultEncoding[] = "GB2312";

  ZuzWebView();
  ~ZuzWebView() override;

  // Hosts that did not ask for it hear OnCefWebViewClosed.
  static void CloseAllWebView();

  void Init(const InitParam* param) override;
  void UnInit() override;
  void LoadUrl(QString url) override { LoadUrlWithPostData(std::move(url), {}, {}); }
  void LoadUrlWithPostData(QString url, QString body, std::map<QString, QString> headers) override;
  void ReLoad(bool ignoreCache) override;
  void CloseWebView() override;

  void CallJavaScript(QString script) override;
  void CallJavaScriptFuncByContextid(int contextId, int seq, std::string name, std::string argument) override;

  void SetReDrawFps(int fps) override;
  void OSR_OnIMEComposition(QString text) override;
  void OSR_NotifyViewRectChagne(int x, int y, int width, int height) override;
  // A hidden page goes on painting, since it may be shared as video.
  void OSR_NotifyViewHiddenChagne(bool) override {}
  void OSR_NotifyViewIsSizing() override;
  Qt::CursorShape GetCursor() override { return m_cursor; }
  QWidget* GetHWnd() override { return m_browser ? m_browser->widget() : nullptr; }
  void SetHWndWindowPos(unsigned hWnd, unsigned hWndInsertAfter, int x, int y, int cx, int cy, unsigned flags) override;
  platform::browser::BrowserHost* GetRawPtr_CefBrowserHost() override;
  void PostToBrowserMain(QObject* receiver, std::function<void()> function) override;
  void EnableWebAudioOutputToBuffer(AudioOutput output) override;

  void ShowDevTools() override;
  void SetZoomLevel(double level) override;

  // For diagnosis; 0 without a renderer.
  qint64 RendererProcessId() const { return m_browser ? m_browser->RendererProcessId() : 0; }

 private:
  using Page = platform::browser::Page;
  using FrameId = platform::browser::FrameId;

  struct RegisteredJsFunc {
    int contextId;
    std::string name;
    FrameId frame;
  };

  // Null while nothing may be reported.
  IZuzCefWebViewClient* Client() const { return m_isWebViewClosed ? nullptr : m_initParam.pClient; }

  // zuz_web_view.cpp
  void CreateBrowser();
  void ConnectLoadEvents();
  void OnAfterCreated();
  void OnLoadStart(bool mainFrame, const QUrl& url);
  void OnLoadEnd(bool mainFrame, const platform::browser::LoadResult& result);
  void ReportLoadEnd(bool mainFrame, const platform::browser::LoadResult& result);
  void OnRenderProcessTerminated(platform::browser::RendererEnd how);
  void RealDoCloseWebView();
  void OnBeforeClose();

  // zuz_web_view_bridge.cpp
  void ConnectBridge();
  void InstallBridgeScript();
  void OnProcessMessageReceived(const FrameId& frame, const QString& name, const QJsonArray& arguments);
  void OnJsInvoke(const FrameId& frame, int contextId, int requestId, std::string name, std::string parameters);
  void OnJsRegistFunction(const FrameId& frame, int contextId, const std::string& name);
  void OnTinyMessage(const QString& name, const QJsonArray& arguments);
  void OnJavaScriptCallNativeRet(const FrameId& frame, int contextId, int requestId, const std::string& result);

  // zuz_web_view_off_screen.cpp
  void ConnectOffScreen();
  QSize GetViewRect() const;
  void DelayNotifyWebViewRectChanged();
  void OnLoadEndForRect(bool mainFrame);
  void OnPaint(const QImage& frame);
  void ApplyAudioOutput();
  void OnAudioStreamPacket(std::span<const float> samples);

  // zuz_web_view_menu.cpp
  void ConnectMenuAndDownloads();
  void OnBeforeContextMenu(QMenu* menu);
  QString DescribeWindow() const;

  InitParam m_initParam;
  bool m_isWebViewClosed = true;
  QPointer<Page> m_browser;
  QString m_url;
  // From a load until its main document starts. The page that it replaces may finish meanwhile, while the load waits
  // for cookies to be written; the host would take that end for the new page's.
  bool m_replacingDocument = false;

  std::vector<RegisteredJsFunc> m_registeredJsFuncs;
  int m_nextContextId = 0;
  int m_nextRequestId = 0;

  // How a load and a change of the page's rectangle met: a rectangle that changed while a document loaded is applied
  // once more when it has loaded, since the page may have laid itself out for the old one.
  enum class RectState { kNothingYet, kLoadStarted, kChangedWhileLoading, kNoticeAfterLoad };

  QRect m_viewRect;
  RectState m_rectState = RectState::kNothingYet;
  float m_scaleFactor = 1;
  int m_redrawFps = Page::kDefaultFrameRate;
  bool m_isSizing = false;
  Qt::CursorShape m_cursor = Qt::ArrowCursor;
  AudioOutput m_audioOutput;
};
