#pragma once

#include "lite/application/Brisa/protowraper/wrapper_types.h"

namespace quillon::im::cs::cmd0x6ff::subcmd0x529 {
class SubCmd0x3RspSubtermUserList;
}

namespace ZuzProto::MemberList {

// The server's number of a paging operation.
enum ZuzMemberListPageOp : int {};

// With the outcome of the reply check; the list is empty after a failure.
using SubTermCallback =
    std::function<void(int outcome, const quillon::im::cs::cmd0x6ff::subcmd0x529::SubCmd0x3RspSubtermUserList&)>;

// `cookie` is what the previous page returned, or empty.
void FetchMemberListByPage(ClassController* pCT, ZuzMemberListPageOp op, bool needSpecialUser,
                           const std::string& cookie, int perPage, const Reply& cb);
void FetchMemberSearchList(ClassController* pCT, const QString& text, const Reply& cb);
// Not in D12.
void FetchRoleRight(ClassController* pCT, const Reply& cb);
// D12 only; the first for teachers only.
void FetchSubTermInfoForD12(ClassController* pCT, const Reply& cb);
void FetchCurrentSubTermMemberCountForD12(ClassController* pCT, SubTermCallback cb);

}  // namespace ZuzProto::MemberList

namespace ZuzProto::RoleRightProto {
// Not in D12.
void FetchRoleRightConfig(ClassController* pCT, const Reply& cb);
}  // namespace ZuzProto::RoleRightProto

namespace ZuzProto::MemberSetRoleProto {
void FetchMemberRoleIDList(ClassController* pCT, const Reply& cb);
void SetMemberRole(ClassController* pCT, uint64_t uin, unsigned roleId);
}  // namespace ZuzProto::MemberSetRoleProto
