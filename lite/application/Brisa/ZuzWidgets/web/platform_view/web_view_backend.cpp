/*
 * Drives one page of the browser engine as the backend of a web view. Main-frame events of the
 * page become load, progress and title signals, and pageDone is the common end of a load, whether
 * it succeeded, failed or lost its renderer. A script call runs from the bridge script through
 * OnScriptMessage to the host client, and the answer returns to the same frame under the same
 * number. Cookies and the user agent belong to the shared pool and not to this page.
 */
#include "lite/application/Brisa/ZuzWidgets/web/platform_view/web_view_backend.h"

#include <QJsonObject>

#include "lite/application/Brisa/ZuzWidgets/web/platform_view/single_process_pool.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/framework/Cobalt/web_view.h"

namespace {

constexpr QSize kFirstSize(400, 400);
constexpr int kFirstErrorStatus = 400;
constexpr int kComplete = 100;
constexpr int kNoCallback = -1;

constexpr char kCallMessage[] = "ZuzNativeCall";
constexpr char kAnswerMessage[] = "ZuzNativeAnswer";
// The callback of a call waits in callbackMapSeq under its number, the first being 1. An answer of
// (1, text) finds callback 1, clears the entry and then runs it, so a second answer with that
// number does nothing. Of jsonParam, just the first element is sent.
constexpr char kBridgeScript[] = R"(
const bridge = window.external = {callbackMapSeq: {}, callbackSeq: 0};
window.webkit = {messageHandlers: {ZuzNativeCall: {postMessage: body => link.post('ZuzNativeCall', body)}}};
bridge.nativeCall = (functionName, jsonParam, callback) => bridge.nativeCallEx(functionName, jsonParam, callback);
bridge.nativeCallEx = (func, jsonParam, callback) => {
  const callbackSeq = ++bridge.callbackSeq;
  bridge.callbackMapSeq[callbackSeq] = callback;
  link.post('ZuzNativeCall', {func, param: jsonParam[0], callbackSeq});
};
link.on('ZuzNativeAnswer', (callbackSeq, answer) => {
  const callback = bridge.callbackMapSeq[callbackSeq];
  if (typeof callback !== 'function') return;
  bridge.callbackMapSeq[callbackSeq] = null;
  callback(answer);
});
)";

SingleProcessPool& Pool() { return SingleProcessPool::singleWkProcessPool(); }

}  // namespace

QDarwinWebViewPrivate::QDarwinWebViewPrivate() : page_(new Page(Pool(), {.size = kFirstSize})) {
  page_->SetFrameScript(kBridgeScript);
  connect(page_, &Page::MessageReceived, this, &QDarwinWebViewPrivate::OnScriptMessage);
  FollowNavigation();
}

QDarwinWebViewPrivate::~QDarwinWebViewPrivate() {
  // Deferred, because this may run while the page is still delivering one of its signals. The
  // pointer is null if the page went first.
  if (page_) page_->deleteLater();
}

void QDarwinWebViewPrivate::FollowNavigation() {
  const auto announce = [this](const QUrl& url) { emit decidePolicyForNavigationAction(url.toEncoded()); };
  connect(page_, &Page::NavigationRequested, this, announce);
  // These addresses leave the view. Slots run in the order of their connection, so the address is
  // announced before it is opened.
  for (const auto leaving : {&Page::NewWindowRequested, &Page::ExternalUrlRequested}) {
    connect(page_, leaving, this, announce);
    connect(page_, leaving, this, [](const QUrl& url) { Zuz::Misc::OpenUrlRaw(url); });
  }

  connect(page_, &Page::LoadProgress, this, [this](int percent) { emit loadProgressChanged(progress_ = percent); });
  connect(page_, &Page::LoadStarted, this, [this](bool mainFrame, const QUrl& url) {
    // Frames inside the page must not change the loading state of the whole view.
    if (!mainFrame) return;
    loading_ = true;
    emit loadingChanged({url, LoadStartedStatus});
  });
  connect(page_, &Page::LoadEnded, this, [this](bool mainFrame, const platform::browser::LoadResult& result) {
    if (!mainFrame) return;
    // An error page from the server arrives as a completed load, so the status decides: 404 gives
    // "HTTP 404", while 200 passes on error_name, which is empty for success.
    pageDone(result.url,
             result.status >= kFirstErrorStatus ? QString("HTTP %1").arg(result.status) : result.error_name);
  });
  connect(page_, &Page::RendererEnded, this, [this] { pageDone(url(), IZuzCefWebViewClient::kRendererEndText); });
}

// An empty error means success. The loading flag and the progress are settled first and
// loadingChanged goes out last, so its receivers see the final state. The title is read here
// because no title signal of the page is followed.
void QDarwinWebViewPrivate::pageDone(const QUrl& url, const QString& error) {
  loading_ = false;
  emit loadProgressChanged(progress_ = kComplete);
  emit titleChanged(title());
  emit loadingChanged({url, error.isEmpty() ? LoadSucceededStatus : LoadFailedStatus, error});
}

void QDarwinWebViewPrivate::OnScriptMessage(const FrameId& frame, const QString& name, const QJsonArray& arguments) {
  // An empty argument list gives an undefined value, which is not an object and ends here too.
  if (name != kCallMessage || !arguments.at(0).isObject()) return;
  const QJsonObject body = arguments.at(0).toObject();
  // A missing key is accepted, but a key of the wrong type drops the whole message. Without
  // callbackSeq the number becomes 0, which the bridge script does not hand out, so the answer
  // finds no callback.
  const auto absentOr = [&](const char* key, QJsonValue::Type type) {
    return !body.contains(key) || body[key].type() == type;
  };
  if (!absentOr("func", QJsonValue::String) || !absentOr("param", QJsonValue::String) ||
      !absentOr("callbackSeq", QJsonValue::Double)) {
    return;
  }
  onWebCallNative(frame, body["func"].toString(), body["param"].toString(), body["callbackSeq"].toDouble());
}

void QDarwinWebViewPrivate::onWebCallNative(const FrameId& frame, const QString& fun, const QString& para,
                                            double callbackSeq) {
  if (!hostClient_) return;
  // Holds a guarded pointer to the page and not this object, so the client may answer after the
  // view is gone.
  const auto reply = [page = page_, frame, callbackSeq](const std::string& answer) {
    if (page) page->PostMessage(frame, kAnswerMessage, {callbackSeq, QString::fromStdString(answer)});
  };
  hostClient_->OnJavaScriptCallNative(fun.toStdString(), para.toStdString(), reply);
}

void QDarwinWebViewPrivate::runJavaScriptPrivate(const QString& script, int callbackId) {
  if (!page_) return;
  page_->RunScript(script, [self = QPointer(this), callbackId](const QVariant& result) {
    // With an id of -1, or for a script without a value, no signal is sent.
    if (!self || callbackId == kNoCallback || !result.isValid() || result.userType() == QMetaType::Nullptr) return;
    // Lists and maps are reported as an empty value; a number or a text comes through as it is.
    const bool compound = result.type() == QVariant::List || result.type() == QVariant::Map;
    emit self->javaScriptResult(callbackId, compound ? QVariant() : result);
  });
}

QString QDarwinWebViewPrivate::httpUserAgent() const { return Pool().UserAgent(); }

// Changes the agent of the shared pool, though the signal comes just from this backend.
void QDarwinWebViewPrivate::setHttpUserAgent(const QString& userAgent) {
  Pool().SetUserAgent(userAgent);
  emit httpUserAgentChanged(userAgent);
}

QMap<QString, QString> QDarwinWebViewPrivate::getCookies(QString url) {
  // fromUserInput also accepts an address typed without a scheme.
  return Pool().Cookies(QUrl::fromUserInput(url).host());
}

bool QDarwinWebViewPrivate::setCookies(QString url, QString name, QString value) {
  Pool().SetCookie(QUrl::fromUserInput(url), name, value);
  return true;
}

void QDarwinWebViewPrivate::deleteCookies(const QString& url) { Pool().DeleteCookies(QUrl::fromUserInput(url).host()); }

void QDarwinWebViewPrivate::setUrl(const QUrl& url) {
  if (page_ && url.isValid()) page_->Load({url});
}

void QDarwinWebViewPrivate::loadHtml(const QString& html, const QUrl& baseUrl) {
  if (page_) page_->LoadHtml(html, baseUrl);
}

void QDarwinWebViewPrivate::goBack() {
  if (page_) page_->GoBack();
}

void QDarwinWebViewPrivate::goForward() {
  if (page_) page_->GoForward();
}

void QDarwinWebViewPrivate::stop() {
  // No loadingChanged is sent from here; the flag is simply cleared.
  loading_ = false;
  if (page_) page_->Stop();
}

void QDarwinWebViewPrivate::reload() {
  if (page_) page_->Reload(false);
}

void QDarwinWebViewPrivate::setParentView(QObject* view) {
  parentView_ = view;
  if (!Widget()) return;
  Widget()->setParent(qobject_cast<QWidget*>(view));
  // Qt hides a widget when its parent changes, so it has to be shown again.
  setVisible(true);
}

void QDarwinWebViewPrivate::setGeometry(const QRect& rect) {
  if (Widget()) Widget()->setGeometry(rect);
}

void QDarwinWebViewPrivate::setVisible(bool visible) {
  // A widget without a parent would open as a window of its own, so it stays hidden until it has
  // one.
  if (Widget()) Widget()->setVisible(visible && Widget()->parentWidget());
}

void QDarwinWebViewPrivate::setFocus(bool focus) {
  // Losing the focus is merely signalled; the widget is not made to give it up.
  if (focus && Widget()) Widget()->setFocus();
  emit requestFocus(focus);
}
