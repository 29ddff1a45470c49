// The tiny channel's traffic, for pages that have registered functions for it.

#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/base/json.h"

void CUIZuzWebKitControllerBase::HookTinyChannel() {
  using Self = CUIZuzWebKitControllerBase;
  auto* pTiny = TryFindController<IInitTinyChannelCoreController>();
  if (!ZUZ_CHECK_POINTER(pTiny)) return;
  pTiny->RegisteClientWebTinyImportantEventHandle(this, std::bind_front(&Self::OnTinyImportantEvent, this));
  pTiny->RegisteClientWebTinyPushArrivedHandle(this, std::bind_front(&Self::OnPushArrived, this));
  pTiny->RegisteClientWebTinyCsRequstRspHandle(this, std::bind_front(&Self::OnTinyReqRsp, this));
}

void CUIZuzWebKitControllerBase::OnJSRegistFuncLetNativeCall(int contextId, const QString& name) {
  if (name == "CallJsClient_OnImportantTinyEvent") m_importantEventFunc = {contextId, name};
  if (name == "CallJsClient_OnTinyCsRequestRsp") m_tinyCsRspFunc = {contextId, name};
  if (name == "CallJsClient_OnServerTinyPushArrived") m_tinyPushFunc = {contextId, name};
}

void CUIZuzWebKitControllerBase::Call(const PageFunction& function, std::string payload, bool logPayload) {
  m_ptrWebKit->CallJavaScriptFuncByContextid(function.contextId, function.name.toStdString(), std::move(payload),
                                             logPayload);
}

void CUIZuzWebKitControllerBase::OnTinyImportantEvent(IInitTinyChannelCoreController::TinyEventType type,
                                                      const QString& extInfo) {
  if (!CanCall(m_importantEventFunc)) return;
  Json::Value payload;
  payload["event"] = type;
  payload["extinfo"] = extInfo.toStdString();
  Call(m_importantEventFunc, platform::WriteJson(payload), true);
}

void CUIZuzWebKitControllerBase::OnPushArrived(const std::string& push) {
  if (CanCall(m_tinyPushFunc)) Call(m_tinyPushFunc, push, true);
}

void CUIZuzWebKitControllerBase::OnTinyReqRsp(int seq, const std::string& request, const std::string& response) {
  if (!CanCall(m_tinyCsRspFunc)) return;
  Json::Value payload;
  payload["seq"] = seq;
  payload["requestafterpackage"] = request;
  payload["rsp"] = response;
  ZUZ_INFO("【Web】send web tiny rsp, seq:{}", seq);
  Call(m_tinyCsRspFunc, platform::WriteJson(payload), false);
}
