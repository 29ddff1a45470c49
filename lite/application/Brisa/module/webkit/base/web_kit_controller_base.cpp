#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"

#include <QBoxLayout>

#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/core_events.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/login_keys.h"

using BaseLib::Base::PostDelayInMainThread;
using BaseLib::PlatformUtil::MaskLoginKeys;

namespace {

constexpr int kLoadTimeOutMs = 20000;
constexpr int kCallRetryMs = 2000;
constexpr int kThemeCallDelayMs = 10;
constexpr int kFirstHttpError = 400;
constexpr unsigned kMonitorLoadFailed = 2831363;
constexpr unsigned kMonitorLoadSucceeded = 2831366;

// Of several lines with one name the first counts.
CZuzCefWidget::Headers ParseHeaders(const QString& text) {
  CZuzCefWidget::Headers headers;
  for (const QString& line : text.split("\r\n")) {
    const QString name = line.section(':', 0, 0).trimmed();
    const QString value = line.section(':', 1).trimmed();
    if (!name.isEmpty() && !value.isEmpty()) headers.try_emplace(name, value);
  }
  return headers;
}

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUIZuzWebKitControllerBase, IUIZuzWebKitControllerBase);

CUIZuzWebKitControllerBase::CUIZuzWebKitControllerBase(QWidget* host, QObject* parent)
    : CUIClassControllerBase(host, parent) {
  if (!host || host->layout()) return;
  auto* layout = new QVBoxLayout(host);
  layout->setObjectName("webkitLayout");
  layout->setContentsMargins({});
  host->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

CUIZuzWebKitControllerBase::~CUIZuzWebKitControllerBase() = default;

void CUIZuzWebKitControllerBase::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  WatchRootWindow();
  HookTinyChannel();
}

void CUIZuzWebKitControllerBase::OnHostFrameDestory() {
  BaseLib::Base::EraseTimer(m_pLoadTimeoutTimer);
  DestroyWebKitCtrl();
}

void CUIZuzWebKitControllerBase::InitIntrenal(bool bOffscreenMode, bool bWindowModeFlag) {
  QWidget* host = GetHostControl();
  if (m_ptrWebKit || !host || !host->layout()) return;
  m_ptrWebKit = new CZuzCefWidget;
  m_ptrWebKit->SetRUZWindowMode(bOffscreenMode ? CZuzCefWidget::WMT_OSRMODE : CZuzCefWidget::WMT_CHILLDMODE,
                                bWindowModeFlag);
  host->layout()->addWidget(m_ptrWebKit);
  m_ptrWebKit->setGeometry(host->rect());
  m_ptrWebKit->InitWebView();
  ConnectView();

  Listen(&CUIZuzWebKitControllerBase::OnWebSkeyFetched);
  Listen(&CUIZuzWebKitControllerBase::OnZuzCallWebPageFunction);
  using Zuz::Core::Event::Evt_ContextThemeChange;
  Listen<Evt_ContextThemeChange>([this](const Evt_ContextThemeChange& event) {
    PostDelayInMainThread(this, kThemeCallDelayMs,
                          [this, theme = event.themeName] { CallWebJs("OnZuzThemeChange", {theme}); });
  });
}

void CUIZuzWebKitControllerBase::ConnectView() {
  using Self = CUIZuzWebKitControllerBase;
  connect(m_ptrWebKit, &CZuzCefWidget::Signal_OnLoadStart, this, &Self::OnLoadStart);
  connect(m_ptrWebKit, &CZuzCefWidget::Signal_NavigateComplete, this, &Self::OnNavigateComplete);
  connect(m_ptrWebKit, &CZuzCefWidget::Signal_SubPageNavigateComplete, this,
          [this](bool loaded) { OnWebEvent(WebEvent_SubPageNavigateComplete, !loaded); });
  connect(m_ptrWebKit, &CZuzCefWidget::Signal_OnWebJSCall, this, &Self::OnPageCall);
  connect(m_ptrWebKit, &CZuzCefWidget::Signal_OnJSRegistFuncLetNativeCall, this, &Self::OnJSRegistFuncLetNativeCall);
}

void CUIZuzWebKitControllerBase::DestroyWebKitCtrl() {
  if (!m_ptrWebKit) return;
  ZUZ_INFO("[web]DestroyWebKitCtrl url:{}", MaskLoginKeys(m_strRequestedUrl));
  m_strRequestedUrl.clear();
  m_nLoadStartTime = 0;
  BaseLib::Base::EraseTimer(m_pLoadTimeoutTimer);
  m_ptrWebKit->UnInitWebView();
  m_ptrWebKit = nullptr;
  // The next view listens anew.
  if (!HasContext()) return;
  UnListen<ILoginCoreController::Evt_OnWebSKeyFetched>();
  UnListen<Evt_ZuzCallWebPageFunction>();
  UnListen<Zuz::Core::Event::Evt_ContextThemeChange>();
}

void CUIZuzWebKitControllerBase::GetWebKitControlInternal(CZuzCefWidget** ppWebCtrl) const {
  ZUZ_REQUIRE(ppWebCtrl && m_ptrWebKit);
  *ppWebCtrl = m_ptrWebKit;
}

void CUIZuzWebKitControllerBase::OpenJSDialog(bool) { ZUZ_REPORT(AssertCheck, "0"); }

void CUIZuzWebKitControllerBase::PutUrl(const QString& url, bool bSkipReloadOnSKeyFetch, bool bPutUrlOption,
                                        bool bNoAutoRefreshOnTimeout, bool bOffscreenMode, bool bWindowModeFlag) {
  m_bSkipReloadOnSKeyFetch = bSkipReloadOnSKeyFetch;
  m_bPutUrlOption = bPutUrlOption;
  m_bNoAutoRefreshOnTimeout =
      bNoAutoRefreshOnTimeout || url.contains(Zuz::Hosts::CourseSite() + "/webcourse/index.html");
  InitIntrenal(bOffscreenMode, bWindowModeFlag);
  m_strRequestedUrl = m_strCurrentUrl = url;
  WriteCookiesForRequest();
  if (ZUZ_CHECK_POINTER(m_ptrWebKit)) m_ptrWebKit->put_url(m_strRequestedUrl);
  ZUZ_INFO("[web]put_url:{}", MaskLoginKeys(m_strRequestedUrl));
  StartLoadTimeOut();
}

void CUIZuzWebKitControllerBase::Post(const QString& url, const QString& data, const QString& header,
                                      bool bSkipReloadOnSKeyFetch) {
  m_strRequestedUrl = url;
  m_strPostData = data;
  m_strPostHeader = header;
  m_bSkipReloadOnSKeyFetch = bSkipReloadOnSKeyFetch;
  DelayPost();
}

void CUIZuzWebKitControllerBase::DelayPost() {
  InitIntrenal();
  WriteCookiesForRequest();
  if (ZUZ_CHECK_POINTER(m_ptrWebKit))
    m_ptrWebKit->LoadWithPostData(m_strRequestedUrl, m_strPostData, ParseHeaders(m_strPostHeader));
  ZUZ_INFO("[web] post header:{}", MaskLoginKeys(m_strPostHeader));
  ZUZ_INFO("[web] post data:{}", MaskLoginKeys(m_strPostData));
  ZUZ_INFO("[web] put_url:{}", MaskLoginKeys(m_strRequestedUrl));
  StartLoadTimeOut();
}

void CUIZuzWebKitControllerBase::ReloadPage(bool bIgnoreCache) {
  if (Zuz::Core::IsExitingApp() || !m_ptrWebKit) return;
  UpdateSKeyCookie();
  if (bIgnoreCache) {
    m_ptrWebKit->ReloadIgnoreCache();
  } else {
    m_ptrWebKit->Reload();
  }
}

void CUIZuzWebKitControllerBase::SetReloadButton(QAbstractButton* pBtn) {
  ZUZ_REQUIRE(pBtn);
  m_ptrReloadButton = pBtn;
  connect(pBtn, &QAbstractButton::clicked, this, &CUIZuzWebKitControllerBase::RefreshButtonClicked,
          Qt::UniqueConnection);
}

void CUIZuzWebKitControllerBase::RefreshButtonClicked() {
  if (ZUZ_CHECK_POINTER(m_ptrWebKit)) m_ptrWebKit->Reload();
}

void CUIZuzWebKitControllerBase::StartLoadTimeOut() {
  m_nLoadStartTime = Zuz::Misc::GetCurrentTimestamp();
  BaseLib::Base::SetTimer(this, m_pLoadTimeoutTimer, kLoadTimeOutMs, [this] { OnLoadTimeOut(); });
}

void CUIZuzWebKitControllerBase::OnLoadTimeOut() {
  if (m_bNoAutoRefreshOnTimeout) return ZUZ_WARN("内嵌浏览器可能超时了，但是不做自动刷新:{}", GetControllerClass());
  RefreshButtonClicked();
  Zuz::UIUtil::ShowToast("加载界面超时，正在重试...");
  ZUZ_WARN("内嵌浏览器超时，自动刷新:{}", GetControllerClass());
}

void CUIZuzWebKitControllerBase::OnLoadStart(const QString& url) {
  m_strCurrentUrl = url;
  if (!SetsItsOwnLoginCookies()) UpdateSKeyCookie();
  OnWebEvent(WebEvent_LoadStart, 0);
}

void CUIZuzWebKitControllerBase::OnNavigateComplete(bool loaded, int httpCode, const QString& url) {
  const bool succeeded = loaded && httpCode < kFirstHttpError;
  Zuz::DataReport::CReport report("WebLoadMon");
  report.Val(1, httpCode).Val(2, loaded);
  report.m_monitorId = succeeded ? kMonitorLoadSucceeded : kMonitorLoadFailed;
  if (succeeded) BaseLib::Base::EraseTimer(m_pLoadTimeoutTimer);
  if (succeeded && m_nLoadStartTime != 0) {
    const qint64 loadTime = Zuz::Misc::GetCurrentTimestamp() - std::exchange(m_nLoadStartTime, 0);
    report.Val(2, loadTime);
    ZUZ_INFO("内嵌浏览器页面加载时间:{}毫秒， url:{}", loadTime, MaskLoginKeys(m_strRequestedUrl));
  }
  report.Submit(this);
  m_strCurrentUrl = url;
  OnWebEvent(WebEvent_NavigateComplete, !succeeded);
}

void CUIZuzWebKitControllerBase::OnNavigateError(const QVariantMap& details) {
  const bool mainFrame = details["main"].toBool();
  const int code = details["code"].toInt();
  ZUZ_ERROR("{}内嵌浏览器页面错误 :main:{}, code:{}, url:{}", GetControllerClass(), mainFrame, code,
            MaskLoginKeys(details["url"].toString()));
  if (mainFrame) OnWebEvent(WebEvent_NavigateError, code);
}

void CUIZuzWebKitControllerBase::OnCrash(const QVariantMap&) {
  ZUZ_ERROR("WebKitCrash!");
  Zuz::DataReport::CReport("webkitCrash").Str(1, MaskLoginKeys(m_strRequestedUrl)).Submit(this);
}

void CUIZuzWebKitControllerBase::OnPageCall(const QString& name, const QString& param, QString& answer) {
  const QPointer alive(this);
  if (!m_jsHandler.HandleJSCall(name, param, answer) && alive) OnWebJsCall(name, param, answer);
}

bool CUIZuzWebKitControllerBase::OnWebJsCall(const QString& name, const QString&, QString& answer) {
  answer = returnNoInterface(name);
  return false;
}

QString CUIZuzWebKitControllerBase::returnNoInterface(const QString& name) {
  ZUZ_ERROR("web call native no fun:{}", name);
  ZUZ_REPORT(FaultCheck, "Js calls c++ but c++ does not provide an interface");
  return Zuz::WebKit::JsReply(Zuz::WebKit::kRetNoInterface, "no interface");
}

void CUIZuzWebKitControllerBase::CallWebJs(const QString& function, const QVector<QString>& args) {
  ZUZ_ASSERT_MAIN_THREAD();
  if (!ZUZ_CHECK(m_ptrWebKit)) return;
  if (m_ptrWebKit->IsCefBrowserCreated()) {
    m_ptrWebKit->CallJavaScript(function, args);
  } else {
    PostDelayInMainThread(this, kCallRetryMs, [this, function, args] { CallWebJs(function, args); });
  }
}

void CUIZuzWebKitControllerBase::CallWebJs(const QString& function, int count, const QString* args) {
  CallWebJs(function, QVector<QString>(args, args + count));
}

void CUIZuzWebKitControllerBase::OnZuzCallWebPageFunction(Evt_ZuzCallWebPageFunction* event) {
  ZUZ_REQUIRE(m_ptrWebKit);
  if (!event || event->pSender == this || !m_ptrWebKit->IsCefBrowserCreated()) return;
  if (m_ptrWebKit->CallJavaScript(event->strFunctionName, {event->strCallParam}) != 0) return;
  ZUZ_TRACE(ZUZ_LOG_WEB, "通知web:{}", event->strFunctionName);
  event->bHandled = true;
}
