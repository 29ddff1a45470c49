#include "lite/application/Brisa/protowraper/members/discipline.h"

#include "lite/application/Brisa/protowraper/wrapper_support.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/eduproto/proto/Cmd0x3ba.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x505.pb.h"
#include "lite/application/eduproto/proto/d12_terminal_control.pb.h"

namespace ZuzProto {
namespace {

namespace terminal = quillon::zuz::online_class::terminal_control;
enum BlackListSubCmd { kAdd = 1, kRemove = 2, kFetch = 3 };

cs::cmd0x3ba::ReqBody BlackListRequest(const ClassController* pCT, BlackListSubCmd subCmd, unsigned classId) {
  cs::cmd0x3ba::ReqBody request;
  request.set_uint32_sub_cmd(subCmd);
  request.set_uint64_courseid(pCT->GetTermID());
  request.set_uint64_classid(classId);
  return request;
}

}  // namespace

void DisciplineManagement::AddMemberToBlackList(ClassController* pCT, unsigned classId, uint64_t uin, const Reply& cb) {
  auto request = BlackListRequest(pCT, kAdd, classId);
  request.set_uint64_uin(uin);
  Send(pCT, "0x3ba", request, cb);
}

void DisciplineManagement::RemoveFromBlackList(ClassController* pCT, unsigned classId, uint64_t uin, const Reply& cb) {
  auto request = BlackListRequest(pCT, kRemove, classId);
  request.set_uint64_uin(uin);
  Send(pCT, "0x3ba", request, cb);
}

void DisciplineManagement::FetchBlackList(ClassController* pCT, unsigned classId, unsigned firstIndex,
                                          const Reply& cb) {
  auto request = BlackListRequest(pCT, kFetch, classId);
  request.mutable_msg_subcmd0x3_req_blacklist()->set_uint32_fromidx(firstIndex);
  Send(pCT, "0x3ba", request, cb);
}

void DisciplineManagement::KickMember(ClassController* pCT, uint64_t uin, const Reply& cb) {
  cs::cmd0x6ff::subcmd0x505::ReqBody request;
  request.set_uint32_sub_cmd(5);
  request.mutable_msg_subcmd0x5_req_kick()->set_uint64_kick_uin(uin);
  request.mutable_msg_subcmd0x5_req_kick()->set_str_course_abs_id(TermText(pCT));
  Send(pCT, "0x6ff_0x505", request, cb);
}

void TerminalControl::FetchTerminalStatus(ClassController* pCT, const Reply& cb) {
  ZUZ_REQUIRE(pCT && pCT->IsForD12Class());
  terminal::UserLoginCheckReq request;
  request.set_term_id(pCT->GetTermID());
  Send(pCT, "UserLoginCheck", request, cb);
}

void TerminalControl::TerminalKick(ClassController* pCT, unsigned platform, const Reply& cb) {
  ZUZ_REQUIRE(pCT && pCT->IsForD12Class());
  terminal::TerminalOperationReq request;
  request.set_term_id(pCT->GetTermID());
  request.set_operated_uid(Zuz::Core::GetSelfTinyID());
  request.set_platform(platform);
  request.set_action(1);
  Send(pCT, "TerminalKick", request, cb);
}

}  // namespace ZuzProto
