/*
 * Plays the server's part for a class in progress: heartbeats, chat, course details and the pages
 * that clients load. A heartbeat records the sender's presence in `Classes` and returns the class
 * state and the number of users. Chat relies on that presence, since a message is pushed to those
 * whom heartbeats have marked present. Both commands and the course details admit only the
 * course's teacher and students.
 */
#include "tests/service/classroom/class_room.h"

#include <json/json.h>

#include <chrono>
#include <functional>

#include "lite/application/eduproto/proto/Cmd0x3a4.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x52.pb.h"
#include "lite/application/eduproto/proto/zuz_classroom_heartbeat.pb.h"
#include "tests/service/classroom/permissions.h"
#include "tests/service/messaging/logins.h"
#include "tests/service/requests/classes.h"
#include "tests/support/home.h"

namespace service {
namespace {

namespace chat = quillon::im::cs::cmd0x3a4;
namespace chat_push = quillon::im::s2c::msgtype0x210::submsgtype0x52;
namespace heartbeat = zuz_classroom_heartbeat;

constexpr uint32_t kChatMessageType = 1;

uint64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Values travel as text, so callers convert numbers first.
void AddValue(heartbeat::BusinessInfo& entry, const std::string& key, const std::string& value) {
  auto* pair = entry.add_business_vals();
  pair->set_key(key);
  pair->set_value(value);
}

// The teacher counts as a member although the student list need not name them.
bool IsMember(const Course& course, uint64_t uin) {
  return course.teacher == uin || std::count(course.students.begin(), course.students.end(), uin) != 0;
}

// Joins the text of all elements in order. An element without text adds nothing, because an unset
// protobuf field reads as its empty default.
std::string TextOf(const chat::MsgBody& body) {
  std::string text;
  for (const chat::Elem& element : body.msg_rich_text().rpt_msg_elems()) text += element.msg_text().bytes_str();
  return text;
}

}  // namespace

ClassRoom::ClassRoom(LocalService& service)
    : service_(service), classes_(service.Use<Classes>()), commands_(service.Use<Commands>()) {
  HandleHeartbeat(commands_);
  HandleChat(commands_);
  // The page files are read inside the handlers, so an edited page is served at the next request.
  service.http().Route("*", kChatPagePath, [](const Request&) {
    return Response::Html(test_support::ReadFile(test_support::SourcePath("tests/service/classroom/pages/chat.html")));
  });
  service.http().Route("*", kChatReportPath, [](const Request&) { return Response::Status(204); });
  service.http().Route("*", kLivePlayerPath, [](const Request&) {
    return Response::Html(
        test_support::ReadFile(test_support::SourcePath("tests/service/classroom/pages/live_player.html")));
  });
  // The route is bound to `this`, so this object must outlive its use.
  service.http().Route("*", kCourseDetailPath, std::bind_front(&ClassRoom::AnswerCourseDetail, this));
}

// {"retcode": 0, "result": {"course_id", "aid", "term_bit_flag", "basic_info": {...}}} to a member of the term's
// class; a stranger gets a business error.
Response ClassRoom::AnswerCourseDetail(const Request& request) {
  constexpr int kNoRight = 10004;
  const Account* user = service_.Use<Logins>().Identify(request);
  // A missing or non-numeric id parses as 0 and is then looked up like any other.
  const auto term_id = static_cast<uint32_t>(std::strtoul(request.Parameter("term_id").c_str(), nullptr, 10));
  const Course* course = service_.directory().FindCourse(term_id);
  Json::Value reply;
  // Must precede the membership test, which dereferences `user`.
  if (!user) return Response::Status(403);
  if (!course || !IsMember(*course, user->uin)) {
    reply["retcode"] = kNoRight;
    reply["msg"] = "not a member of this class";
    return Response::Json(reply);
  }
  // For a term without an entry this inserts one with the default values, such as aid 1.
  const CourseDetail& detail = details[term_id];
  Json::Value& result = reply["result"];
  result["course_id"] = course->course_id;
  result["aid"] = detail.aid;
  result["term_bit_flag"] = detail.term_bit_flag;
  result["industry1"] = detail.industries[0];
  result["industry2"] = detail.industries[1];
  result["industry3"] = detail.industries[2];
  Json::Value& basic = result["basic_info"];
  basic["name"] = course->name;
  basic["payid"] = detail.payid;
  basic["copyright"] = detail.copyright;
  basic["watermark_settings"] = detail.watermark_settings;
  reply["retcode"] = 0;
  return Response::Json(reply);
}

// The class is begun by its teacher's "0x3ab", which `Classes` keeps; its teacher is the course's.
const ClassRoom::ClassData& ClassRoom::Refresh(uint32_t term_id) {
  const Course* course = service_.directory().FindCourse(term_id);
  const bool begun = classes_.states[term_id].begun;
  ClassData& data = class_data_[term_id];
  // Version 0 marks data that was never filled, so the first call always fills it and gives
  // version 1. After that the values change only when `begun` flips: a class first seen before its
  // start has version 1 with zeros, its start gives 2 with teacher and time, and its end gives 3
  // with zeros again.
  if (data.version == 0 || data.begun != begun) {
    ++data.version;
    data.begun = begun;
    data.teacher = begun && course ? course->teacher : 0;
    const uint64_t began = classes_.states[term_id].begin_time;
    // Uses the recorded start if there is one, otherwise the current time. That time is then kept,
    // so later heartbeats report the same start.
    data.begin_time = begun ? (began != 0 ? began : NowSeconds()) : 0;
  }
  return data;
}

void ClassRoom::HandleHeartbeat(Commands& commands) {
  commands.HandleMessage<heartbeat::LiveHeartbeatReq>("LiveHeartbeat", [this](uint64_t uin, const auto& request) {
    const Course* course = service_.directory().FindCourse(request.term_id());
    if (!course || !IsMember(*course, uin)) return Reply{codec::QAPP_EC_NO_RIGHT, "not a member of this class"};
    constexpr int kLeave = 2;
    // Any option except leaving marks the user present. This comes before the count is taken, so
    // the reply includes the sender: the first to arrive reads a "ucnt" of 1.
    classes_.SetPresence(course->term_id, uin, request.user_opt() != kLeave);
    const std::set<uint64_t>& present = classes_.states[course->term_id].present;

    const ClassData& data = Refresh(course->term_id);
    heartbeat::LiveHeartbeatRsp reply;
    reply.mutable_header()->set_code(0);
    heartbeat::BusinessInfo& info = *reply.mutable_room_state()->add_business_infos();
    info.set_business_name("classinfo");
    info.set_data_version(data.version);
    AddValue(info, "teauin", std::to_string(data.teacher));
    AddValue(info, "status", data.begun ? "1" : "0");
    AddValue(info, "begintime", std::to_string(data.begin_time));
    heartbeat::BusinessInfo& users = *reply.mutable_room_state()->add_business_infos();
    users.set_business_name("userlist");
    // The head count doubles as the version, so it changes exactly when "ucnt" does.
    users.set_data_version(static_cast<int64_t>(present.size()));
    AddValue(users, "ucnt", std::to_string(present.size()));
    return Reply::Of(reply);
  });
}

// A member's message goes to the members who are present, the sender excepted: its page shows it already.
void ClassRoom::HandleChat(Commands& commands) {
  commands.HandleMessage<chat::ReqBody>("0x3a4", [this](uint64_t uin, const chat::ReqBody& request) {
    const uint32_t term_id = request.msg_routing_head().msg_zuz().uint32_room_id();
    const Course* course = service_.directory().FindCourse(term_id);
    chat::RspBody reply;
    // Refusals in this handler are put in the chat reply's own result field, unlike the
    // heartbeat's, which is an error of the command itself.
    if (!course || !IsMember(*course, uin) || !request.has_msg_body()) {
      reply.set_uint32_result(codec::QAPP_EC_NO_RIGHT);
      reply.set_str_errmsg("not a member of this class");
      return Reply::Of(reply);
    }
    // An empty text means that the user may chat. A refusal has the same code as for a stranger
    // and differs in its message.
    if (const std::string refusal = service_.Use<Permissions>().ChatRefusal(term_id, uin); !refusal.empty()) {
      reply.set_uint32_result(codec::QAPP_EC_NO_RIGHT);
      reply.set_str_errmsg(refusal);
      return Reply::Of(reply);
    }
    const uint64_t now = NowSeconds();
    // Stored before the push is built, because the sequence number below is the size of this list.
    // Numbers therefore start at 1 and run across all terms: after message 1 in one term, the
    // first in another term gets 2.
    messages.push_back({term_id, uin, TextOf(request.msg_body())});

    chat_push::MsgBody push;
    chat_push::MsgEntry& entry = *push.add_rpt_msg_entry();
    chat_push::MsgHead& head = *entry.mutable_msg_msg_head();
    head.set_uint64_from_uin(uin);
    head.set_uint32_msg_type(kChatMessageType);
    head.set_uint32_room_id(term_id);
    head.set_uint32_course_id(course->course_id);
    head.set_uint32_msg_seq(static_cast<uint32_t>(messages.size()));
    head.set_uint32_msg_time(static_cast<uint32_t>(now));
    // 1 marks the teacher, 0 a student.
    head.set_uint32_role(course->teacher == uin ? 1 : 0);
    *entry.mutable_msg_content_head() = request.msg_content_head();
    *entry.mutable_msg_body() = request.msg_body();
    // Serialised once, as all receivers get the same bytes.
    const std::string body = push.SerializeAsString();
    for (uint64_t member : classes_.states[term_id].present) {
      if (member != uin) commands_.Send(member, {.command = "0x52", .body = body});
    }
    reply.set_uint32_result(0);
    // The sender gets the same time that the push carries, so both sides agree on it.
    reply.set_uint32_send_time(static_cast<uint32_t>(now));
    return Reply::Of(reply);
  });
}

}  // namespace service
