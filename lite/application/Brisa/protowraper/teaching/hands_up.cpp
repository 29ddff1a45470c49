#include "lite/application/Brisa/protowraper/teaching/hands_up.h"

#include "lite/application/Brisa/protowraper/wrapper_support.h"
#include "lite/application/eduproto/proto/Cmd0x3a0.pb.h"
#include "lite/application/eduproto/proto/Cmd0x412.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x507.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x52a.pb.h"

namespace ZuzProto::HandsUpProto {
namespace {

using Request = cs::cmd0x3a0::ReqBody;
using D12Request = cs::cmd0x412::SubCmd0x1ReqHandsup;

enum SubCmd { kChange = 1, kAnswer = 3, kFinish = 4, kCancel = 5, kCall = 6, kAnswerCall = 7, kFinishAll = 8 };
enum D12SubCmd { kD12Change = 1, kD12Answer = 2, kD12Finish = 3, kD12Cancel = 4, kD12FinishAll = 5 };
constexpr unsigned kStatusWithQuestion = 2;

// In both, `fields` is the sub-message of the request that belongs to the sub-command.
void SendHands(ClassController* pCT, SubCmd subCmd, Request& request, auto* fields, const Reply& cb) {
  fields->set_str_course_abs_id(TermText(pCT));
  request.set_uint32_sub_cmd(subCmd);
  request.set_uint32_version(1);
  Send(pCT, "0x3a0", request, cb);
}

void SendHands(ClassController* pCT, D12SubCmd subCmd, D12Request& hands, auto* fields, const Reply& cb) {
  fields->set_uint32_termid(pCT->GetTermID());
  fields->set_uint32_video_room_id(pCT->GetVideoRoomID());
  hands.set_uint32_sub_cmd(subCmd);
  cs::cmd0x412::ReqBody request;
  request.set_uint32_sub_cmd(1);
  *request.mutable_msg_subcmd0x1_req_handsup() = hands;
  Send(pCT, "0x412", request, cb);
}

template <class Body, class Fields>
void SendForStudent(ClassController* pCT, auto subCmd, Fields* (Body::*select)(), uint64_t student, const Reply& cb) {
  Body request;
  Fields* fields = (request.*select)();
  fields->set_uint64_uin(student);
  SendHands(pCT, subCmd, request, fields, cb);
}

auto* Describe(auto* fields, const QString& nick, int sex, int label, const QString& remark, int uidType,
               unsigned seq) {
  fields->set_str_nick(nick.toStdString());
  fields->set_uint32_sex(sex);
  fields->set_uint32_label(label);
  fields->set_str_remark(remark.toStdString());
  fields->set_uint32_uid_type(uidType);
  fields->set_uint32_seq(seq);
  return fields;
}

}  // namespace

void FetchHandsList(ClassController* pCT, const Reply& cb) {
  if (pCT->IsForD12Class()) {
    cs::cmd0x6ff::subcmd0x52a::ReqBody request;
    request.set_uint32_sub_cmd(1);
    auto* list = request.mutable_msg_subcmd0x1_req_currentinfo();
    list->set_uint32_termid(pCT->GetTermID());
    list->set_uint32_only_need_self(0);
    list->set_uint32_video_room_id(pCT->GetVideoRoomID());
    return Send(pCT, "0x6ff_0x52a", request, cb);
  }
  cs::cmd0x6ff::subcmd0x507::ReqBody request;
  request.set_uint32_sub_cmd(1);
  request.mutable_msg_subcmd0x1_req_currentinfo()->set_str_course_abs_id(TermText(pCT));
  Send(pCT, "0x6ff_0x507", request, cb);
}

void Answer(ClassController* pCT, uint64_t student, const Reply& cb) {
  if (pCT->IsForD12Class())
    return SendForStudent(pCT, kD12Answer, &D12Request::mutable_msg_subcmd0x2_req_answer, student, cb);
  SendForStudent(pCT, kAnswer, &Request::mutable_msg_subcmd0x3_req_answer, student, cb);
}

void FinishAnswer(ClassController* pCT, uint64_t student, const Reply& cb) {
  if (pCT->IsForD12Class())
    return SendForStudent(pCT, kD12Finish, &D12Request::mutable_msg_subcmd0x3_req_finishanwser, student, cb);
  SendForStudent(pCT, kFinish, &Request::mutable_msg_subcmd0x4_req_finishanwser, student, cb);
}

void CancelAnswer(ClassController* pCT, uint64_t student, const Reply& cb) {
  if (pCT->IsForD12Class())
    return SendForStudent(pCT, kD12Cancel, &D12Request::mutable_msg_subcmd0x4_req_cancelhandup, student, cb);
  SendForStudent(pCT, kCancel, &Request::mutable_msg_subcmd0x5_req_cancelhandup, student, cb);
}

void CancelAllAnswer(ClassController* pCT, unsigned seq, const Reply& cb) {
  if (pCT->IsForD12Class()) {
    D12Request request;
    return SendHands(pCT, kD12FinishAll, request, request.mutable_msg_subcmd0x5_req_finishallanswer(), cb);
  }
  Request request;
  auto* finish = request.mutable_msg_subcmd0x8_req_finishallanswer();
  finish->set_uint32_seq(seq);
  SendHands(pCT, kFinishAll, request, finish, cb);
}

void ChangeHandsStatus(ClassController* pCT, unsigned status, const QString& question, const QString& nick, int role,
                       int sex, int label, const QString& remark, int uidType, bool mode, unsigned sessionId,
                       unsigned seq, const Reply& cb) {
  ZUZ_REQUIRE(pCT);
  if (pCT->IsForD12Class()) {
    D12Request request;
    auto* change = Describe(request.mutable_msg_subcmd0x1_req_changestatus(), nick, sex, label, remark, uidType, seq);
    change->set_uint32_status(status);
    return SendHands(pCT, kD12Change, request, change, cb);
  }
  Request request;
  auto* change = Describe(request.mutable_msg_subcmd0x1_req_changestatus(), nick, sex, label, remark, uidType, seq);
  change->set_uint32_status(status);
  if (status == kStatusWithQuestion) change->set_str_question(question.toStdString());
  change->set_uint32_sessionid(sessionId);
  change->set_uint32_role(role);
  change->set_uint32_mode(mode);
  SendHands(pCT, kChange, request, change, cb);
}

void TeacherCallStudentAnswer(ClassController* pCT, uint64_t student, const QString& nick, int role, int sex, int label,
                              const QString& remark, int uidType, bool call, bool mode, unsigned sessionId,
                              unsigned seq, const Reply& cb) {
  ZUZ_REQUIRE(pCT);
  if (!ZUZ_ASSERT(!pCT->IsForD12Class())) return;
  Request request;
  auto* fields = Describe(request.mutable_msg_subcmd0x6_req_call(), nick, sex, label, remark, uidType, seq);
  fields->set_uint64_uin(student);
  fields->set_uint32_action(call ? 0 : 1);
  fields->set_uint32_sessionid(sessionId);
  fields->set_uint32_role(role);
  fields->set_uint32_mode(mode);
  SendHands(pCT, kCall, request, fields, cb);
}

void StudentAnswerCall(ClassController* pCT, bool accept, unsigned seq, const Reply& cb) {
  if (!ZUZ_ASSERT(!pCT->IsForD12Class())) return;
  Request request;
  auto* answer = request.mutable_msg_subcmd0x7_req_answercall();
  answer->set_uint32_action(accept ? 0 : 1);
  answer->set_uint32_seq(seq);
  SendHands(pCT, kAnswerCall, request, answer, cb);
}

}  // namespace ZuzProto::HandsUpProto
