/*
 * Sends the requests for signing in to a class: starting a sign-in, signing in and reading its
 * information. The kind of classroom decides the command: D12 uses 0x412, the others 0x3e0 or
 * OnlineClassImLogic. Select sets the two sub-command levels and returns the sign message, in
 * which the caller opens the matching inner sub-message. A function called for the wrong kind
 * returns before building anything, and its callback never runs.
 */
#include "lite/application/Brisa/protowraper/teaching/sign_in.h"

#include "lite/application/Brisa/protowraper/wrapper_support.h"
#include "lite/application/eduproto/proto/Cmd0x3e0.pb.h"
#include "lite/application/eduproto/proto/Cmd0x412.pb.h"
#include "lite/application/eduproto/proto/zuz_online_class_im.pb.h"

namespace ZuzProto {
namespace {

// The inner sub-commands, numbered alike in both commands.
enum SubCmd { kStart = 1, kSignIn = 2, kGetInfo = 3 };

// The outer number 3 picks the sign message of 0x412 and subCmd the action inside it, so a start
// goes out as 3, then 1.
auto* Select(cs::cmd0x412::ReqBody& request, SubCmd subCmd) {
  request.set_uint32_sub_cmd(3);
  request.mutable_msg_subcmd0x3_req_sign()->set_uint32_sub_cmd(subCmd);
  return request.mutable_msg_subcmd0x3_req_sign();
}

// The 0x3e0 counterpart, chosen by the request's type; here the sign message sits under the outer
// number 2.
auto* Select(cs::cmd0x3e0::ReqBody& request, SubCmd subCmd) {
  request.set_uint32_sub_cmd(2);
  request.mutable_msg_subcmd0x2_req_sign()->set_uint32_sub_cmd(subCmd);
  return request.mutable_msg_subcmd0x2_req_sign();
}

// Works on any message with these two fields and returns the same pointer, so that a caller can go
// on filling it.
auto* InRoom(auto* fields, const ClassController* pCT) {
  fields->set_uint32_tid(pCT->GetTermID());
  fields->set_uint32_video_room_id(pCT->GetVideoRoomID());
  return fields;
}

}  // namespace

void AttendSignInProto::GetSignInInfo(ClassController* pCT, const Reply& cb) {
  if (!ZUZ_ASSERT(pCT->IsForD12Class())) return;
  cs::cmd0x412::ReqBody request;
  InRoom(Select(request, kGetInfo)->mutable_msg_subcmd0x3_req_getsigninfo(), pCT);
  Send(pCT, "0x412", request, cb);
}

void AttendSignInProto::StartSignIn(ClassController* pCT, unsigned seq, unsigned seconds, unsigned total,
                                    const TracedReply& cb) {
  if (!ZUZ_CHECK(pCT->IsForD12Class())) return;
  cs::cmd0x412::ReqBody request;
  auto* start = InRoom(Select(request, kStart)->mutable_msg_subcmd0x1_req_startsign(), pCT);
  start->set_uint32_seq(seq);
  start->set_uint32_lastseconds(seconds);
  start->set_uint32_total_num(total);
  // The JSON recorded for an accepted start includes the sequence, duration and total set above.
  SendRecorded(pCT, "0x412", request, cb);
}

void AttendSignInProto::GetSignInInfoForFerlin(ClassController* pCT, bool isEnd, const Reply& cb) {
  if (!ZUZ_ASSERT(!pCT->IsForD12Class())) return;
  cs::cmd0x3e0::ReqBody request;
  auto* info = Select(request, kGetInfo)->mutable_msg_subcmd0x3_req_getsigninfo();
  // InRoom is not used here: this request carries the term but no video room.
  info->set_uint32_tid(pCT->GetTermID());
  info->set_is_end(isEnd);
  Send(pCT, "0x3e0", request, cb);
}

void AttendSignInProto::SignIn(ClassController* pCT, const Reply& cb) {
  if (pCT->IsForD12Class()) return;
  cs::cmd0x3e0::ReqBody request;
  Select(request, kSignIn)->mutable_msg_subcmd0x2_req_sign()->set_uint32_tid(pCT->GetTermID());
  Send(pCT, "0x3e0", request, cb);
}

void AttendSignInProto::GetSignInInfoForZuzStu(ClassController* pCT, const Reply& cb) {
  if (pCT->IsForD12Class()) return;
  quillon::zuz::online_class::im_logic::OnlineClassImLogicReq request;
  // The sub-command is a repeated field in this request, hence add instead of set; 1 belongs to
  // msg_subcmd0x1 below.
  request.add_sub_cmd(1);
  request.mutable_msg_subcmd0x1_req_sign_info()->set_term_id(pCT->GetTermID());
  Send(pCT, "OnlineClassImLogic", request, cb);
}

void AttendSignInForD12StudentProto::GetSignInfo(ClassController* pCT, const Reply& cb) {
  // The D12 test is made in the called function.
  AttendSignInProto::GetSignInInfo(pCT, cb);
}

void AttendSignInForD12StudentProto::SignIn(ClassController* pCT, const TracedReply& cb) {
  if (!ZUZ_ASSERT(pCT->IsForD12Class())) return;
  cs::cmd0x412::ReqBody request;
  InRoom(Select(request, kSignIn)->mutable_msg_subcmd0x2_req_sign(), pCT);
  Send(pCT, "0x412", request, cb);
}

}  // namespace ZuzProto
