// The member table, the roles and their rights, and the own record.

#include <json/json.h>

#include <initializer_list>
#include <sstream>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberListCoreController/member_list_controller.h"
#include "lite/application/eduproto/proto/Cmd0x50a.pb.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

namespace roleright = quillon::im::cs::subcmd0x50a;

constexpr int kHighestRight = 62;
constexpr size_t kMostHistoryEntries = 9999;
constexpr int kRightBits = 64;

// A run of right numbers, both ends included; a single right has first equal to last.
struct Bits {
  int first;
  int last;
};

// Sets one bit for each right number. {{0, 2}, {4, 4}} gives bits 0, 1, 2 and 4, which is 7 + 16 =
// 23. The 1 must be 64 bits wide, because the principal's preset holds right 32 and a shift of a
// plain int would not reach it.
quint64 RightsOf(std::initializer_list<Bits> ranges) {
  quint64 rights = 0;
  for (const Bits& range : ranges) {
    for (int bit = range.first; bit <= range.last; ++bit) rights |= quint64{1} << bit;
  }
  return rights;
}

// Until the server's list arrives, and in D12 classes for good.
std::map<int, Zuz::RoleInfo> PresetRoles() {
  const QString folder = "/pc/misc/files/20140617/";
  const auto role = [&](int type, const char* name, int weight, quint64 rights, const char* female, const char* male) {
    return std::pair{type, Zuz::RoleInfo{.type = type,
                                         .name = QString::fromUtf8(name),
                                         .femaleIcon = folder + female,
                                         .maleIcon = folder + male,
                                         .weight = weight,
                                         .rights = rights}};
  };
  return {
      role(Zuz::RT_Assistant, "助教", 97, RightsOf({{0, 2}, {4, 4}, {6, 8}, {10, 17}, {19, 23}}),
           "03744e40d049467db2c97c76f8dce50c.png", "201c02807eeb45bf83f533d63a40c20f.png"),
      role(Zuz::RT_Teacher, "老师", 98, RightsOf({{0, 4}, {6, 8}, {10, 17}, {19, 23}}),
           "375d2b2f45ed40a7ad6baa80587e2928.png", "d39e6bd705ee4088bd21d38e32ac28e0.png"),
      role(Zuz::RT_Student, "学生", 95, RightsOf({{11, 11}, {13, 13}, {15, 15}, {18, 18}}),
           "456958ab1bc648b2b0263ebdc4d1a0a2.png", "6d9639e0120b485a84ba5ab940f4b470.png"),
      role(Zuz::RT_Admin, "管理员", 99, RightsOf({{0, 4}, {6, 8}, {10, 17}, {19, 24}}),
           "5a39170f6f15481e96463f38ef7713a3.png", "9644d8f526d24993b4b3993fe3ea6240.png"),
      role(Zuz::RT_Principal, "校长", 100, RightsOf({{0, 4}, {6, 17}, {19, 24}, {32, 32}}),
           "69169b22cdc746f8a658fe030b077b67.png", "6d22f8162dba4a7c8c80d17edfa4acd0.png"),
      role(Zuz::RT_Monitor, "班长", 96, RightsOf({{4, 4}, {9, 11}, {13, 13}, {15, 18}}),
           "a53e164d81d94fddb71775f7e98a1049.png", "c4e2eaf39da64d3c8ac584b6d4f723e0.png"),
  };
}

}  // namespace

ZUZ_REGISTER_CORE_CONTROLLER(CMemberListAndRoleRightCoreController, IMemberListAndRoleRightCoreController);

// The presets are in place from construction, so rights can be asked before any reply, and
// OnInitController can take the role types from them.
CMemberListAndRoleRightCoreController::CMemberListAndRoleRightCoreController()
    : serverSeconds(&Zuz::Core::GetServerTimeInSecondAsquint32), m_roles(PresetRoles()) {}

// Counts only members already in the table, so the number can grow while pages still come in. With
// a head count below 1 the answer is 0, whatever the table holds.
int CMemberListAndRoleRightCoreController::GetManagerOrTeacherCount() {
  if (m_totalCount < 1) return 0;
  return static_cast<int>(std::count_if(m_members.begin(), m_members.end(), [this](const auto& entry) {
    return IsManagerOrTeacher(static_cast<Zuz::RoleType>(entry.second.role));
  }));
}

const Zuz::RoleInfo* CMemberListAndRoleRightCoreController::GetRoleInfo(Zuz::RoleType type) {
  const auto role = m_roles.find(type);
  return role == m_roles.end() ? nullptr : &role->second;
}

// Goes through GetMemberInfo, so a role listed by the server wins over the one the class was
// entered with. RT_Invalid comes back when neither is known.
Zuz::RoleType CMemberListAndRoleRightCoreController::GetSelfRole() {
  const Zuz::MemberInfo* self = GetMemberInfo(Zuz::Core::GetSelfTinyID());
  int role = self ? self->role : Zuz::RT_Invalid;
  if (role == Zuz::RT_Invalid && IsForD12Class()) role = GetZuzContext()->GetContextExtInfoStruct().nSelfRole;
  return static_cast<Zuz::RoleType>(role);
}

bool CMemberListAndRoleRightCoreController::GetRoleIconPath(Zuz::RoleType type, Zuz::SexType sex, QString& path) {
  // Every sex other than ST_Male gets the female icon, an unknown one included. When the type has
  // no icon, path is left as the caller passed it.
  const auto& icons = sex == Zuz::ST_Male ? m_maleIcons : m_femaleIcons;
  const auto icon = icons.find(type);
  if (icon == icons.end()) {
    ZUZ_REPORT(AssertCheck, "0");
    return false;
  }
  path = icon->second;
  return true;
}

// Answers for the own user only; another uin is reported and gets false. Outside D12 classes the
// role's bit mask decides. In D12 classes, or while the own role is not in m_roles, the answer is
// whether the client runs for a teacher or manager.
bool CMemberListAndRoleRightCoreController::IsUinHaveRight(unsigned long long uin, Zuz::RoleRight::RightType right) {
  if (uin != Zuz::Core::GetSelfTinyID()) {
    ZUZ_REPORT(AssertCheck, "0");
    return false;
  }
  if (!IsForD12Class()) {
    const Zuz::MemberInfo* member = GetMemberInfo(uin);
    const auto role = member ? m_roles.find(member->role) : m_roles.end();
    if (role != m_roles.end()) {
      ZUZ_CHECK_AS(AssertCheck, right != Zuz::RT_Invalid, "type != (int)Zuz::RT_Invalid");
      // Ends the call before the shift below, which is undefined for a negative count or one of 64
      // and more.
      if (!ZUZ_CHECK_AS(AssertCheck, right >= 0 && right <= kHighestRight, "type <= 62")) return false;
      // With rights 23 (bits 0, 1, 2 and 4), right 2 gives 23 >> 2 = 5, an odd number, so it is
      // held; right 3 gives 2, so it is not.
      const bool held = (role->second.rights >> right) & 1;
      if (!held) ZUZ_LOG("roleRight", "no role right uin:{}, type:{}", uin, right);
      return held;
    }
  }
  return IsForTeacherOrMgr();
}

const Zuz::MemberInfo* CMemberListAndRoleRightCoreController::GetMemberInfo(unsigned long long uin) {
  if (uin != Zuz::Core::GetSelfTinyID()) {
    const auto member = m_members.find(uin);
    return member == m_members.end() ? nullptr : &member->second;
  }
  if (m_self.role != Zuz::RT_Invalid) return &m_self;
  // Before the server lists the own user, the role that the class was entered with stands in.
  if (const int role = GetZuzContext()->GetContextExtInfoStruct().nSelfRole; role != Zuz::RT_Invalid) {
    m_selfFallback.role = role;
    m_selfFallback.nickName = Zuz::Core::GetSelfNickName();
    m_selfFallback.uin = Zuz::Core::GetSelfTinyID();
    m_selfFallback.loginType = Zuz::Core::GetCurrentLoginType();
    return &m_selfFallback;
  }
  ZUZ_REPORT(AssertCheck, "self member info");
  return nullptr;
}

// The monitor role is not among these, although its preset weight lies above the student's.
bool CMemberListAndRoleRightCoreController::IsManagerOrTeacher(Zuz::RoleType type) {
  return type == Zuz::RT_Assistant || type == Zuz::RT_Teacher || type == Zuz::RT_Admin || type == Zuz::RT_Principal;
}

// The owner hears of later changes too, for as long as it lives.
void CMemberListAndRoleRightCoreController::MonitorSelfRight(Zuz::RoleRight::RightType right,
                                                             CCoreControllerBase* owner, RightCallback callback) {
  if (!ZUZ_CHECK_AS(AssertCheck, callback, "callback")) return;
  const bool held = IsUinHaveRight(Zuz::Core::GetSelfTinyID(), right);
  // The current state is recorded before the callback runs, so CheckSelfRights calls again only
  // when the right differs from what the owner was just told.
  m_rightMonitors.push_back({right, owner, held ? 1 : 0, callback});
  callback(right, held);
}

// Tells each living owner about a right that changed since its last call. It runs after a new own
// record and after a new role list, since either can change the answer. If lastState is 1 and the
// new role lacks the right, the callback gets false once; a further refresh with the same role
// stays silent.
void CMemberListAndRoleRightCoreController::CheckSelfRights() {
  if (m_self.role == Zuz::RT_Invalid) return;
  // A callback may add a monitor, so the list is walked by index.
  for (size_t i = 0; i < m_rightMonitors.size(); ++i) {
    RightMonitor& monitor = m_rightMonitors[i];
    if (!monitor.owner || !monitor.callback) continue;
    const int held = IsUinHaveRight(Zuz::Core::GetSelfTinyID(), monitor.right) ? 1 : 0;
    if (held == monitor.lastState) continue;
    // Written before the callback: a callback that leads back here would otherwise be told of the
    // same change again.
    monitor.lastState = held;
    // Copied because a callback that adds a monitor can make the vector move its elements, which
    // would destroy the callable while it runs.
    const RightCallback callback = monitor.callback;
    callback(monitor.right, held == 1);
  }
}

// Every member page ends here, so the same member may come many times; the new record replaces the
// old one. The own user is also copied to m_self, from which GetMemberInfo and the right checks
// read.
void CMemberListAndRoleRightCoreController::AddOrRefreshInfo(Zuz::MemberInfo& info) {
  if (info.uin == Zuz::Core::GetSelfTinyID()) {
    // Must be read before m_self is overwritten: a uin of 0 means that no own record has arrived,
    // and so the event is fired once, not on each refresh.
    const bool first = m_self.uin == 0;
    m_self = info;
    if (first) {
      Evt_OnSelfRoleFetched event;
      event.info = m_self;
      FireEvent(event);
    }
    CheckSelfRights();
  }
  m_members[info.uin] = info;
  // A history of 10000 members stays as it is, its members' entries included.
  if (m_history.size() > kMostHistoryEntries) return;
  Zuz::HistoryMemberInfo& history = m_history[info.uin];
  // Only an arrival adds a time and a login type, and the two lists grow together. A member who is
  // listed again while inClass is set gets a new nickname but no second arrival.
  if (!history.inClass) {
    history.timeline.push_back(serverSeconds());
    history.loginTypes.push_back(info.loginType);
    history.inClass = true;
  }
  history.nickName = info.nickName;
}

// Merges the server's roles into the presets: listed roles are overwritten or added, and roles
// that the reply leaves out stay. A failed or unreadable reply changes nothing.
void CMemberListAndRoleRightCoreController::OnRoleRightReply(int code, const std::string& body) {
  if (!ZUZ_CHECK_AS(AssertCheck, !IsForD12Class() && code == 0, "!IsForD12Class() && error == 0")) return;
  roleright::RspBody reply;
  if (!ZUZ_CHECK_AS(AssertCheck, reply.ParseFromString(body), "rsp.ParseFromString(rsp_or_error_msg)")) return;
  const auto& rights = reply.msg_subcmd_0x50a_rsp_body();
  if (!ZUZ_CHECK_AS(AssertCheck, rights.int32_result() == 0, "rsp.msg_subcmd_0x50a_rsp_body().int32_result() == 0"))
    return;
  for (const roleright::RoleInfo& info : rights.msg_subcmd0x1_rsp_roleright().rpt_msg_role_list()) {
    Zuz::RoleInfo& role = m_roles[static_cast<int>(info.uint32_id())];
    role.type = static_cast<int>(info.uint32_id());
    role.name = QString::fromStdString(info.str_name());
    role.femaleIcon = QString::fromStdString(info.str_female_icon());
    role.maleIcon = QString::fromStdString(info.str_male_icon());
    role.weight = static_cast<int>(info.uint32_weight());
    // Without a right list the role keeps the rights it had, preset ones included, while its name,
    // icons and weight are already the new ones.
    if (!info.has_str_right_list()) continue;
    Json::Value list;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream stream(info.str_right_list());
    if (!Json::parseFromStream(builder, stream, &list, &errors) || !list.isArray()) {
      ZUZ_REPORT(AssertCheck, "right list is an array");
      continue;
    }
    // Cleared only after the list has parsed as an array, so a malformed one leaves the old
    // rights. An empty array takes all rights away.
    role.rights = 0;
    for (const Json::Value& entry : list) {
      // A "cmd" that is not a whole number counts as absent.
      const Json::Value& cmd = entry.isObject() ? entry["cmd"] : Json::Value();
      if (!cmd.isIntegral()) continue;
      // Brings any number into 0 to 63, so the shift is defined: 65 becomes 1, and -1 becomes 63.
      // The second addition is needed because % keeps the sign of a negative number in C++. Bit 63
      // can be set here, but IsUinHaveRight answers only up to 62.
      const int bit = static_cast<int>(((cmd.asInt64() % kRightBits) + kRightBits) % kRightBits);
      role.rights |= quint64{1} << bit;
    }
  }
  // Fired when all roles are merged, so listeners do not see half of the list. Right monitors are
  // called after these listeners.
  FireEvent(Evt_OnRoleRightFetched());
  CheckSelfRights();
}
