#pragma once

#include "lite/application/Brisa/protowraper/wrapper_types.h"

namespace ZuzProto::DisciplineManagement {

void AddMemberToBlackList(ClassController* pCT, unsigned classId, uint64_t uin, const Reply& cb);
void RemoveFromBlackList(ClassController* pCT, unsigned classId, uint64_t uin, const Reply& cb);
void FetchBlackList(ClassController* pCT, unsigned classId, unsigned firstIndex, const Reply& cb);
void KickMember(ClassController* pCT, uint64_t uin, const Reply& cb);

}  // namespace ZuzProto::DisciplineManagement

// The user's own logins to a class on other platforms. D12 only.
namespace ZuzProto::TerminalControl {

void FetchTerminalStatus(ClassController* pCT, const Reply& cb);
void TerminalKick(ClassController* pCT, unsigned platform, const Reply& cb);

}  // namespace ZuzProto::TerminalControl
