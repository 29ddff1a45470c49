#include "lite/application/Brisa/protowraper/members/member_list.h"

#include "lite/application/Brisa/protowraper/wrapper_support.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/eduproto/proto/Cmd0x3b3.pb.h"
#include "lite/application/eduproto/proto/Cmd0x50a.pb.h"
#include "lite/application/eduproto/proto/Cmd0x510.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x50f.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x529.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x52c.pb.h"

namespace ZuzProto {
namespace {

namespace d12 = cs::cmd0x6ff::subcmd0x529;
enum D12SubCmd { kSubTermInfo = 2, kSubTermUsers = 3 };

}  // namespace

void MemberList::FetchMemberListByPage(ClassController* pCT, ZuzMemberListPageOp op, bool needSpecialUser,
                                       const std::string& cookie, int perPage, const Reply& cb) {
  const auto fetch = [&](const char* cmd, auto request) {
    request.set_uint32_sub_cmd(1);
    auto* page = request.mutable_msg_subcmd0x1_req_memberpage();
    page->set_str_course_abs_id(TermText(pCT));
    page->set_uint32_page_operation(op);
    page->set_bytes_param(cookie);
    page->set_uint32_need_special_user(needSpecialUser);
    page->set_uint32_per_page_count(perPage);
    Send(pCT, cmd, request, cb);
  };
  if (pCT->IsForD12Class()) return fetch("0x6ff_0x529", d12::ReqBody());
  fetch("0x6ff_0x510", cs::subcmd0x510::ReqBody());
}

void MemberList::FetchMemberSearchList(ClassController* pCT, const QString& text, const Reply& cb) {
  const auto search = [&](const char* cmd, auto request) {
    request.set_uint32_sub_cmd(1);
    request.mutable_msg_subcmd0x1_req_memlist_info()->set_str_key(text.toStdString());
    request.mutable_msg_subcmd0x1_req_memlist_info()->set_uint32_course_id(pCT->GetTermID());
    Send(pCT, cmd, request, cb);
  };
  if (pCT->IsForD12Class()) return search("0x6ff_0x52c", cs::cmd0x6ff::subcmd0x52c::ReqBody());
  search("0x6ff_0x50f", cs::cmd0x6ff::subcmd0x50f::ReqBody());
}

void MemberList::FetchRoleRight(ClassController* pCT, const Reply& cb) {
  if (pCT->IsForD12Class()) return;
  cs::subcmd0x50a::ReqBody request;
  auto* body = request.mutable_msg_subcmd_0x50a_req_body();
  body->set_uint32_sub_cmd(1);
  body->mutable_msg_subcmd0x1_req_roleright()->set_uint32_cid(pCT->GetTermID());
  Send(pCT, "0x6ff_0x50a", request, cb);
}

void MemberList::FetchSubTermInfoForD12(ClassController* pCT, const Reply& cb) {
  ZUZ_REQUIRE(pCT->IsForD12Class() && Zuz::Core::IsAppForD12Teacher());
  d12::ReqBody request;
  request.set_uint32_sub_cmd(kSubTermInfo);
  request.mutable_msg_subcmd0x2_req_subterm_info()->set_uint64_teacher_uin(Zuz::Core::GetSelfTinyID());
  request.mutable_msg_subcmd0x2_req_subterm_info()->set_uint32_term_id(pCT->GetTermID());
  Send(pCT, "0x6ff_0x529", request, cb);
}

void MemberList::FetchCurrentSubTermMemberCountForD12(ClassController* pCT, SubTermCallback cb) {
  if (!ZUZ_ASSERT(pCT->IsForD12Class())) return;
  const unsigned subTerm = ClassInfo(pCT).nSubTermID;
  ZUZ_ASSERT(subTerm);
  d12::ReqBody request;
  request.set_uint32_sub_cmd(kSubTermUsers);
  auto* users = request.mutable_msg_subcmd0x3_req_subterm_userlist();
  users->set_uint32_term_id(pCT->GetTermID());
  users->set_uint32_sub_termid(subTerm);
  users->set_uint32_need_details(0);
  Send(pCT, "0x6ff_0x529", request, [cb](int code, const std::string& cmd, const std::string& body) {
    d12::RspBody reply;
    const auto check = Zuz::Debug::CheckReply("小班信息", reply, code, cmd, body, kSubTermUsers);
    if (!check) reply.Clear();
    cb(check.result, reply.msg_subcmd0x3_rsp_subterm_userlist());
  });
}

void RoleRightProto::FetchRoleRightConfig(ClassController* pCT, const Reply& cb) {
  if (ZUZ_ASSERT(!pCT->IsForD12Class())) MemberList::FetchRoleRight(pCT, cb);
}

void MemberSetRoleProto::FetchMemberRoleIDList(ClassController* pCT, const Reply& cb) {
  cs::cmd0x3b3::ReqBody request;
  request.set_uint32_sub_cmd(2);
  request.mutable_msg_subcmd_0x2_req_setroleidlist();
  Send(pCT, "0x3b3", request, cb);
}

void MemberSetRoleProto::SetMemberRole(ClassController* pCT, uint64_t uin, unsigned roleId) {
  cs::cmd0x3b3::ReqBody request;
  request.set_uint32_sub_cmd(1);
  auto* role = request.mutable_msg_subcmd_0x1_req_setrole();
  role->set_uint64_uin(uin);
  role->set_uint32_course_id(pCT->GetTermID());
  role->set_uint32_role_id(roleId);
  Send(pCT, "0x3b3", request, _ProtCallbackNull_);
}

}  // namespace ZuzProto
