// The server's pushes of entries and leaves, roles, labels and remarks. Each kind keeps the newest store sequence
// number of each member, and an older push of that kind for that member is dropped.

#include <QDateTime>

#include "lite/application/Brisa/protowraper/classroomproto.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberListCoreController/member_list_controller.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x4d.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x6c.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xb7.pb.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

namespace members = quillon::im::s2c::msgtype0x210::submsgtype0x4d;
namespace d12members = quillon::im::s2c::msgtype0x210::submsgtype0xb7;
namespace remark = quillon::im::s2c::msgtype0x210::submsgtype0x6c;

// Values of uint32_sub_cmd that ApplyMemberPush acts on; a push with another value is ignored.
enum SubCommand : unsigned { kRoleChange = 1, kMemberList = 2, kLabelChange = 3 };
// Only kLeft removes a member. ApplyMemberList takes every other value as a refresh, and kEntered
// additionally fires the enter event.
enum ChangeType : unsigned { kLeft = 0, kEntered = 1 };
constexpr unsigned kRemarkSubCommand = 1;
constexpr quint64 kForeignLeaveIntervalMs = 4999;

// Stores the number when the push is not older than the newest one seen; 0 is never tested or stored.
bool IsOutdated(std::map<quint64, quint64>& sequences, quint64 uin, quint64 storeSeq) {
  if (storeSeq == 0) return false;
  const auto stored = sequences.find(uin);
  // The comparison is strict, so a push with an equal number is applied again. With 7 stored, 6 is
  // dropped while 7 and 8 pass. Entries of one list push share a number, so a member named twice
  // in it has both entries applied in order.
  if (stored != sequences.end() && storeSeq < stored->second) return true;
  sequences[uin] = storeSeq;
  return false;
}

// A template because the two push schemas have separate entry classes with the same accessor
// names. The designated initialisers must stay in the order in which MemberInfo declares its
// fields.
template <class Entry>
Zuz::MemberInfo MemberOf(const Entry& entry) {
  return {.nickName = QString::fromStdString(entry.str_nick_name()),
          .remark = QString::fromStdString(entry.str_remark()),
          .loginType = static_cast<int>(entry.uint32_login_type()),
          .sex = static_cast<int>(entry.uint32_sex()),
          .uidType = static_cast<int>(entry.uint32_uid_type()),
          .label = static_cast<int>(entry.uint32_label()),
          .role = static_cast<int>(entry.uint32_role()),
          .uin = entry.uint64_uin()};
}

quint64 NowMs() { return static_cast<quint64>(QDateTime::currentMSecsSinceEpoch()); }

}  // namespace

// forD12 only picks the schema the body is parsed with; both message classes then go through the
// same ApplyMemberPush template. A body that fails to parse changes nothing, not even a stored
// sequence number.
void CMemberListAndRoleRightCoreController::OnMemberPush(const std::string& body, quint64 storeSeq, bool forD12) {
  if (forD12) {
    d12members::MsgBody push;
    if (!ZUZ_CHECK_AS(AssertCheck, push.ParseFromString(body), "body.ParseFromString(push)")) return;
    return ApplyMemberPush(push, storeSeq);
  }
  members::MsgBody push;
  if (!ZUZ_CHECK_AS(AssertCheck, push.ParseFromString(body), "body.ParseFromString(push)")) return;
  ApplyMemberPush(push, storeSeq);
}

template <class Body>
void CMemberListAndRoleRightCoreController::ApplyMemberPush(const Body& body, quint64 storeSeq) {
  const quint64 self = Zuz::Core::GetSelfTinyID();
  // The pushes carry the class id as a string, so the term id is turned into text once for the
  // list and role branches to compare with.
  const std::string termText = std::to_string(GetTermID());
  switch (body.uint32_sub_cmd()) {
    case kLabelChange: {
      const auto& change = body.msg_subcmd0x3_tab_info_changed();
      const quint64 uin = change.uint64_uin();
      if (IsOutdated(m_labelSeqs, uin, storeSeq)) {
        ZUZ_INFO("【成员标签变更Push】收到过时的push(uin = {}, seq = {})", uin, storeSeq);
        return;
      }
      // Only a member already in the map gets the label; an unknown uin adds no entry, although
      // its sequence number has been recorded by now. m_self is a separate record and needs its
      // own update.
      if (auto member = m_members.find(uin); member != m_members.end())
        member->second.label = static_cast<int>(change.uint32_tab());
      if (uin == self) m_self.label = static_cast<int>(change.uint32_tab());
      return;
    }
    case kMemberList: {
      const auto& list = body.msg_subcmd0x2_member_update_list();
      if (list.str_course_abs_id() != termText) {
        // A push of another class shows that the server still counts this user in there.
        bool numeric = false;
        // toUInt yields 0 and clears numeric for text that is not a number, and such an id gets no
        // leave request.
        const unsigned foreign = QString::fromStdString(list.str_course_abs_id()).toUInt(&numeric);
        const quint64 now = NowMs();
        // The number is compared with the term id again because different texts can mean the same
        // number, as "0123" and "123" do. The first request goes out at once. After one sent at
        // 10000 ms, a push at 14999 is still held back and one at 15000 passes. The time is shared
        // by all foreign classes, not kept per class.
        if (numeric && foreign != 0 && foreign != GetTermID() &&
            (!m_foreignLeaveSent || now - m_lastForeignLeaveMs > kForeignLeaveIntervalMs)) {
          ZuzProto::ClassRoomProto::SendLeaveClassRoomRaw(this, foreign);
          ZUZ_INFO("收到不是自己的课堂({})的push,向其发送退出房间请求", foreign);
          m_lastForeignLeaveMs = now;
          m_foreignLeaveSent = true;
        }
        return;
      }
      return ApplyMemberList(list, storeSeq);
    }
    case kRoleChange: {
      const auto& change = body.msg_subcmd0x1_role_info_changed();
      if (change.str_course_abs_id() != termText) return;
      const quint64 uin = change.uint64_uin();
      if (IsOutdated(m_roleSeqs, uin, storeSeq)) {
        ZUZ_INFO("【成员角色变更Push】收到过时的push(uin = {}, store seq = {})", uin, storeSeq);
        return;
      }
      // Unlike the label branch, this creates the entry when the member is not listed yet, so uin
      // has to be filled in as well. The reference stays valid while other entries are inserted,
      // as std::map does not move its nodes.
      Zuz::MemberInfo& member = m_members[uin];
      member.uin = uin;
      member.role = static_cast<int>(change.uint32_role());
      Evt_OnRoleChange event;
      event.info = member;
      FireEvent(event);
      // m_self.role is set before CheckSelfRights so that the check runs with the new role in
      // place. Evt_OnRoleChange has already been fired by then.
      if (uin == self) {
        m_self.role = static_cast<int>(change.uint32_role());
        ZUZ_LOG("OnMemberInfoPush", "Self role:{}", m_self.role);
        CheckSelfRights();
      }
      return;
    }
    default:
      return;
  }
}

template <class List>
void CMemberListAndRoleRightCoreController::ApplyMemberList(const List& list, quint64 storeSeq) {
  // The total belongs to the whole push, so one outdated entry is enough to withhold it. With
  // three entries of which one is stale, the other two are still applied but the count stays as it
  // was.
  bool outdated = false;
  for (const auto& entry : list.rpt_msg_member_update_list()) {
    const quint64 uin = entry.uint64_uin();
    if (IsOutdated(m_listSeqs, uin, storeSeq)) {
      ZUZ_INFO("【成员列表变更Push】收到过时的push(uin = {}, store seq = {})", uin, storeSeq);
      outdated = true;
      continue;
    }
    if (entry.uint32_changetype() != kLeft) {
      Zuz::MemberInfo info = MemberOf(entry);
      AddOrRefreshInfo(info);
      if (entry.uint32_changetype() == kEntered) {
        Evt_OnMemberEnterOrLeaveClassRoom event;
        event.uin = uin;
        event.isEnter = true;
        FireEventQuietly(event);
      }
      continue;
    }
    ApplyLeave(uin);
  }
  if (!outdated) UpdateTotalCount(static_cast<int>(list.uint32_totalcount()));
}

// The leave event is fired before the entry is erased; keep that order if listeners are to look
// the member up.
void CMemberListAndRoleRightCoreController::ApplyLeave(quint64 uin) {
  Evt_OnMemberEnterOrLeaveClassRoom event;
  event.uin = uin;
  event.isEnter = false;
  FireEventQuietly(event);
  m_members.erase(uin);
  // Only the removal of this user can end the class, and not in a D12 class; the removal of others
  // just updates the records.
  if (uin == Zuz::Core::GetSelfTinyID() && !IsForD12Class()) {
    // A removal followed at once by a re-entry keeps the class.
    BaseLib::Base::PostDelayInMainThread(this, 0, [this, uin] {
      if (m_members.contains(uin)) return;
      Zuz::Core::EndClassRoomWithMessage(static_cast<int>(GetContextID()),
                                         "您已经在其他端登录课堂或者掉线了，当前课堂即将退出。(成员列表)");
    });
  }
  // The inClass test makes a repeated leave harmless to the history: the first one appends the
  // time and clears the flag, the second finds it cleared and appends nothing.
  if (auto history = m_history.find(uin); history != m_history.end() && history->second.inClass) {
    history->second.timeline.push_back(serverSeconds());
    history->second.inClass = false;
  }
}

void CMemberListAndRoleRightCoreController::OnRemarkPush(const std::string& body, quint64 storeSeq) {
  remark::MsgBody push;
  if (!ZUZ_CHECK_AS(AssertCheck, push.ParseFromString(body), "body.ParseFromString(push)")) return;
  // Foreign pushes are filtered out before IsOutdated, so that a remark for another class cannot
  // advance the number stored for this one.
  if (push.uint32_sub_cmd() != kRemarkSubCommand || push.uint32_course_id() != GetContextID()) return;
  const quint64 uin = push.uint64_uin();
  if (IsOutdated(m_remarkSeqs, uin, storeSeq)) {
    ZUZ_INFO("【成员备注Push】收到过时的push(uin = {}, store seq = {})", uin, storeSeq);
    return;
  }
  const QString text = QString::fromStdString(push.str_remark());
  // As with labels, a remark for a member who is not listed creates no entry, and the copy in
  // m_self is updated on its own.
  if (auto member = m_members.find(uin); member != m_members.end()) member->second.remark = text;
  if (uin == Zuz::Core::GetSelfTinyID()) m_self.remark = text;
}
