// The relay for hosted pages. Each of them hears every event, push and page reply.

#include "lite/application/Brisa/module/core/CefInitAndTinyChannel/tiny_channel_controller.h"
#include "lite/framework/edubase/edudebug/debug.h"

auto CInitTinyChannelCoreController::HandlersOf(CCoreControllerBase* owner) -> ClientReciveTinyMsgHandler& {
  std::erase_if(m_vecClientHandlers, [](const auto& client) { return !client.m_owner; });
  const auto found = std::ranges::find(m_vecClientHandlers, QPointer(owner), &ClientReciveTinyMsgHandler::m_owner);
  return found != m_vecClientHandlers.end() ? *found : m_vecClientHandlers.emplace_back(owner);
}

void CInitTinyChannelCoreController::RegisteClientWebTinyImportantEventHandle(CCoreControllerBase* pController,
                                                                              ImportantEventHandle callBack) {
  ZUZ_REQUIRE(pController && callBack);
  if (m_bTinyOk) callBack(TinyEvent_Connected, {});
  HandlersOf(pController).m_importantEventHandler = std::move(callBack);
}

void CInitTinyChannelCoreController::RegisteClientWebTinyPushArrivedHandle(CCoreControllerBase* pController,
                                                                           PushArrivedHandle callBack) {
  ZUZ_REQUIRE(pController && callBack);
  HandlersOf(pController).m_pushArrivedHandler = std::move(callBack);
}

void CInitTinyChannelCoreController::RegisteClientWebTinyCsRequstRspHandle(CCoreControllerBase* pController,
                                                                           CsRequstRspHandle callBack) {
  ZUZ_REQUIRE(pController && callBack);
  HandlersOf(pController).m_reqRspHandler = std::move(callBack);
}

// A handler may register others or destroy their owners.
template <class Handler, class... Arguments>
void CInitTinyChannelCoreController::TellWebClients(Handler ClientReciveTinyMsgHandler::*kind,
                                                    const Arguments&... arguments) {
  for (const auto clients = m_vecClientHandlers; const ClientReciveTinyMsgHandler& client : clients) {
    if (client.m_owner && client.*kind) (client.*kind)(arguments...);
  }
}

void CInitTinyChannelCoreController::TellClientWebTinyEvent(int type, const QString& text) {
  TellWebClients(&ClientReciveTinyMsgHandler::m_importantEventHandler, static_cast<TinyEventType>(type), text);
}

void CInitTinyChannelCoreController::TellWebPushArrived(const std::string& push) {
  TellWebClients(&ClientReciveTinyMsgHandler::m_pushArrivedHandler, push);
}

void CInitTinyChannelCoreController::TellWebReqRsp(int seq, const std::string& request, const std::string& rsp) {
  TellWebClients(&ClientReciveTinyMsgHandler::m_reqRspHandler, seq, request, rsp);
}

QString CInitTinyChannelCoreController::WebCallNativeToSendTinyCsRequest(const std::string& request, int seq) {
  if (!m_ptrTinyWebKit) return "tiny webview not ready";
  if (!m_bTinyOk) return "tiny sdk not ready";
  if (!m_sendCsRequestForNative || !m_sendCsRequestForWeb) return "tiny sdk not regist send func";
  if (m_mapTinyCallbacks.contains(seq) || !m_setWebTinySeqs.insert(seq).second) return "seq not valid";
  Json::Value call;
  call["data"] = request;
  call["seq"] = seq;
  CallJsFuncWithSingleStringParam(m_sendCsRequestForWeb, call, false);
  return {};
}
