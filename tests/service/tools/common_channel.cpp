#include "tests/service/tools/common_channel.h"

#include <algorithm>

#include "lite/application/eduproto/proto/Cmd0x3f4.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x8c.pb.h"
#include "tests/service/messaging/commands.h"
#include "tests/service/requests/classes.h"

namespace service {

CommonChannel::CommonChannel(LocalService& service)
    : service_(service), classes_(service.Use<Classes>()), commands_(service.Use<Commands>()) {
  namespace cs = quillon::im::cs::cmd0x3f4;
  namespace push = quillon::im::s2c::msgtype0x210::submsgtype0x8c;
  commands_.HandleMessage<cs::ReqBody>("0x3f4", [this](uint64_t uin, const cs::ReqBody& request) {
    cs::RspBody reply;
    const uint32_t term_id = static_cast<uint32_t>(std::strtoul(request.str_course_abs_id().c_str(), nullptr, 10));
    const Course* course = service_.directory().FindCourse(term_id);
    if (!course || course->teacher != uin) {
      reply.set_int32_result(1);
      return Reply::Of(reply);
    }
    push::MsgBody relayed;
    relayed.set_uint64_req_uin(uin);
    relayed.set_str_course_abs_id(request.str_course_abs_id());
    relayed.set_bytes_body(request.bytes_body());
    const std::string body = relayed.SerializeAsString();
    const bool students = request.msg_users().uint32_all_students() != 0;
    for (uint64_t member : classes_.states[term_id].present) {
      const bool student = std::ranges::count(course->students, member) > 0;
      const bool named = std::ranges::any_of(request.msg_users().rpt_msg_uids(),
                                             [member](const auto& user) { return user.uint64_uin() == member; });
      if (member != uin && ((student && students) || named)) commands_.Send(member, {.command = "0x8c", .body = body});
    }
    reply.set_int32_result(0);
    return Reply::Of(reply);
  });
}

}  // namespace service
