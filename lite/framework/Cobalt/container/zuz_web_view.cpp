#include "lite/framework/Cobalt/container/zuz_web_view.h"

#include <cmath>

#include "lite/framework/Cobalt/container/zuz_web_app.h"
#include "lite/framework/edubase/base/posting.h"

namespace browser = platform::browser;
using BaseLib::Base::PostDelayInMainThread;

namespace {

constexpr ZuzCefRect kRectWithoutClient{0, 0, 20, 20};
constexpr int kErrorAborted = -3;
constexpr int kErrorUnknownScheme = -302;
// For a page that is too busy to run its unload handler.
constexpr int kUnloadPatienceMs = 1000;

std::vector<ZuzWebView*> g_allWebBrowsers;

}  // namespace

ZuzWebView::ZuzWebView() { g_allWebBrowsers.push_back(this); }

ZuzWebView::~ZuzWebView() {
  std::erase(g_allWebBrowsers, this);
  m_initParam = {};
  OnBeforeClose();
}

void ZuzWebView::Init(const InitParam* param) {
  ZUZ_REQUIRE(param);
  m_initParam = *param;
  m_scaleFactor = ZuzWebApp::Instance()->GetInitParam().fDeviceScaleFactor;
}

void ZuzWebView::UnInit() {
  m_initParam = {};
  CloseWebView();
}

void ZuzWebView::LoadUrlWithPostData(QString url, QString body, std::map<QString, QString> headers) {
  m_url = url;
  if (m_browser && m_isWebViewClosed) OnBeforeClose();
  if (m_browser) {
    ZuzWebApp::PrintfLogSafeFmt("ZuzWebView: Load new Url :osr:[{}] parent:{} show:{} url:{}", m_initParam.bOsr,
                                m_initParam.hParentWnd, !m_initParam.bHidden, m_url);
  } else {
    CreateBrowser();
  }
  if (!m_browser) return;
  m_replacingDocument = true;
  if (body.isEmpty()) headers.clear();
  m_browser->Load({QUrl(url), body.toUtf8(), std::move(headers)});
}

void ZuzWebView::CreateBrowser() {
  browser::Profile* profile = ZuzWebApp::Instance()->RequestContext();
  if (!ZUZ_CHECK_AS(AssertCheck, profile, "0")) return;
  const InitParam& param = m_initParam;
  const ZuzCefRect rect = param.pClient ? param.pClient->GetWebRectInParent() : kRectWithoutClient;
  const auto logical = [&](int value) {
    return param.bOsr ? static_cast<int>(std::floor(value / m_scaleFactor)) : value;
  };
  m_viewRect = QRect(logical(rect.x), logical(rect.y), logical(rect.width), logical(rect.height));
  ZuzWebApp::PrintfLogSafeFmt("ZuzWebView: init: url:{} osr:[{}] parent:{} size:{},{} show:{} ", m_url, param.bOsr,
                              param.hParentWnd, rect.width, rect.height, !param.bHidden);

  m_browser = new Page(*profile, {.off_screen = param.bOsr,
                                  .parent = param.hParentWnd,
                                  .size = GetViewRect(),
                                  .background = QColor::fromRgba(param.bgColor),
                                  .privileged = true,
                                  .default_encoding = kDefaultEncoding});
  m_isWebViewClosed = false;
  ConnectLoadEvents();
  ConnectBridge();
  ConnectOffScreen();
  ConnectMenuAndDownloads();

  // The host shows a child page when it sees fit.
  if (QWidget* widget = m_browser->widget(); widget && (param.bTopWindow || !param.hParentWnd)) widget->show();
  PostToBrowserMain(m_browser, [this] { OnAfterCreated(); });
}

void ZuzWebView::ConnectLoadEvents() {
  connect(m_browser, &Page::LoadStarted, this, &ZuzWebView::OnLoadStart);
  connect(m_browser, &Page::LoadEnded, this, &ZuzWebView::OnLoadEnd);
  connect(m_browser, &Page::RendererEnded, this, &ZuzWebView::OnRenderProcessTerminated);
  connect(m_browser, &Page::CloseRequested, this, &ZuzWebView::OnBeforeClose);
  connect(m_browser, &Page::LoadProgress, this, [this](int percent) {
    if (Client()) Client()->OnLoadProgress(percent);
  });
  connect(m_browser, &Page::TitleChanged, this, [this](const QString& title) {
    if (Client()) Client()->OnWebViewTitleChange(title);
  });
  connect(m_browser, &Page::NewWindowRequested, this, [this](const QUrl& url) {
    if (Client()) Client()->OnPageRequestNewWindowLoadPage(url.toEncoded());
  });
  connect(m_browser, &Page::FullScreenRequested, this, [this](bool on) {
    if (Client()) Client()->OnCefWebViewRequestFullScreen(on);
    ZuzWebApp::PrintfLogSafeFmt("ZuzWebView: OnFullscreenModeChange isFull:{}", on);
  });
}

void ZuzWebView::OnAfterCreated() {
  ZuzWebApp::PrintfLogSafeFmt("ZuzWebView: OnAfterCreated url:{}", m_url);
  if (Client()) Client()->OnCefWebViewCreated();
}

void ZuzWebView::OnLoadStart(bool mainFrame, const QUrl& url) {
  if (mainFrame) m_replacingDocument = false;
  m_rectState = RectState::kLoadStarted;
  if (!Client()) return;
  ZuzWebApp::PrintfLogSafeFmt("ZuzWebView: OnLoadStart url:{} isMain:{}  ", url.toEncoded(), mainFrame);
  Client()->OnLoadStart(mainFrame, url.toEncoded().toStdString());
}

void ZuzWebView::OnLoadEnd(bool mainFrame, const browser::LoadResult& result) {
  const QString url = result.url.toEncoded();
  if (mainFrame && m_replacingDocument) {
    return ZuzWebApp::PrintfLogSafeFmt("ZuzWebView: OnLoadEnd of a replaced page url:{}", url);
  }
  ReportLoadEnd(mainFrame, result);
  OnLoadEndForRect(mainFrame);
}

void ZuzWebView::ReportLoadEnd(bool mainFrame, const browser::LoadResult& result) {
  const QString url = result.url.toEncoded();
  if (result.error != 0) {
    ZuzWebApp::PrintfLogSafeFmt("ZuzWebView: OnLoadError isMain:{} url:{} code:{}", mainFrame, m_url, result.error);
    if (result.error == kErrorAborted || result.error == kErrorUnknownScheme) return;
    if (Client()) Client()->OnLoadError(mainFrame, result.error, result.error_name, url);
  }
  ZuzWebApp::PrintfLogSafeFmt("ZuzWebView: OnLoadEnd url:{}", url);
  if (Client()) Client()->OnLoadComplete(mainFrame, result.status, url);
}

void ZuzWebView::OnRenderProcessTerminated(browser::RendererEnd how) {
  using Host = IZuzCefWebViewClient;
  int status = Host::kRendererAbnormal;
  if (how == browser::RendererEnd::kKilled) status = Host::kRendererKilled;
  if (how == browser::RendererEnd::kCrashed) status = Host::kRendererCrashed;
  if (Client()) Client()->OnLoadError(true, status, Host::kRendererEndText, {});
}

void ZuzWebView::ReLoad(bool ignoreCache) {
  if (m_isWebViewClosed) {
    return ZuzWebApp::PrintfLogSafeFmt("CZuzCefWebView: ReLoad ignoreCache:{}, webview closed", ignoreCache);
  }
  if (!ZUZ_CHECK_AS(AssertCheck, m_browser, "0")) return;
  ZuzWebApp::PrintfLogSafeFmt("ZuzWebView: ReLoad ignoreCache:{}", ignoreCache);
  m_browser->Reload(ignoreCache);
}

void ZuzWebView::CloseWebView() {
  if (m_isWebViewClosed || !m_browser) return;
  m_isWebViewClosed = true;
  RealDoCloseWebView();
}

// Closes this very browser once its page has had its last word; a new load may have replaced it by then.
void ZuzWebView::RealDoCloseWebView() {
  const auto close = [this, self = QPointer(this), closing = m_browser] {
    if (self && closing && closing == m_browser) OnBeforeClose();
  };
  m_browser->RunScript(R"(if ( typeof(window.onunload) == "function" ){ window.onunload();})",
                       [close](const QVariant&) { close(); });
  PostDelayInMainThread(nullptr, kUnloadPatienceMs, close);
}

void ZuzWebView::OnBeforeClose() {
  if (!m_browser) return;
  ZuzWebApp::PrintfLogSafeFmt("ZuzWebView: DoCloseOnMain url:{}", m_url);
  IZuzCefWebViewClient* client = Client();
  m_isWebViewClosed = true;
  m_registeredJsFuncs.clear();
  m_browser->disconnect(this);
  m_browser->SetAudioSink({});
  m_browser->deleteLater();
  m_browser = nullptr;
  if (client) client->OnCefWebViewClosed();
}

void ZuzWebView::CloseAllWebView() {
  ZuzWebApp::PrintfLogSafeFmt("ZuzWebView: CloseAllWebView");
  // A host may end views from its callback.
  const std::vector<QPointer<ZuzWebView>> views(g_allWebBrowsers.begin(), g_allWebBrowsers.end());
  for (const auto& view : views) {
    if (view) view->OnBeforeClose();
  }
}
