/*
 * Registers the handlers by which a course's teacher changes one member's remark name, label or
 * role. Each handler copies the sub-command into its reply, checks that sub-command and the
 * caller, and then writes the new value into a map of `Members`, keyed by term id and uin.
 * `Members` lays those values over its own data whenever it builds an entry, so nothing else needs
 * updating here. A new remark is also pushed to those present; a label or role is just stored.
 */
#include "tests/service/classroom/member_actions.h"

#include "lite/application/eduproto/proto/Cmd0x3b3.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3be.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3c5.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x6c.pb.h"
#include "tests/service/classroom/members.h"
#include "tests/service/requests/classes.h"

namespace service {
namespace {

namespace remark = quillon::im::cs::cmd0x3c5;
namespace label = quillon::im::cs::cmd0x3be;
namespace role = quillon::im::cs::cmd0x3b3;
namespace remark_push = quillon::im::s2c::msgtype0x210::submsgtype0x6c;

// These numbers count within their own command, so 1 is a remark under "0x3c5" and a role under
// "0x3b3".
constexpr uint32_t kSetRemark = 1;
constexpr uint32_t kSetLabel = 2;
constexpr uint32_t kSetRole = 1;

}  // namespace

MemberActions::MemberActions(LocalService& service)
    : service_(service),
      classes_(service.Use<Classes>()),
      commands_(service.Use<Commands>()),
      members_(service.Use<Members>()) {
  commands_.HandleMessage<remark::ReqBody>("0x3c5", [this](uint64_t uin, const remark::ReqBody& request) {
    remark::RspBody reply;
    reply.set_uint32_sub_cmd(request.uint32_sub_cmd());
    const auto& set = request.msg_subcmd0x1_req_setremark();
    // A wrong sub-command and a caller who is not the teacher get the same result, and neither
    // reaches the map.
    if (request.uint32_sub_cmd() != kSetRemark || !IsTeacher(set.uint32_course_id(), uin)) {
      reply.set_int32_result(kNotTheTeacher);
      return reply;
    }
    // A second remark replaces the first. An empty text is stored as an entry too, and then shows
    // as an empty remark.
    members_.remarks[{set.uint32_course_id(), set.uint64_uin()}] = set.str_remark();
    remark_push::MsgBody push;
    push.set_uint32_sub_cmd(1);
    push.set_uint64_uin(set.uint64_uin());
    push.set_uint32_course_id(set.uint32_course_id());
    push.set_str_remark(set.str_remark());
    // Those present may include the teacher who asked. Each receiver's message takes a fresh store
    // sequence number.
    for (uint64_t member : classes_.states[set.uint32_course_id()].present) {
      commands_.Send(
          member,
          {.command = "0x6c", .body = push.SerializeAsString(), .store_sequence = commands_.NextStoreSequence()});
    }
    reply.set_int32_result(0);
    // Touching the empty sub-message marks it as set, so it appears in the serialized reply
    // although it has no content.
    reply.mutable_msg_subcmd0x1_rsp_setremark();
    return reply;
  });

  commands_.HandleMessage<label::ReqBody>("0x3be", [this](uint64_t uin, const label::ReqBody& request) {
    label::RspBody reply;
    reply.set_uint32_sub_cmd(request.uint32_sub_cmd());
    const auto& set = request.msg_subcmd0x2_req_set_stutab();
    // The term id comes as decimal text here, unlike in the other two commands; text without
    // leading digits gives 0.
    const auto term_id = static_cast<uint32_t>(std::strtoul(set.str_term_id().c_str(), nullptr, 10));
    if (request.uint32_sub_cmd() != kSetLabel || !IsTeacher(term_id, uin)) {
      reply.set_uint32_result_code(kNotTheTeacher);
      reply.set_str_error_msg("not the teacher of the class");
      return reply;
    }
    members_.labels[{term_id, set.uint64_stu_uin()}] = set.uint32_tab_id();
    reply.set_uint32_result_code(0);
    auto& done = *reply.mutable_msg_subcmd0x2_rsp_set_stutab();
    done.set_uint64_stu_uin(set.uint64_stu_uin());
    done.set_uint32_tab_id(set.uint32_tab_id());
    return reply;
  });

  commands_.HandleMessage<role::ReqBody>("0x3b3", [this](uint64_t uin, const role::ReqBody& request) {
    role::RspBody reply;
    reply.set_uint32_sub_cmd(request.uint32_sub_cmd());
    const auto& set = request.msg_subcmd_0x1_req_setrole();
    if (request.uint32_sub_cmd() != kSetRole || !IsTeacher(set.uint32_course_id(), uin)) {
      reply.set_int32_result(kNotTheTeacher);
      return reply;
    }
    // This changes the role that the member list shows, not who may use these commands, since
    // IsTeacher asks the directory.
    members_.roles[{set.uint32_course_id(), set.uint64_uin()}] = set.uint32_role_id();
    reply.set_int32_result(0);
    reply.mutable_msg_subcmd_0x1_rsp_setrole();
    return reply;
  });
}

// An unknown course has no teacher, so requests for it are refused.
bool MemberActions::IsTeacher(uint32_t term_id, uint64_t uin) const {
  const Course* course = service_.directory().FindCourse(term_id);
  return course && course->teacher == uin;
}

}  // namespace service
