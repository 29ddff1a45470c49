// Calls between the page and the client, and cookies.

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/ZuzWidgets/web/cef_widget_app.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/base/json.h"

namespace {

// Lower numbers belong to the pages' own requests.
constexpr int kFirstClientSeq = 200000000;
// Shared by all widgets of the process and raised before use, so the first call gets 200000001 and
// no two calls share a number. Calls without a sequence number pass 0.
int s_requestid = kFirstClientSeq;

constexpr int kLoggedLength = 150;
constexpr int kCookieRetryMs = 2000;
constexpr int kHttpOk = 200;

// Deletes itself with the container's one answer.
class CZuzCefWebAppGetCookieCallbackWarper final : public IZuzWebApp::IZuzCefWebAppGetCookieCallback {
 public:
  CZuzCefWebAppGetCookieCallbackWarper(QObject* widget, std::set<QString> names, IZuzWebCookieCallback* callback)
      : widget_(widget), names_(std::move(names)), callback_(callback) {}

  // Takes ownership of itself first, so it is freed on every way out and must not be called twice.
  // Names not asked for are skipped, and a repeated name keeps its last value: asked for a, the
  // items a=1, b=2, a=3 give a=3.
  void OnGetCookieCompliete(const IZuzWebApp::ZuzCefCookieItem* items, int count) override {
    const std::unique_ptr<CZuzCefWebAppGetCookieCallbackWarper> self(this);
    std::map<QString, QString> cookies;
    for (const auto& item : std::span(items, count)) {
      const QString name = QString::fromStdString(item.name);
      if (names_.contains(name)) cookies[name] = QString::fromStdString(item.value);
    }
    // Also called with an empty map when nothing matched, but not once the widget is gone.
    if (widget_ && callback_) callback_->OnGetCookie(std::move(cookies));
  }

 private:
  // Turns null with the widget, which may be destroyed before the answer comes.
  const QPointer<QObject> widget_;
  const std::set<QString> names_;
  IZuzWebCookieCallback* const callback_;
};

}  // namespace

void CZuzCefWidget::OnJavaScriptCallNative(std::string funcName, std::string params, Reply reply) {
  Post([this, funcName = std::move(funcName), params = std::move(params), reply = std::move(reply)] {
    // The page may announce its own end of loading. It counts as a 200 for the URL held when this
    // turn runs, and gets no reply; other names go on to AnswerPageCall.
    if (funcName == "ZuzWebLoadEnd") return ReportMainLoadEndOnce(kHttpOk, url_);
    AnswerPageCall(funcName, params, reply);
  });
}

// Without a view the call still goes through CallGlobalCallback, but with no means of running a
// script.
int CZuzCefWidget::CallJavaScript(const QString& funcName, const QVector<QString>& params) {
  if (!m_pZuzCefWebView) return CallGlobalCallback(funcName, params, {});
  return CallGlobalCallback(funcName, params, [this](const QString& script) { RunJavaScriptCode(script); });
}

// The 0 means that the script was handed over; neither its result nor an error in it comes back.
int CZuzCefWidget::RunJavaScriptCode(QString code) {
  if (!ZUZ_CHECK_AS(FaultCheck, m_pZuzCefWebView, "0")) return -1;
  m_pZuzCefWebView->CallJavaScript(std::move(code));
  return 0;
}

int CZuzCefWidget::CallJavaScriptFuncByContextidAndWithCallSeq(int contextId, std::string funcName,
                                                               const std::string& data, bool logFlag) {
  if (!m_pZuzCefWebView) {
    ZUZ_ERROR("【Web】没有webview就发生CallJavaScriptFuncByContextid的调用，怎么可能！！");
    return -1;
  }
  const int seq = ++s_requestid;
  Json::Value call;
  // The data goes in as a JSON string, not as an object: {"a":1} becomes
  // {"data":"{\"a\":1}","seq":200000001}, so the page has to parse it a second time.
  call["data"] = data;
  call["seq"] = seq;
  const std::string json = platform::WriteJson(call);
  if (logFlag) {
    ZUZ_INFO("【Web】客户端调用web context {} 接口{},参数{}", contextId, funcName, ForLog(json));
  } else {
    ZUZ_INFO("【Web】客户端调用web context {} 接口{},seq{}", contextId, funcName, seq);
  }
  // Last, because funcName is moved away here and the log lines above still need it.
  m_pZuzCefWebView->CallJavaScriptFuncByContextid(contextId, seq, std::move(funcName), json);
  return seq;
}

void CZuzCefWidget::CallJavaScriptFuncByContextid(int contextId, std::string funcName, std::string data, bool logFlag) {
  if (!m_pZuzCefWebView)
    return ZUZ_ERROR("【Web】没有webview就发生CallJavaScriptFuncByContextid的调用，怎么可能！！{}", funcName);
  if (logFlag) {
    ZUZ_INFO("【Web】客户端调用web无seq接口context {} 接口{},参数{}", contextId, funcName, ForLog(data, kLoggedLength));
  } else {
    ZUZ_INFO("【Web】客户端调用web无seq接口context {} 接口{}", contextId, funcName);
  }
  // The data goes out as it is, without the wrapper that the numbered variant builds.
  m_pZuzCefWebView->CallJavaScriptFuncByContextid(contextId, 0, std::move(funcName), std::move(data));
}

void CZuzCefWidget::OnJavaScriptRegisterFuncLetNativeCall(int contextId, std::string funcName) {
  ZUZ_INFO("【Web】前端注册函数供客户端调用 context {} 接口{}", contextId, funcName);
  // A listener needs both values, as CallJavaScriptFuncByContextid takes the context together with
  // the name.
  emit Signal_OnJSRegistFuncLetNativeCall(contextId, QString::fromStdString(funcName));
}

void CZuzCefWidget::OnJavaScriptRecivedCsPush(std::string json) {
  ZUZ_INFO("【Web】收到tiny通道push {}", ForLog(json, kLoggedLength));
  emit Signal_OnJavaScriptRecivedCsPush(QString::fromStdString(json));
}

void CZuzCefWidget::OnTinySendCsRequestRsp(int seq, std::string request, std::string response) {
  // Answers to the client's own numbers are logged without their content; those to the pages'
  // requests include the response, with the length limit.
  if (seq >= kFirstClientSeq) {
    ZUZ_INFO("【Web】收到tiny cs 请求回包 {}", seq);
  } else {
    ZUZ_INFO("【Web】收到tiny cs 请求回包 {}, rsp:{}", seq, ForLog(response, kLoggedLength));
  }
  emit Signal_OnRecivedCsRequestRsp(seq, QString::fromStdString(request), QString::fromStdString(response));
}

void CZuzCefWidget::OnTinyImportantEvent(int event, std::string extInfo) {
  ZUZ_INFO("【Web】收到tiny事件{}, {}", event, ForLog(extInfo));
  emit Signal_OnTinyImportantEvent(event, QString::fromStdString(extInfo));
}

int CZuzCefWidget::SetCookie(QString url, QString name, QString value, QString domain, QString path) {
  IZuzWebApp* app = CZuzCefWidgetApp::s_pCefWebApp;
  if (!app) return 1;
  const IZuzWebApp::ZuzCefCookieItem item{name.toStdString(), value.toStdString(), domain.toStdString(),
                                          path.toStdString()};
  // A refused cookie is tried once more after 2 s, and that result is not looked at, so 0 does not
  // prove that it was set. Holding the bare app pointer works because the container stays until
  // the process ends.
  if (!app->SetCookies(url, {item})) Post([app, url, item] { app->SetCookies(url, {item}); }, kCookieRetryMs);
  return 0;
}

// The name alone selects what is deleted; no URL or domain narrows it.
int CZuzCefWidget::DelCookie(const QString& name) {
  if (!CZuzCefWidgetApp::s_pCefWebApp) return -1;
  CZuzCefWidgetApp::s_pCefWebApp->DelCoolies(name);
  return 0;
}

int CZuzCefWidget::GetCookie(QString url, std::set<QString> names, IZuzWebCookieCallback* callback, bool) {
  ZUZ_INFO("GetCookie,url:{}", ForLog(url));
  // Stricter than SetCookie: the app must be ready, not just loaded. After -1 the callback is not
  // called.
  if (!CZuzCefWidgetApp::IsWebAppReady()) return -1;
  CZuzCefWidgetApp::s_pCefWebApp->GetCookiesAsync(
      std::move(url), new CZuzCefWebAppGetCookieCallbackWarper(this, std::move(names), callback));
  return 0;
}
