/*
 * Carries calls between page scripts and the host. Messages from a frame arrive in
 * OnProcessMessageReceived, which sorts them by name and argument shape and hands them to the
 * client; answers and native calls go back as messages to one frame. The view keeps the next
 * context and request ids and writes them into the head of the script, so numbering runs on from
 * one main document to the next. Registered functions are stored with their frame, which is how a
 * call by context id finds its target.
 */
#include "lite/framework/Cobalt/container/bridge_messages.h"
#include "lite/framework/Cobalt/container/zuz_web_view.h"
#include "lite/framework/edubase/base/posting.h"

namespace {

// Read from the resources on the first call and kept for the life of the process.
const QString& BridgeScript() {
  static const QString script = [] {
    QFile file(":/cobalt/bridge.js");
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
  }();
  return script;
}

// A page can forge messages. In `kinds`, 'i' stands for an integer and 's' for a text.
bool HasShape(const QJsonArray& arguments, std::string_view kinds) {
  // Lengths are compared too, so a missing or extra argument fails. For 'i', toInt gives 0 for
  // 1.5, which differs from 1.5, so fractions fail as well.
  return std::ranges::equal(kinds, arguments, [](char kind, const QJsonValue& value) {
    return kind == 's' ? value.isString() : value.isDouble() && value.toInt() == value.toDouble();
  });
}

std::string Text(const QJsonValue& value) { return value.toString().toStdString(); }

// The counters wrap.
int After(int id) { return static_cast<int>(static_cast<unsigned>(id) + 1); }

}  // namespace

void ZuzWebView::ConnectBridge() {
  InstallBridgeScript();
  connect(m_browser, &Page::NavigationRequested, this, [this](const QUrl&, bool mainFrame) {
    // The ids have moved on since the script was last set, so the next main document needs a fresh
    // head.
    if (mainFrame) InstallBridgeScript();
  });
  connect(m_browser, &Page::MessageReceived, this, &ZuzWebView::OnProcessMessageReceived);
  connect(m_browser, &Page::FrameGone, this, [this](const FrameId& frame) {
    // Without this, a later call by context id would still be posted to a frame that is gone.
    std::erase_if(m_registeredJsFuncs, [&](const RegisteredJsFunc& function) { return function.frame == frame; });
  });
}

void ZuzWebView::InstallBridgeScript() {
  // After a message with context 1 and request 4 the head reads {context: 2, request: 5}.
  const QString firstIds =
      QString("const firstIds = {context: %1, request: %2};\n").arg(m_nextContextId).arg(m_nextRequestId);
  m_browser->SetFrameScript(firstIds + BridgeScript());
}

void ZuzWebView::OnProcessMessageReceived(const FrameId& frame, const QString& name, const QJsonArray& arguments) {
  if (m_isWebViewClosed) return;
  if (name == MsgToBrowser::jsInvoke && HasShape(arguments, "iiss")) {
    OnJsInvoke(frame, arguments[0].toInt(), arguments[1].toInt(), Text(arguments[2]), Text(arguments[3]));
  } else if (name == MsgToBrowser::jsRegistFunction && HasShape(arguments, "is")) {
    OnJsRegistFunction(frame, arguments[0].toInt(), Text(arguments[1]));
  } else {
    OnTinyMessage(name, arguments);
  }
}

void ZuzWebView::OnJsInvoke(const FrameId& frame, int contextId, int requestId, std::string name,
                            std::string parameters) {
  // Advanced before the client is looked up, so the ids count as used even when nobody takes the
  // call.
  m_nextContextId = After(contextId);
  m_nextRequestId = After(requestId);
  if (!Client()) {
    if (name != "AudioLevel") ZUZ_REPORT(AssertCheck, "0");
    return;
  }
  // The host may answer late. The view is held weakly and tested in the posted step, so an answer
  // for a destroyed view is dropped. Both ids travel back with the result to name the call it
  // belongs to.
  auto reply = [view = QPointer(this), frame, contextId, requestId](std::string result) {
    BaseLib::Base::PostDelayInMainThread(nullptr, 0, [=] {
      if (view) view->OnJavaScriptCallNativeRet(frame, contextId, requestId, result);
    });
  };
  Client()->OnJavaScriptCallNative(std::move(name), std::move(parameters), std::move(reply));
}

void ZuzWebView::OnJavaScriptCallNativeRet(const FrameId& frame, int contextId, int requestId,
                                           const std::string& result) {
  if (!m_browser) return;
  m_browser->PostMessage(frame, MsgToRender::jsCallNativeExecuted,
                         {contextId, requestId, QString::fromStdString(result)});
}

void ZuzWebView::OnJsRegistFunction(const FrameId& frame, int contextId, const std::string& name) {
  m_nextContextId = After(contextId);
  if (!ZUZ_CHECK_AS(AssertCheck, !name.empty(), "0")) return;
  const auto same = [&](const RegisteredJsFunc& known) { return known.contextId == contextId && known.name == name; };
  ZUZ_CHECK_AS(AssertCheck, std::ranges::none_of(m_registeredJsFuncs, same), "0");
  // The frame is kept because CallJavaScriptFuncByContextid is given just an id and a name.
  m_registeredJsFuncs.push_back({contextId, name, frame});
  if (ZUZ_ASSERT(m_initParam.pClient)) m_initParam.pClient->OnJavaScriptRegisterFuncLetNativeCall(contextId, name);
}

// Name and shape must both match; anything else is dropped without a report.
void ZuzWebView::OnTinyMessage(const QString& name, const QJsonArray& arguments) {
  if (!ZUZ_ASSERT(m_initParam.pClient)) return;
  IZuzCefWebViewClient& client = *m_initParam.pClient;
  if (name == MsgToBrowser::tinyMessage_OnServerPushArrived && HasShape(arguments, "s")) {
    client.OnJavaScriptRecivedCsPush(Text(arguments[0]));
  } else if (name == MsgToBrowser::tinyMessage_OnNativeCsRequestRsp && HasShape(arguments, "iss")) {
    client.OnTinySendCsRequestRsp(arguments[0].toInt(), Text(arguments[1]), Text(arguments[2]));
  } else if (name == MsgToBrowser::tinyMessage_OnImportmentTinyEvent && HasShape(arguments, "is")) {
    client.OnTinyImportantEvent(arguments[0].toInt(), Text(arguments[1]));
  } else if (name == MsgToBrowser::tinyMessage_OnTinyHeartBeat) {
    // Its arguments are ignored, so their shape is not checked.
    client.OnTinyHeartBeat();
  }
}

void ZuzWebView::CallJavaScript(QString script) {
  if (m_browser) return m_browser->RunScript(script);
  // That notice is sent to every page, loaded or not.
  if (!script.contains("ZuzClassRoomEnterNotify")) ZUZ_REPORT(AssertCheck, "0");
}

void ZuzWebView::CallJavaScriptFuncByContextid(int contextId, int seq, std::string name, std::string argument) {
  // An id or name that matches no entry posts nothing and is not reported.
  for (const RegisteredJsFunc& function : m_registeredJsFuncs) {
    if (!m_browser || function.contextId != contextId || function.name != name) continue;
    m_browser->PostMessage(function.frame, MsgToRender::nativeCallJsFunction,
                           {contextId, seq, QString::fromStdString(name), QString::fromStdString(argument)});
  }
}
