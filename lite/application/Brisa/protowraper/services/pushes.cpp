#include "lite/application/Brisa/protowraper/services/pushes.h"

#include "lite/application/Brisa/protowraper/wrapper_support.h"
#include "lite/application/eduproto/proto/Cmd0x1000.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3f4.pb.h"
#include "lite/application/eduproto/proto/d12_channel_read_svr.pb.h"
#include "lite/application/eduproto/proto/zuz_class_msg.pb.h"

namespace ZuzProto {
namespace {

namespace d12 = com::quillon::zuz::d12::pb::push;
constexpr unsigned kD12Channel = 4;

void FillTarget(const Controller* pCT, quillon::zuz_class_msg::MsgTarget* target) {
  target->set_biz_id(pCT->IsForD12Class() ? 2 : 1);
  target->set_object_id(std::to_string(pCT->GetContextID()));
}

}  // namespace

void ClassMsgLogic::AckPush(Controller* pCT, uint64_t storeSeq, const Reply& cb) {
  quillon::zuz_class_msg::AckMsgReq request;
  FillTarget(pCT, request.mutable_target());
  request.set_store_seq(storeSeq);
  Send(pCT, "ClassMsgLogic.AckMsg", request, cb);
}

void ClassMsgLogic::FetchLostPush(Controller* pCT, const Reply& cb) {
  quillon::zuz_class_msg::CheckMsgReq request;
  FillTarget(pCT, request.mutable_target());
  Send(pCT, "ClassMsgLogic.CheckUnAckMsg", request, cb);
}

void ClassD12ChannelReadSvrProto::AckPush(Controller* pCT, int64_t maxSeq, const Reply& cb) {
  d12::PushMsgAckReq request;
  request.set_int64_max_msg_seq_no(maxSeq);
  request.set_uint32_channel(kD12Channel);
  Send(pCT, "AckPushMsg", request, cb);
}

void ClassD12ChannelReadSvrProto::FetchLostPush(Controller* pCT, int64_t firstMissing, int64_t maxSeq,
                                                const Reply& cb) {
  d12::FetchMissPushMsgReq request;
  request.set_int64_max_msg_seq_no(maxSeq);
  if (firstMissing != -1) {
    for (int64_t seq = firstMissing; seq < maxSeq; ++seq) request.add_int64_miss_msg_seq_no(seq);
  }
  request.set_uint32_channel(kD12Channel);
  Send(pCT, "FetchMissPushMsg", request, cb);
}

void CommonCCChannel::Send(ClassController* pCT, unsigned receivers, unsigned cmdId, const std::string& text) {
  if (!ZUZ_ASSERT(!pCT->IsForD12Class())) return;
  cs::cmd0x3f4::CmdBody body;
  body.set_uint32_cmd_id(cmdId);
  body.set_str_req_details(text);

  cs::cmd0x3f4::ReqBody request;
  auto* users = request.mutable_msg_users();
  users->set_uint32_all_students(receivers & kAllStudents);
  users->set_uint32_all_managers(receivers & kAllManagers);
  users->set_uint32_all_handsup(receivers & kAllHandsUp);
  request.set_str_course_abs_id(TermText(pCT));
  request.set_bytes_body(body.SerializeAsString());
  ZuzProto::Send(pCT, "0x3f4", request, _ProtCallbackNull_);
}

void CommonCCChannel::SendToSSOPush(Controller* pCT, SSOPushCmd cmd, const std::vector<uint64_t>& receivers,
                                    const std::string& payload, bool noPrint) {
  cs::cmd0x1000::ReqBody request;
  request.set_uint32_sub_cmd(1);
  auto* push = request.mutable_msg_subcmd0x1_req_sso_push();
  push->mutable_rpt_uint64_uin()->Add(receivers.begin(), receivers.end());
  push->set_uint32_sub_cmd(cmd);
  push->set_bytes_push_data(payload);
  ZuzProto::Send(pCT, "0x1000", request, _ProtCallbackNull_, {.noPrint = noPrint});
}

bool CommonCCChannel::ExtraSSOPush(const std::string& push, uint64_t& sender, SSOPushCmd& cmd, std::string& payload) {
  cs::cmd0x1000::SSOPush_0x210_1001 message;
  if (!message.ParseFromString(push)) return false;
  sender = message.uint64_from_uin();
  cmd = static_cast<SSOPushCmd>(message.uint32_sub_cmd());
  payload = message.bytes_push_data();
  return true;
}

}  // namespace ZuzProto
