#include "lite/application/Brisa/util/net/cs_request.h"

#include <google/protobuf/message.h>

#include "lite/application/Brisa/interfaces/tiny_channel.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/net/jorum_request.h"
#include "lite/application/Brisa/util/net/rate_check.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/framework/edubase/base/uuid.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::Net {
namespace {

constexpr char kNotSerialised[] = "SerializeToString failed";
constexpr char kNoChannel[] = "no channel to use";

std::string OrNewTraceId(const std::string& traceId) {
  return traceId.empty() ? BaseLib::Base::GenerateUuidWithoutBar().toStdString() : traceId;
}

bool Serialise(const google::protobuf::Message* message, std::string& body) {
  // The serialiser itself checks required fields only in debug builds.
  if (ZUZ_CHECK(message && message->IsInitialized() && message->SerializeToString(&body))) return true;
  ZUZ_LOG("CSProto", kNotSerialised);
  return false;
}

IInitTinyChannelCoreController* RequireTinyChannel() {
  auto* tiny = Core::FindGlobalController<IInitTinyChannelCoreController>();
  if (!ZUZ_ASSERT(tiny)) ZUZ_LOG("CSProto", kNoChannel);
  return tiny;
}

void SendByTiny(CCoreControllerBase* ctrl, const std::string& cmd, std::string& body, CSReplyCallBack callback,
                bool reservedFlag, bool noPrint, int retryCount) {
  if (auto* tiny = RequireTinyChannel()) {
    tiny->SendCsRequestByTiny(ctrl, cmd, body, static_cast<int>(body.size()), std::move(callback), reservedFlag,
                              noPrint, retryCount);
  } else if (callback) {
    callback(kErrorNoChannel, cmd, kNoChannel);
  }
}

bool PassesRateCheck(const std::string& cmd) {
  const RequestType type = CheckRequestRate(QString::fromStdString(cmd));
  if (type == kRequestDrop) {
    ZUZ_TRACE(ZUZ_LOG_PROTO | ZUZ_LOG_ERROR, "CSRequest 2秒内请求10次 放弃请求! cmd:{}", cmd);
    ZUZ_REPORT(RequireCheck, "false");
  } else if (type == kRequestWarn) {
    ZUZ_TRACE(ZUZ_LOG_PROTO | ZUZ_LOG_ERROR, "CSRequest 2秒内请求5次! cmd:{}", cmd);
    ZUZ_FAULT();
  }
  return type != kRequestDrop;
}

}  // namespace

void SendCSRequest(CCoreControllerBase* ctrl, const std::string& cmd, const google::protobuf::Message* msg,
                   CSReplyCallBack callback, bool reservedFlag, bool noPrint, int retryCount, std::string traceId) {
  std::string body;
  if (!Serialise(msg, body)) {
    if (callback) callback(kErrorLocal, cmd, kNotSerialised);
  } else if (FunctionSwitch::CanUseSSO()) {
    SendCSRequestViaBuf(ctrl, cmd, traceId, body, std::move(callback), reservedFlag, noPrint, retryCount);
  } else {
    SendByTiny(ctrl, cmd, body, std::move(callback), reservedFlag, noPrint, retryCount);
  }
}

int SendCSRequestViaBuf(CCoreControllerBase* ctrl, const std::string& cmd, const std::string& traceId,
                        std::string& body, CSReplyCallBack callback, bool reservedFlag, bool noPrint, int retryCount) {
  if (!PassesRateCheck(cmd)) return 0;
  if (FunctionSwitch::CanUseSSO()) {
    SendSSORequestByCallbackWarp(std::move(callback), {}, cmd, noPrint, ctrl, retryCount, body, OrNewTraceId(traceId));
  } else {
    SendByTiny(ctrl, cmd, body, std::move(callback), reservedFlag, noPrint, retryCount);
  }
  return 0;
}

void SendCSRequestWithTraceidCallback(CCoreControllerBase* ctrl, const std::string& cmd,
                                      const google::protobuf::Message* msg, CSReplyTraceidCallBack callback,
                                      bool reservedFlag, bool noPrint, int retryCount, std::string traceId) {
  traceId = OrNewTraceId(traceId);
  std::string body;
  if (Serialise(msg, body)) {
    SendCSRequestViaBufWithTraceid(ctrl, cmd, traceId, body, std::move(callback), reservedFlag, noPrint, retryCount);
  } else if (callback) {
    callback(kErrorLocal, cmd, traceId, kNotSerialised);
  }
}

int SendCSRequestViaBufWithTraceid(CCoreControllerBase* ctrl, const std::string& cmd, const std::string& traceId,
                                   std::string& body, CSReplyTraceidCallBack callback, bool reservedFlag, bool noPrint,
                                   int retryCount) {
  if (FunctionSwitch::CanUseSSO()) {
    SendSSORequestByCallbackWarp({}, std::move(callback), cmd, noPrint, ctrl, retryCount, body, OrNewTraceId(traceId));
  } else if (auto* tiny = RequireTinyChannel()) {
    tiny->SendCsRequestByTinyWithTraceidCallback(ctrl, cmd, body, static_cast<int>(body.size()), std::move(callback),
                                                 reservedFlag, noPrint, retryCount);
  } else if (callback) {
    callback(kErrorNoChannel, cmd, {}, kNoChannel);
  }
  return 0;
}

bool IsRequestTimeoutErrorCode(int code) {
  constexpr int kTimeouts[] = {9508, 9509, 9510, 9519, 9520};
  return std::ranges::count(kTimeouts, code) != 0;
}

}  // namespace Zuz::Net

void _ProtCallbackNull_(int code, const std::string& cmd, const std::string&) {
  ZUZ_LOG("ZuzCSProto", "Ignore Proto Response {} error: {}", cmd, code);
}
