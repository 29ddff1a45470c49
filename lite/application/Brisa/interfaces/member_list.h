#pragma once

#include <functional>

#include "lite/application/Brisa/interfaces/member_info.h"
#include "lite/framework/edubase/base/function.h"
#include "lite/framework/edubase/context/event.h"

class CCoreControllerBase;

// Who is in the class, their roles, and what the own role may do. Main thread. Pointers and references into the
// tables stay valid until the next push that removes the member.
class IMemberListAndRoleRightCoreController {
 public:
  // Once: the server listed the own user for the first time.
  struct Evt_OnSelfRoleFetched : ZuzEvent<"OnSelfRoleFetched"> {
    Zuz::MemberInfo info;
  };
  struct Evt_OnRoleRightFetched : ZuzEvent<"OnRoleRightFetched"> {};
  struct Evt_OnRoleChange : ZuzEvent<"OnRoleChange"> {
    Zuz::MemberInfo info;
  };
  // A leaving member is still listed while the event is handled.
  struct Evt_OnMemberEnterOrLeaveClassRoom : ZuzEvent<"OnMemberEnterOrLeaveClassRoom"> {
    quint64 uin = 0;
    bool isEnter = false;
  };

  using ChatMessageCallback = CZuzFunction<void(unsigned long long, QString, QString)>;
  using RightCallback = std::function<void(Zuz::RoleRight::RightType, bool)>;

  virtual const Zuz::Members& GetCurrentAllMembers() const = 0;
  virtual const Zuz::HistoryMembers& GetHistoryMemberInfo() const = 0;
  virtual void RegeditChatMessageCallback(void* owner, ChatMessageCallback callback) = 0;
  virtual void UnRegeditChatMessageCallback(void* owner) = 0;
  virtual int GetTotalMemberCount() = 0;
  virtual int GetManagerOrTeacherCount() = 0;
  // Null for a role that the table lacks.
  virtual const Zuz::RoleInfo* GetRoleInfo(Zuz::RoleType type) = 0;
  virtual Zuz::RoleType GetSelfRole() = 0;
  // The bundled picture of a role; false when there is none.
  virtual bool GetRoleIconPath(Zuz::RoleType type, Zuz::SexType sex, QString& path) = 0;
  // Answers for the own user only.
  virtual bool IsUinHaveRight(unsigned long long uin, Zuz::RoleRight::RightType right) = 0;
  // Null for a user whom the list does not hold.
  virtual const Zuz::MemberInfo* GetMemberInfo(unsigned long long uin) = 0;
  virtual bool IsManagerOrTeacher(Zuz::RoleType type) = 0;
  // Reports the own right at once, and again whenever it changes while the owner lives.
  virtual void MonitorSelfRight(Zuz::RoleRight::RightType right, CCoreControllerBase* owner,
                                RightCallback callback) = 0;
  // The class's head count; teachers and managers only.
  virtual void RequestMemberListTotalCountAsync(CZuzFunction<void(unsigned int)> callback) = 0;

 protected:
  ~IMemberListAndRoleRightCoreController() = default;
};
