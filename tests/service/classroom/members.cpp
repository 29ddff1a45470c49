/*
 * Keeps the member list of each class and serves it in pages, along with the rights of the two
 * roles. A list is not stored but built on demand from the presence in `Classes`, the guests added
 * here, the accounts and courses of the directory, and the teacher's notes in `remarks`, `labels`
 * and `roles`. Presence changes arrive through an observer registered in the constructor and go
 * out to those present as pushes. The shared maps have no lock of their own, so callers hold the
 * service's lock.
 */
#include "tests/service/classroom/members.h"

#include <chrono>

#include "lite/application/eduproto/proto/Cmd0x50a.pb.h"
#include "lite/application/eduproto/proto/Cmd0x510.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x4d.pb.h"
#include "tests/service/requests/classes.h"

namespace service {
namespace {

namespace page = quillon::im::cs::subcmd0x510;
namespace rights = quillon::im::cs::subcmd0x50a;
namespace push = quillon::im::s2c::msgtype0x210::submsgtype0x4d;

constexpr uint32_t kTeacherRole = 2;
constexpr uint32_t kStudentRole = 6;
constexpr uint32_t kFirstPage = 0;
constexpr uint32_t kPageSubCommand = 1;
constexpr uint32_t kMemberListPush = 2;
// A request for more members than this gets a page of this size.
constexpr uint32_t kMostPerPage = 500;

uint32_t NowSeconds() {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// The sex is the same for everyone because `Member` does not hold one.
void Fill(page::RoleInfo& entry, const Members::Member& member) {
  entry.set_uint64_uin(member.uin);
  entry.set_uint32_role(member.role);
  entry.set_str_nick_name(member.nick_name);
  entry.set_uint32_sex(1);
  entry.set_uint32_label(member.label);
  entry.set_str_remark(member.remark);
}

// The cursor is the index of the next member, as decimal text; anything else starts over.
size_t CursorOf(const std::string& param) {
  // Empty text also gives 0. For "12" the index goes from 0 to 1 and then to 1 * 10 + 2 = 12.
  size_t index = 0;
  for (char c : param) {
    if (c < '0' || c > '9') return 0;
    index = index * 10 + static_cast<size_t>(c - '0');
  }
  return index;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference may be
// kept.
const std::map<uint32_t, std::vector<int>>& Members::RoleRights() {
  static const std::map<uint32_t, std::vector<int>> table = {
      {kTeacherRole, {1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 22}},
      {kStudentRole, {11, 13, 15, 18}},
  };
  return table;
}

Members::Members(LocalService& service)
    : service_(service), classes_(service.Use<Classes>()), commands_(service.Use<Commands>()) {
  // The observer and the handlers below capture `this`, so this object has to live as long as they
  // can be called.
  classes_.ObservePresence([this](uint32_t term_id, uint64_t uin, bool present) { OnPresence(term_id, uin, present); });

  commands_.HandleMessage<page::ReqBody>("0x6ff_0x510", [this](uint64_t uin, const page::ReqBody& request) {
    const auto& asked = request.msg_subcmd0x1_req_memberpage();
    const uint32_t term_id = static_cast<uint32_t>(std::strtoul(asked.str_course_abs_id().c_str(), nullptr, 10));
    const Course* course = service_.directory().FindCourse(term_id);
    if (request.uint32_sub_cmd() != kPageSubCommand || !course) {
      return Reply{codec::QAPP_EC_PARAMS_INVALID, "no such class"};
    }
    // The list is built afresh for each request, and the cursor counts positions in it.
    const std::vector<Member> members = ListOf(term_id);
    // With 1200 members and 500 per page, the first page holds 0 to 499 and returns the cursor
    // "500", the second returns "1000", and the third holds the last 200 and returns "1200". A
    // cursor at or past the end gives an empty page whose new cursor is the list's size.
    const size_t first = asked.uint32_page_operation() == kFirstPage ? 0 : CursorOf(asked.bytes_param());
    const size_t size = std::min<size_t>(asked.uint32_per_page_count(), kMostPerPage);
    page::RspBody reply;
    reply.set_uint32_sub_cmd(kPageSubCommand);
    auto& members_page = *reply.mutable_msg_subcmd0x1_rsp_memberpage();
    members_page.set_uint32_totalcount(static_cast<uint32_t>(members.size()));
    members_page.set_uint32_is_first_page(first == 0);
    const size_t end = std::min(members.size(), first + size);
    for (size_t i = first; i < end; ++i) Fill(*members_page.add_rpt_msg_role_info(), members[i]);
    members_page.set_bytes_param(std::to_string(end));
    // The teacher and the caller come with every page.
    if (asked.uint32_need_special_user()) {
      // MemberOf does not ask who is present, so the teacher is described even when absent. A
      // teacher who asks gets one entry here, not two.
      Fill(*members_page.add_rpt_msg_special_role_info(), MemberOf(term_id, course->teacher));
      if (uin != course->teacher) Fill(*members_page.add_rpt_msg_special_role_info(), MemberOf(term_id, uin));
    }
    return Reply::Of(reply);
  });

  commands_.HandleMessage<rights::ReqBody>("0x6ff_0x50a", [](uint64_t, const rights::ReqBody&) {
    rights::RspBody reply;
    auto& body = *reply.mutable_msg_subcmd_0x50a_rsp_body();
    body.set_uint32_sub_cmd(1);
    // The map is ordered by role id, so the teacher's entry (2) comes before the student's (6).
    for (const auto& [role, bits] : RoleRights()) {
      auto& entry = *body.mutable_msg_subcmd0x1_rsp_roleright()->add_rpt_msg_role_list();
      entry.set_uint32_id(role);
      entry.set_str_name(role == kTeacherRole ? "老师" : "学生");
      entry.set_uint32_weight(role == kTeacherRole ? 98 : 95);
      // The rights travel as JSON text inside a string field. For a student it reads
      // [{"cmd":11},{"cmd":13},{"cmd":15},{"cmd":18}]; a length above 1 means that an item already
      // follows the bracket, so a comma is due.
      std::string list = "[";
      for (int bit : bits) list += (list.size() > 1 ? "," : "") + std::string(R"({"cmd":)") + std::to_string(bit) + "}";
      entry.set_str_right_list(list + "]");
    }
    return Reply::Of(reply);
  });
}

// Builds one entry in layers: role and nickname from the directory, then a guest record of the
// same uin in their place, then the teacher's notes on top. A uin known to none of them still
// gives an entry, as a student with an empty name.
Members::Member Members::MemberOf(uint32_t term_id, uint64_t uin) const {
  const Course* course = service_.directory().FindCourse(term_id);
  Member member{.uin = uin, .role = course && course->teacher == uin ? kTeacherRole : kStudentRole};
  if (const Account* account = service_.directory().FindAccount(uin)) member.nick_name = account->nickname;
  if (const auto guests = guests_.find(term_id); guests != guests_.end()) {
    for (const Member& guest : guests->second) {
      if (guest.uin == uin) return WithNotes(term_id, guest);
    }
  }
  return WithNotes(term_id, member);
}

// Works on its own copy, so the stored guest records keep their first values and a note can be
// changed again later.
Members::Member Members::WithNotes(uint32_t term_id, Member member) const {
  const std::pair key{term_id, member.uin};
  if (const auto remark = remarks.find(key); remark != remarks.end()) member.remark = remark->second;
  if (const auto label = labels.find(key); label != labels.end()) member.label = label->second;
  if (const auto role = roles.find(key); role != roles.end()) member.role = role->second;
  return member;
}

// Those present come first and the guests after them in the order they were added; page cursors
// rely on this order. Using find leaves a class without state or guests without an entry.
std::vector<Members::Member> Members::ListOf(uint32_t term_id) const {
  std::vector<Member> members;
  if (const auto state = classes_.states.find(term_id); state != classes_.states.end()) {
    for (uint64_t uin : state->second.present) members.push_back(MemberOf(term_id, uin));
  }
  if (const auto guests = guests_.find(term_id); guests != guests_.end()) {
    for (const Member& guest : guests->second) members.push_back(WithNotes(term_id, guest));
  }
  return members;
}

// With `first` 100 and `count` 3 the guests get the uins 100, 101 and 102 and names ending in 1, 2
// and 3; the numbering of names restarts with each call. They are stored before the push, so the
// total it reports includes them. A count of zero or less adds and tells nothing.
void Members::AddGuests(uint32_t term_id, uint64_t first, int count, bool announce) {
  std::vector<Member> added;
  for (int i = 0; i < count; ++i) {
    added.push_back(
        {.uin = first + static_cast<uint64_t>(i), .nick_name = "旁听" + std::to_string(i + 1), .role = kStudentRole});
  }
  auto& guests = guests_[term_id];
  guests.insert(guests.end(), added.begin(), added.end());
  if (announce && count > 0) PushChange(term_id, added, true);
}

void Members::OnPresence(uint32_t term_id, uint64_t uin, bool present) {
  PushChange(term_id, {MemberOf(term_id, uin)}, present);
}

// The total is that of the whole list at the time of the call, not the number of changed members,
// so a caller must update its data first.
void Members::PushChange(uint32_t term_id, const std::vector<Member>& changed, bool entered) {
  push::MsgBody body;
  body.set_uint32_sub_cmd(kMemberListPush);
  auto& list = *body.mutable_msg_subcmd0x2_member_update_list();
  list.set_str_course_abs_id(std::to_string(term_id));
  list.set_uint32_totalcount(static_cast<uint32_t>(ListOf(term_id).size()));
  for (const Member& member : changed) {
    auto& entry = *list.add_rpt_msg_member_update_list();
    entry.set_uint32_changetype(entered ? 1 : 0);
    entry.set_uint64_uin(member.uin);
    entry.set_uint32_role(member.role);
    entry.set_str_nick_name(member.nick_name);
    entry.set_uint32_sex(1);
    entry.set_uint32_time(NowSeconds());
    entry.set_uint32_label(member.label);
    entry.set_str_remark(member.remark);
  }
  const auto state = classes_.states.find(term_id);
  // Without a state for the class there is nobody present to tell.
  if (state == classes_.states.end()) return;
  // The body is the same for all receivers and is serialized once; the sequence number differs for
  // each message.
  const std::string bytes = body.SerializeAsString();
  for (uint64_t member : state->second.present) {
    commands_.Send(member, {.command = "0x4d", .body = bytes, .store_sequence = commands_.NextStoreSequence()});
  }
}

}  // namespace service
