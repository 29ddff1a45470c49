#pragma once

class IMemberListAndRoleRightCoreController {
 public:
  virtual int GetTotalMemberCount() = 0;

 protected:
  ~IMemberListAndRoleRightCoreController() = default;
};
