#pragma once

#include <QPointer>
#include <map>
#include <string>
#include <vector>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/member_list.h"

// Everything the client knows of the people in a class: the member table and its presence history, the own record,
// the roles with their rights, and the class's head count. The table is filled by pages after entering the class
// (fetching.cpp) and kept up by the server's pushes (pushes.cpp). Main thread.
class CMemberListAndRoleRightCoreController : public CCoreClassControllerBase,
                                              public IMemberListAndRoleRightCoreController {
 public:
  CMemberListAndRoleRightCoreController();

  const Zuz::Members& GetCurrentAllMembers() const override { return m_members; }
  const Zuz::HistoryMembers& GetHistoryMemberInfo() const override { return m_history; }
  void RegeditChatMessageCallback(void* owner, ChatMessageCallback callback) override {
    m_chatCallbacks[owner] = std::move(callback);
  }
  void UnRegeditChatMessageCallback(void* owner) override { m_chatCallbacks.erase(owner); }
  int GetTotalMemberCount() override { return m_totalCount; }
  int GetManagerOrTeacherCount() override;
  const Zuz::RoleInfo* GetRoleInfo(Zuz::RoleType type) override;
  Zuz::RoleType GetSelfRole() override;
  bool GetRoleIconPath(Zuz::RoleType type, Zuz::SexType sex, QString& path) override;
  bool IsUinHaveRight(unsigned long long uin, Zuz::RoleRight::RightType right) override;
  const Zuz::MemberInfo* GetMemberInfo(unsigned long long uin) override;
  bool IsManagerOrTeacher(Zuz::RoleType type) override;
  void MonitorSelfRight(Zuz::RoleRight::RightType right, CCoreControllerBase* owner, RightCallback callback) override;
  void RequestMemberListTotalCountAsync(CZuzFunction<void(unsigned int)> callback) override;

  void OnInitController() override;

  // The time of day in server seconds, for the presence history; tests replace it.
  std::function<quint32()> serverSeconds;

 private:
  struct RightMonitor {
    Zuz::RoleRight::RightType right = 0;
    QPointer<CCoreControllerBase> owner;
    int lastState = -1;
    RightCallback callback;
  };
  // The store sequence numbers of the pushes, per member, one table for each kind of change.
  using Sequences = std::map<quint64, quint64>;

  void AddOrRefreshInfo(Zuz::MemberInfo& info);
  void CheckSelfRights();
  void OnRoleRightReply(int code, const std::string& body);

  // Fetching.
  void OnEnterRoomComplete();
  void FetchAllMemberList();
  void OnMemberPage(int code, const std::string& cmd, const std::string& body, bool fromWeb, bool forD12);
  void UpdateTotalCount(int count);

  // Pushes.
  void OnMemberPush(const std::string& body, quint64 storeSeq, bool forD12);
  void OnRemarkPush(const std::string& body, quint64 storeSeq);
  template <class Body>
  void ApplyMemberPush(const Body& body, quint64 storeSeq);
  template <class List>
  void ApplyMemberList(const List& list, quint64 storeSeq);
  void ApplyLeave(quint64 uin);

  Zuz::Members m_members;
  Zuz::HistoryMembers m_history;
  std::map<int, Zuz::RoleInfo> m_roles;
  std::map<int, QString> m_maleIcons;
  std::map<int, QString> m_femaleIcons;
  Zuz::MemberInfo m_self;
  Zuz::MemberInfo m_selfFallback;
  std::map<void*, ChatMessageCallback> m_chatCallbacks;
  std::vector<RightMonitor> m_rightMonitors;

  int m_totalCount = 0;
  bool m_below200 = true;
  int m_fetchPasses = 0;
  bool m_fetchScheduled = false;
  std::string m_pagingParam;

  quint64 m_lastForeignLeaveMs = 0;
  bool m_foreignLeaveSent = false;
  Sequences m_remarkSeqs;
  Sequences m_roleSeqs;
  Sequences m_labelSeqs;
  Sequences m_listSeqs;
};
