#pragma once

#include "lite/application/Brisa/interfaces/member_info.h"

class IMemberListAndRoleRightCoreController {
 public:
  virtual int GetTotalMemberCount() = 0;
  virtual Zuz::HistoryMembers GetHistoryMemberInfo() = 0;
  // Null for a user whom the list does not hold.
  virtual const Zuz::MemberInfo* GetMemberInfo(quint64 uin) = 0;

 protected:
  ~IMemberListAndRoleRightCoreController() = default;
};
