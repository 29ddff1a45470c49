// The client's own commands.

#include "lite/application/Brisa/module/core/CefInitAndTinyChannel/tiny_channel_controller.h"
#include "lite/application/Brisa/util/debug/proto_dump.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

using namespace Zuz::Report::Quality;
using namespace Zuz::Tiny;

namespace {

constexpr int kTriesPerRetry = 3;
constexpr int kWaitForChannelMs = 2000;
constexpr quint64 kReplyTimeOutMs = 25000;
constexpr unsigned kSweepsPerSample = 6;

bool IsWorthRepeating(const Reply& reply) {
  return reply.channelCode != 0 && reply.errCode != kNotRepeatable && !NotRetriedText(reply.errCode) &&
         !IsFatalError(reply.code);
}

// These two come every few seconds.
bool IsDumped(const std::string& cmd) { return cmd != "0x6ff_0x529" && cmd != "0x6ff_0x510"; }

}  // namespace

void CInitTinyChannelCoreController::SendCsRequestByTiny(QPointer<CCoreControllerBase> owner, const std::string& cmd,
                                                         std::string& body, int bodyLen,
                                                         Zuz::Net::CSReplyCallBack callback, bool unused,
                                                         bool noDumpRsp, int retryCount) {
  const auto withoutTraceId = [callback](int code, const std::string& name, const std::string&,
                                         const std::string& data) {
    if (ZUZ_CHECK(callback)) callback(code, name, data);
  };
  SendCsRequestByTinyWithTraceidCallback(owner, cmd, body, bodyLen, withoutTraceId, unused, noDumpRsp, retryCount);
}

void CInitTinyChannelCoreController::SendCsRequestByTinyWithTraceidCallback(QPointer<CCoreControllerBase> owner,
                                                                            const std::string& cmd, std::string& body,
                                                                            int bodyLen,
                                                                            Zuz::Net::CSReplyTraceidCallBack callback,
                                                                            bool, bool noDumpRsp, int retryCount) {
  if (!ZUZ_CHECK(callback)) callback = [](auto&&...) {};
  RealSendReqByTiny({.m_owner = owner,
                     .m_callback = std::move(callback),
                     .m_cmd = cmd,
                     .m_body = body.substr(0, bodyLen),
                     .m_bNoDumpRsp = noDumpRsp,
                     .m_retryLeft = kTriesPerRetry * (retryCount == 0 ? 1 : retryCount)});
}

void CInitTinyChannelCoreController::RealSendReqByTiny(CTinyCallbackWarp request) {
  const auto fail = [&request](ErrorCode code, const char* text) {
    if (ZUZ_CHECK(request.m_owner)) request.m_callback(code, request.m_cmd, {}, text);
  };
  if (!ZUZ_CHECK(m_sendCsRequestForNative)) return fail(kCannotSend, "tiny sdk not regist send func");
  const int seq =
      m_bTinyOk ? SendSequenced(RequestEnvelope(request.m_cmd, request.m_body, m_tinyDeviceGuid, m_termid)) : -1;
  if (seq >= 0) {
    request.m_sendTick = Util::Time::GetTickCount64();
    m_mapTinyCallbacks.emplace(seq, std::move(request));
  } else if (request.m_retryLeft-- > 0) {
    BaseLib::Base::PostDelayInMainThread(this, kWaitForChannelMs, [this, request] { RealSendReqByTiny(request); });
  } else {
    fail(kDisconnected, "tiny disconnected");
  }
}

void CInitTinyChannelCoreController::OnSendCsRequestRsp(int seq, const QString& requestAfterPackage,
                                                        const QString& rsp) {
  const std::string text = rsp.toStdString();
  if (seq <= kLastPageSeq) return TellWebReqRsp(seq, requestAfterPackage.toStdString(), text);
  if (seq == m_tinyLoginSeq) return OnSendTinyLoingRsp(text);
  auto pending = m_mapTinyCallbacks.extract(seq);
  if (!ZUZ_CHECK(pending)) return ZUZ_ERROR("【web】【tiny】 发生重大bug，回调没啦 {}", seq);
  CTinyCallbackWarp& request = pending.mapped();

  const Reply reply = ParseReply(text, seq, request.m_cmd);
  if (IsWorthRepeating(reply) && request.m_retryLeft > 0) {
    ZUZ_INFO("【web】tiny 请求失败seq={}, channelCod={}, cmd={}，进入倒数第{}次重试逻辑", seq, reply.channelCode,
             request.m_cmd, request.m_retryLeft);
    --request.m_retryLeft;
    return RealSendReqByTiny(std::move(request));
  }
  if (reply.errCode != 0 || reply.channelCode != 0) ZUZ_ERROR("【web】【tiny】 回包错误码为{}, {}", reply.code, text);
  if (reply.code == 0 && !request.m_bNoDumpRsp && IsDumped(request.m_cmd)) {
    Zuz::Debug::DumpRspProtoToLog(request.m_cmd.c_str(), reply.traceId, reply.data, seq, seq, 0,
                                  static_cast<int>(reply.data.size()));
  }
  if (IsFatalError(reply.code)) HandleFatalError(reply.code);
  CallbackBusiness(request, reply);
}

void CInitTinyChannelCoreController::CallbackBusiness(const CTinyCallbackWarp& request, const Reply& reply) {
  ZUZ_ASSERT_MAIN_THREAD();
  if (!request.m_owner) return;
  const bool newError = reply.code != 0 && reply.code != kNoReply && request.m_cmd != "UploadCourseAction" &&
                        m_reportedErrors.emplace(request.m_cmd, reply.errorType, reply.code).second;
  const bool ofChannel = reply.errorType == Zuz::Net::kCsChannelError;
  AddSample({.state = reply.code == 0 ? kStateSuccess : kStateFailure,
             .cmd = request.m_cmd,
             .traceId = reply.traceId,
             .eventName = newError ? "req_rsp_error" : "req_rsp",
             .retCode = ofChannel ? 0 : reply.code,
             .resultCode = ofChannel ? reply.code : 0,
             .errMsg = reply.code == 0 ? std::string() : reply.data});
  request.m_callback(reply.code, request.m_cmd, reply.traceId, reply.data);
}

void CInitTinyChannelCoreController::CallbackAllCsRequestForTinyEvent(int code, const std::string& text) {
  for (const auto& [seq, request] : std::exchange(m_mapTinyCallbacks, {})) {
    if (ZUZ_CHECK(request.m_owner)) request.m_callback(code, request.m_cmd, {}, text);
  }
}

void CInitTinyChannelCoreController::SweepRequests() {
  if (m_mapTinyCallbacks.empty()) return;
  const quint64 now = Util::Time::GetTickCount64();
  bool removed = false;
  // The numbers rise with the time of sending, and a callback may add requests.
  while (!m_mapTinyCallbacks.empty() && m_mapTinyCallbacks.begin()->second.m_sendTick + kReplyTimeOutMs < now) {
    const auto overdue = m_mapTinyCallbacks.extract(m_mapTinyCallbacks.begin());
    ZUZ_ERROR("【web】tiny 我请求发出去了，但一直没有回包，断点调试太久会触发！ {}, {}", overdue.mapped().m_cmd,
              overdue.key());
    CallbackBusiness(overdue.mapped(),
                     {.code = kNoReply, .errorType = Zuz::Net::kCsLocalError, .data = "no rsp(tinysdk)"});
    removed = true;
  }
  if (m_sweepsWithRequests++ % kSweepsPerSample == 0 && removed)
    AddSample({.state = kStateFailure, .cmd = "rsptimeout", .eventName = "req_norsp", .retCode = kNoReply});
}
