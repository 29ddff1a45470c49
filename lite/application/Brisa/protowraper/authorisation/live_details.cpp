#include "lite/application/Brisa/protowraper/authorisation/steps.h"
#include "lite/application/Brisa/protowraper/request_header.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/eduproto/proto/zuz_live_gateway.pb.h"
#include "lite/framework/edubase/util/ui_service.h"
#include "platform/task/clock.h"

namespace ZuzProto::ClassRoomProto {
namespace {

namespace gateway = nexo::media::go_zuz_live_gateway;
using gateway::GetClientLiveDetailsRsp;

ZuzEnterRoomSignExtInfo::StreamUrls Convert(const gateway::StreamUrls& stream) {
  return {CZuzUID(stream.uin()),
          {{Zuz::kStreamLowLatency, stream.url_lowlatency()},
           {Zuz::kStreamFlv, stream.url_flv()},
           {Zuz::kStreamRtmp, stream.url_rtmp()},
           {Zuz::kStreamHls, stream.url_hls()}}};
}

ZuzEnterRoomSignExtInfo::QuicklyLivingInfo QuickLiveIn(const GetClientLiveDetailsRsp& reply, Zuz::StreamType expected) {
  ZuzEnterRoomSignExtInfo::QuicklyLivingInfo info;
  if (!reply.qos_ctrl().has_stream_proto()) return info;
  info.streamType = static_cast<Zuz::StreamType>(reply.qos_ctrl().stream_proto());
  if (!ZUZ_CHECK(expected == Zuz::kStreamNotSet || expected == info.streamType)) {
    BaseLib::UIUtil::BaseShowToast(
        zuzSprintfSafeFmt("流控类型不符合预期, 预期:{}, 实际:{}", expected, info.streamType));
  }
  const auto& streams = reply.streams_urls();
  if (streams.has_room_live_urls()) info.roomLiveUrls = Convert(streams.room_live_urls());
  if (streams.has_tea_main_urls()) info.teaMainUrls = Convert(streams.tea_main_urls());
  if (streams.has_tea_aux_urls()) info.teaAuxUrls = Convert(streams.tea_aux_urls());
  return info;
}

ZuzEnterRoomSignExtInfo SignatureIn(const GetClientLiveDetailsRsp& reply, Zuz::StreamType expected, unsigned termId) {
  const auto& sign = reply.user_sig();
  const auto& extra = reply.live_ext_info();
  const int sdkType = static_cast<int>(sign.sdk_type());
  ZuzEnterRoomSignExtInfo info;
  info.teacherUin = info.teacherTinyId = reply.class_status().room_uin();
  info.sdkInfo = {.sdkType = sdkType,
                  .sign = sign.sign(),
                  .privilegeMap = sign.private_map(),
                  .privilegeMapEncrypt = sign.private_map_key(),
                  .sdkAppId = SdkAppIdOrDefault(sign.sdk_appid(), sdkType),
                  .accountType = sign.account_type(),
                  .streamIdMain = reply.room_info().stream_id_main(),
                  .streamIdAux = reply.room_info().stream_id_aux(),
                  .recordLive = extra.has_term_bit_flag() && extra.live_rec_flag() == kRecordLive};
  TakeLiveAuthToken(reply.live_auth_token(), info);
  info.receivedServerTime = Zuz::Core::GetServerTimeInSecond();
  info.termId = termId;
  info.quicklyLivingInfo = QuickLiveIn(reply, expected);
  info.termBitFlag = extra.term_bit_flag();
  return info;
}

void StoreClassFacts(const ClassController* pCT, const GetClientLiveDetailsRsp& reply) {
  CZuzContext::ContextExtInfo& info = ClassInfo(pCT);
  if (reply.room_info().has_room_id()) info.nVideoRoomID = static_cast<unsigned>(reply.room_info().room_id());
  if (info.nVideoRoomID == 0) info.nVideoRoomID = pCT->GetTermID();
  if (reply.user_sig().has_role_type()) info.nSelfRole = static_cast<int>(reply.user_sig().role_type());
  info.nSdkAppID = reply.user_sig().sdk_appid();
}

void RequestClientLiveDetailsRsp(const SignatureCallback& cb, Zuz::StreamType expected, int64_t sentAtMs,
                                 const QPointer<ClassController>& pCT, int code, const std::string& cmd,
                                 const std::string& traceId, const std::string& body) {
  ZUZ_REQUIRE(pCT);
  GetClientLiveDetailsRsp reply;
  const auto check = Zuz::Debug::CheckReply(kOperationName, reply, code, cmd, body);
  const auto& header = reply.header();
  const int elapsed = static_cast<int>(platform::task::NowMs() - sentAtMs);
  Zuz::Report::Quality::Sample sample{.cmd = cmd,
                                      .traceId = traceId,
                                      .retCode = code,
                                      .resultCode = check ? header.code() : code,
                                      .errMsg = check ? header.ext_msg() : body,
                                      .costTime = elapsed,
                                      .localCostTime = elapsed};

  if (!check) {
    cb(FailureCode(code), check.text.toStdString(), {});
  } else if (header.code() != 0) {
    cb(header.code(), header.msg() + header.ext_msg(), {});
  } else {
    StoreClassFacts(pCT, reply);
    cb(0, {}, SignatureIn(reply, expected, pCT->GetTermID()));
    if (pCT) ReportCourse(pCT);
    sample.subCmd = std::to_string(reply.class_status().room_uin());
  }
  ReportAuthorisation(sample, check && header.code() == 0);
}

}  // namespace

void RequestVideoRoomLiveDetails(ClassController* pCT, qint64 privilegeMap, bool forceSdk, SignatureCallback cb,
                                 unsigned assistVideoRoomId) {
  ZUZ_REQUIRE(pCT);
  if (!Zuz::FunctionSwitch::IsEnableWavoSDK()) return RequestPrivilege(pCT, privilegeMap, cb, assistVideoRoomId);

  const bool throughSdk = (forceSdk && pCT->IsForStudent()) || pCT->IsForTeacherOrMgr();
  const Zuz::StreamType wanted = throughSdk ? Zuz::kStreamSdk : Zuz::kStreamNotSet;
  gateway::GetClientLiveDetailsReq request;
  FillAuthorisationHeader(pCT, request.mutable_header());
  request.set_tid(pCT->GetTermID());
  if (const auto courseId = CourseIdOf(pCT)) request.set_cid(*courseId);
  request.set_private_map(privilegeMap);
  request.set_spec_stream_proto(static_cast<int>(wanted));
  request.set_stream_url_fmt_map(0);
  Send(pCT, "GetClientLiveDetails", request,
       TracedReply(std::bind_front(RequestClientLiveDetailsRsp, std::move(cb), wanted, platform::task::NowMs(),
                                   QPointer(pCT))));
}

}  // namespace ZuzProto::ClassRoomProto
