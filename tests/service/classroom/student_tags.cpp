/*
 * Answers "0x3be" from two tables keyed by class: the tag definitions and the tags given to
 * students. The constructor puts its handler in front of the one already registered and passes it
 * the single-label sub-command; the rest goes to Answer, which fills the part of the reply that
 * matches the sub-command. Only replacing tags requires the class's teacher.
 */
#include "tests/service/classroom/student_tags.h"

#include "lite/application/eduproto/proto/Cmd0x3be.pb.h"
#include "tests/service/classroom/member_actions.h"

namespace service {
namespace {

namespace tag = quillon::im::cs::cmd0x3be;

enum SubCommand : uint32_t { kDefinitions = 1, kSetOneTag = 2, kSetStudentTags = 3, kStudentTags = 4 };
constexpr int32_t kNoRight = 10004;
constexpr uint32_t kUnknownSubCommand = 101;

}  // namespace

const std::map<uint32_t, std::string>& StudentTags::DefaultDefinitions() {
  static const std::map<uint32_t, std::string> kDefinitions = {
      {1, "认真听讲"}, {2, "积极发言"}, {3, "作业优秀"}, {4, "需要关注"}, {5, "进步明显"},
  };
  return kDefinitions;
}

StudentTags::StudentTags(LocalService& service) : service_(service) {
  // The member menu's single label, sub-command 2, stays with the member actions.
  service.Use<MemberActions>();
  Commands& commands = service.Use<Commands>();
  // Must be read before Handle replaces it, and after the member actions are in use.
  Commands::Handler others = commands.HandlerOf("0x3be");
  commands.Handle("0x3be", [this, others](const Call& call) {
    tag::ReqBody request;
    // A partial parse lets a body through even when required fields are missing; only undecodable
    // bytes are refused.
    if (!request.ParsePartialFromString(call.body)) return Reply{codec::QAPP_EC_PARAMS_INVALID, "malformed body"};
    // The call goes on with its original bytes. With no earlier handler, sub-command 2 ends as an
    // unknown one in Answer.
    if (request.uint32_sub_cmd() == kSetOneTag && others) return others(call);
    return Answer(call.uin, request);
  });
}

Reply StudentTags::Answer(uint64_t uin, const tag::ReqBody& request) {
  tag::RspBody reply;
  reply.set_uint32_sub_cmd(request.uint32_sub_cmd());
  switch (request.uint32_sub_cmd()) {
    case kDefinitions: {
      const auto term_id = static_cast<uint32_t>(
          std::strtoul(request.msg_subcmd0x1_req_stutab_desc().str_term_id().c_str(), nullptr, 10));
      const auto own = definitions.find(term_id);
      // A class's own definitions replace the default ones entirely; the two are not merged. An
      // entry with an empty map thus yields an empty list.
      const auto& defined = own == definitions.end() ? DefaultDefinitions() : own->second;
      auto& list = *reply.mutable_msg_subcmd0x1_rsp_stutab_desc();
      for (const auto& [id, description] : defined) {
        auto& entry = *list.add_rpt_msg_stutab_desc();
        entry.set_uint32_tab_id(id);
        entry.set_str_tab_desc(description);
      }
      break;
    }
    case kStudentTags: {
      const auto& asked = request.msg_subcmd0x4_req_get_stu_table();
      auto& table = *reply.mutable_msg_subcmd0x4_rsp_get_stu_table();
      table.set_errcode(0);
      const auto& given = tags[static_cast<uint32_t>(asked.tid())];
      for (uint64_t student : asked.uinlist()) {
        const auto found = given.find(student);
        // Students never tagged are left out of the reply, whereas one whose tags were cleared
        // appears with no ids.
        if (found == given.end()) continue;
        auto& item = *table.add_items();
        item.set_uin(student);
        for (uint32_t id : found->second) item.add_tabids(id);
      }
      break;
    }
    case kSetStudentTags: {
      const auto& asked = request.msg_subcmd0x3_req_set_stu_tables();
      auto& result = *reply.mutable_msg_subcmd0x3_rsp_set_stu_tables();
      const Course* course = service_.directory().FindCourse(static_cast<uint32_t>(asked.termid()));
      if (!course || course->teacher != uin) {
        // The refusal travels in the errcode of the nested result, and the break skips every
        // change to `tags`.
        result.set_errcode(kNoRight);
        result.set_msg("only the teacher tags students");
        break;
      }
      // The single id 0 clears the student's tags.
      std::vector<uint32_t> ids;
      // Zeros are dropped wherever they stand: {0} becomes an empty list, {2, 0, 5} becomes {2,
      // 5}.
      for (uint32_t id : asked.tab_ids()) {
        if (id != 0) ids.push_back(id);
      }
      for (const std::string& student : asked.stu_uin()) {
        // Every listed student gets the same list, which overwrites the earlier tags instead of
        // adding to them.
        tags[course->term_id][std::strtoull(student.c_str(), nullptr, 10)] = ids;
      }
      result.set_errcode(0);
      break;
    }
    default:
      reply.set_uint32_result_code(kUnknownSubCommand);
  }
  return Reply::Of(reply);
}

}  // namespace service
