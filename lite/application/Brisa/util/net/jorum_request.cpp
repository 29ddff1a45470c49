#include "lite/application/Brisa/util/net/jorum_request.h"

#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/debug/proto_dump.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/application/Brisa/util/net/qapp_pkg.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/application/eduproto/proto/common/qapp_package.pb.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/task/clock.h"

namespace Zuz::Net {
namespace {

using BaseLib::Base::PostDelayInMainThread;
namespace Quality = Report::Quality;

constexpr int kLoginExpired = -10001;
constexpr int kResendDelayMs = 1000;
// A failure of the report command is not itself reported.
constexpr char kReportCommand[] = "0x415";

std::string WireName(const std::string& cmd) {
  std::string name;
  if (Core::GetTestEvnType() == Core::TET_UatEvn_NormalSSOEvn) name = "uat_";
  if (Core::GetTestEvnType() == Core::TET_TestEvn_NormalSSOEvn) name = "test_";
  name += Core::IsAppForD12() ? "vykedu_d12" : "vykedu";
  if (Debug::IsProtoBigData(cmd.c_str())) name += "_tcp";
  return name + '.' + cmd;
}

bool IsMemberList(const std::string& cmd) { return cmd == "0x6ff_0x529" || cmd == "0x6ff_0x510"; }

// One request. It deletes itself once it has an outcome, or nobody to give one to.
class CJorumCallbackWarp final : public QObject, public IProtoCallBack {
 public:
  CJorumCallbackWarp(CSReplyCallBack callback, CSReplyTraceidCallBack traceidCallback, std::string cmd, bool noPrint,
                     CCoreControllerBase* host, int retryCount, std::string body, std::string traceId)
      : m_callback(std::move(callback)),
        m_traceidCallback(std::move(traceidCallback)),
        m_cmd(std::move(cmd)),
        m_noPrint(noPrint),
        m_host(host),
        m_retryLeft(retryCount),
        m_reqBody(std::move(body)),
        m_traceId(std::move(traceId)) {}

  void SendRequest();
  void OnSuccess(const char* data, int len) override;
  void OnError(int code, const QString& text) override;

 private:
  codec::QAppRequest Record() const;
  void LogReply(const codec::QAppResponse& reply, int frameLength) const;
  void OnErrorInMain(int code, const std::string& text);
  void Resend(int code);
  void ReportFailure(int code, const std::string& text, const std::string& delivered) const;
  void Sample(Quality::ReportState state, int code, const std::string& errMsg) const;
  void doCallbackToBiz(int code, std::string text);
  void Finish(int code, const std::string& text);
  int Delay() const { return static_cast<int>(platform::task::NowMs() - m_sendTick); }

  static inline uint32_t s_csSeq = 0;

  const CSReplyCallBack m_callback;
  const CSReplyTraceidCallBack m_traceidCallback;
  const std::string m_cmd;
  const bool m_noPrint;
  const int64_t m_sendTick = platform::task::NowMs();
  const QPointer<CCoreControllerBase> m_host;
  const uint32_t m_seq = ++s_csSeq;
  int m_retryLeft;
  const std::string m_reqBody;
  const std::string m_traceId;
};

codec::QAppRequest CJorumCallbackWarp::Record() const {
  codec::QAppRequest record;
  record.set_version(Core::Ver_GetProtoVer());
  record.set_app_name(Core::IsAppForD12() ? "d12" : "zuz");
  record.set_cmd(WireName(m_cmd));
  record.set_seq(m_seq);
  record.set_client_ip(Misc::GetLocalIp(true));
  record.set_auth_appid(Core::Ver_GetParloAppid());
  record.set_uid(Core::GetSelfTinyID());
  record.set_body(m_reqBody);
  record.set_trace_id(m_traceId);
  return record;
}

void CJorumCallbackWarp::SendRequest() {
  auto* jorum = Core::FindGlobalController<IJorumCoreController>();
  if (!ZUZ_ASSERT(jorum)) {
    ZUZ_LOG("CSProto", "IJorumCoreController not found");
    return Finish(kErrorLocal, "IJorumCoreController not found");
  }
  if (!ZUZ_ASSERT(jorum->IsLogIn())) {
    ZUZ_TRACE(ZUZ_LOG_PROTO | ZUZ_LOG_ERROR, "发送协议时，发现IJorumCoreController没登录");
    return Finish(kErrorLocal, "IJorumCoreController not login yet");
  }

  proto::QAppPkg<codec::QAppRequest> package;
  package.m_msg = Record();
  if (const int code = package.Encode()) return Finish(code, package.m_errMsg);

  if (m_noPrint) {
    ZUZ_LOG("[ZuzCSProto]", "Send Proto noPrint【{}】 requestLen[{}]:", package.m_msg.cmd(), m_reqBody.size());
  } else {
    Debug::DumpReqProtoToLog(m_cmd.c_str(), m_reqBody, m_seq, m_traceId);
  }
  jorum->SendProto(package.m_msg.cmd(), package.m_frame, this);
}

void CJorumCallbackWarp::OnSuccess(const char* data, int len) {
  if (Core::IsExitingApp()) return deleteLater();
  m_retryLeft = 0;

  proto::QAppPkg<codec::QAppResponse> package;
  if (data && len > 0) package.m_frame.assign(data, len);
  if (!ZUZ_ASSERT(package.Decode() == 0)) return OnError(kErrorLocal, "decode head failed");
  LogReply(package.m_msg, len);

  const int code = static_cast<int>(package.m_msg.err_code());
  if (code == 0) {
    Sample(Quality::kStateSuccess, 0, {});
    return doCallbackToBiz(0, std::move(package.m_body));
  }
  const std::string errMsg = package.m_msg.err_msg().c_str();
  ZUZ_TRACE(ZUZ_LOG_PROTO | ZUZ_LOG_WARNING, "[协议]cmd:{} traceid:{} RecvErr: {}, {} bodyLen:{}", m_cmd, m_traceId,
            code, errMsg, package.m_body.size());
  Sample(Quality::kStateFailure, code, errMsg);
  doCallbackToBiz(code, errMsg.empty() ? package.m_body : errMsg);
}

void CJorumCallbackWarp::LogReply(const codec::QAppResponse& reply, int frameLength) const {
  const auto receivedSeq = static_cast<uint32_t>(reply.seq());
  const int bodyLength = static_cast<int>(reply.body().size());
  if (m_noPrint || IsMemberList(m_cmd)) {
    ZUZ_LOG("[RecvData-no pring content]", "[{}] rsp allLen:{}  bodyLen:{} deley:{}: SendSeq:{} RecvSeq:{} traceid:{}",
            m_cmd, frameLength, bodyLength, Delay(), m_seq, receivedSeq, m_traceId);
  } else {
    Debug::DumpRspProtoToLog(m_cmd.c_str(), m_traceId, reply.body(), m_seq, receivedSeq, Delay(), bodyLength);
  }
}

void CJorumCallbackWarp::OnError(int code, const QString& text) {
  PostDelayInMainThread(this, 0, [this, code, text] { OnErrorInMain(code, text.toStdString()); });
}

void CJorumCallbackWarp::OnErrorInMain(int code, const std::string& text) {
  if (!m_host || Core::IsExitingApp()) return deleteLater();
  if (code == kLoginExpired) Core::ExitApp("登录态已过期，退出客户端重新登录");
  ZUZ_LOG("[ZuzCSProto]Error", "【!!!】Recv Error【{}】 code[{}] {} deley:{} seq[{}] traceid:[{}]", m_cmd, code, text,
          Delay(), m_seq, m_traceId);

  const bool timedOut = IsRequestTimeoutErrorCode(code);
  if (timedOut && m_retryLeft > 0) {
    --m_retryLeft;
    return PostDelayInMainThread(this, kResendDelayMs, [this, code] { Resend(code); });
  }
  const std::string delivered = timedOut ? Debug::GetProtoPackageErrorDesc(code).toStdString() : text;
  // Reported first: a listener of the event may turn the event loop, in which delivery would delete this object.
  ReportFailure(code, text, delivered);
  doCallbackToBiz(code, delivered);
}

void CJorumCallbackWarp::Resend(int code) {
  if (!m_host) return deleteLater();
  ZUZ_TRACE(ZUZ_LOG_PROTO | ZUZ_LOG_WARNING, "[ZuzCSProto]proto {} request error {}, now retry it", m_cmd, code);
  SendRequest();
}

void CJorumCallbackWarp::ReportFailure(int code, const std::string& text, const std::string& delivered) const {
  if (!IsRequestTimeoutErrorCode(code)) {
    ZUZ_ERROR("{}{}{} code:{}", QObject::tr("请求错误:"), m_cmd, text, code);
  } else if (m_host) {
    ZUZ_ERROR("{}{}:{})", QObject::tr("请求超时 ("), m_cmd, delivered);
    IJorumCoreController::Evt_SendProtoError event;
    event.code = code;
    m_host->FireEvent(event);
  }
  if (m_cmd == kReportCommand || !m_host) return;

  DataReport::CReport report("SSO_CSError");
  report.m_monitorId = DataReport::kMonitorSsoCsError;
  report.Str(1, QString::fromStdString(m_cmd)).Str(2, QString::fromStdString(text)).Val(1, code).Submit(m_host);
  // The statistics tell a failure of the transport from the server's by this state.
  Sample(Quality::kStateSuccess, code, {});
}

void CJorumCallbackWarp::Sample(Quality::ReportState state, int code, const std::string& errMsg) const {
  Quality::AddNetWorkStatuSample({.module = Quality::QualityModule::SSO,
                                  .level = code == 0 ? Quality::kLevelNormal : Quality::kLevelFailure,
                                  .state = state,
                                  .cmd = m_cmd,
                                  .traceId = m_traceId,
                                  .retCode = code,
                                  .errMsg = errMsg,
                                  .costTime = Delay()});
}

void CJorumCallbackWarp::doCallbackToBiz(int code, std::string text) {
  PostDelayInMainThread(this, 0, [this, code, text = std::move(text)] {
    if (ZUZ_ASSERT(m_host)) return Finish(code, text);
    ZUZ_ERROR("CSProto Context not valid, do not callback");
    deleteLater();
  });
}

void CJorumCallbackWarp::Finish(int code, const std::string& text) {
  if (m_callback) {
    m_callback(code, m_cmd, text);
  } else if (ZUZ_CHECK(m_traceidCallback)) {
    m_traceidCallback(code, m_cmd, m_traceId, text);
  }
  deleteLater();
}

}  // namespace

void SendSSORequestByCallbackWarp(CSReplyCallBack callback, CSReplyTraceidCallBack traceidCallback,
                                  const std::string& cmd, bool noPrint, CCoreControllerBase* ctrl, int retryCount,
                                  const std::string& body, const std::string& traceId) {
  auto* request = new CJorumCallbackWarp(std::move(callback), std::move(traceidCallback), cmd, noPrint, ctrl,
                                         retryCount, body, traceId);
  request->SendRequest();
}

}  // namespace Zuz::Net
