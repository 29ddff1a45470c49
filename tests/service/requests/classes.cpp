#include "tests/service/requests/classes.h"

#include <chrono>

#include "lite/application/eduproto/proto/Cmd0x3a0.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3ab.pb.h"
#include "lite/application/eduproto/proto/Cmd0x40f.pb.h"
#include "lite/application/eduproto/proto/Cmd0x410.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x59.pb.h"
#include "lite/application/eduproto/proto/nimbo_proxy_svr.pb.h"
#include "lite/application/eduproto/proto/zuz_classroom_heartbeat.pb.h"
#include "lite/application/eduproto/proto/zuz_live_gateway.pb.h"
#include "lite/application/eduproto/proto/zuz_wavo_auth.pb.h"
#include "tests/service/core/text.h"
#include "tests/service/rooms/signal_server.h"

namespace service {
namespace {

namespace cs = quillon::im::cs;
namespace auth = nexo::zuz_auth;
namespace gateway = nexo::media::go_zuz_live_gateway;
namespace nimbo = quillon::zuz::nimbo;
namespace heartbeat = zuz_classroom_heartbeat;
namespace state = quillon::im::s2c::msgtype0x210::submsgtype0x59;

enum TeachingSubCommand { kBegin = 1, kEnd = 2, kClassStatus = 4, kCheckRight = 5 };
constexpr uint32_t kRealTimeSdk = 2;
constexpr int kWatchThroughSdk = 6;
constexpr uint64_t kTokenLifeSeconds = 3600;

uint64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Reply Refusal() { return {codec::QAPP_EC_NO_RIGHT, "not a member of this class"}; }

void FillToken(auto* token) {
  token->set_auth_token(RandomHex(16));
  token->set_token_ttl(kTokenLifeSeconds);
}

void FillSignature(auto* sign, const std::string& signature) {
  sign->set_sdk_type(kRealTimeSdk);
  sign->set_sdk_appid(Classes::kSdkAppId);
  sign->set_sign(signature);
}

template <class Answer>
Reply TeachingReply(uint32_t sub_command, bool is_teacher) {
  Answer reply;
  reply.set_uint32_sub_cmd(sub_command);
  if (sub_command == kCheckRight) reply.mutable_msg_subcmd0x5_rsp_check_role_class_right()->set_uint32_have(is_teacher);
  reply.set_int32_result(is_teacher || sub_command == kCheckRight ? 0 : codec::QAPP_EC_NO_RIGHT);
  return Reply::Of(reply);
}

// Only the sub-message of the request's sub-command is set, and the others read as 0 or empty.
uint32_t TermOf(const cs::cmd0x40f::ReqBody& request) {
  return std::max({request.msg_subcmd0x1_req_attendclass().uint32_term_id(),
                   request.msg_subcmd0x2_req_classover().uint32_term_id(),
                   request.msg_subcmd0x3_req_teacherheartbeat().uint32_term_id(),
                   request.msg_subcmd0x4_req_classstatus().uint32_term_id(),
                   request.msg_subcmd0x5_req_check_role_class_right().uint32_term_id()});
}

uint32_t TermOf(const cs::cmd0x3ab::ReqBody& request) {
  if (request.uint32_sub_cmd() == kCheckRight)
    return request.msg_subcmd0x5_req_check_role_class_right().uint32_course_id();
  const std::string text = std::max({request.msg_subcmd0x1_req_attendclass().str_course_abs_id(),
                                     request.msg_subcmd0x2_req_classover().str_course_abs_id(),
                                     request.msg_subcmd0x3_req_teacherheartbeat().str_course_abs_id(),
                                     request.msg_subcmd0x4_req_classstatus().str_course_abs_id()});
  return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

}  // namespace

Classes::Classes(LocalService& service) : service_(service) {
  auto& commands = service.Use<Commands>();
  HandleAuthorisation(commands);
  HandleTeaching(commands);
  HandlePresence(commands);
}

std::string Classes::SignatureOf(uint64_t uin) const { return rooms::SignalServer::SignatureFor(std::to_string(uin)); }

const Course* Classes::CourseOf(uint64_t uin, uint64_t term_id) const {
  const Course* course = service_.directory().FindCourse(static_cast<uint32_t>(term_id));
  return course && (course->teacher == uin || std::count(course->students.begin(), course->students.end(), uin) != 0)
             ? course
             : nullptr;
}

bool Classes::Teach(uint64_t uin, uint32_t term_id, uint32_t sub_command) {
  const Course* course = CourseOf(uin, term_id);
  if (!course || course->teacher != uin) return false;
  if (sub_command == kBegin || sub_command == kEnd) {
    State& state = states[term_id];
    state.begun = sub_command == kBegin;
    state.begin_time = state.begun ? NowSeconds() : 0;
  }
  return true;
}

void Classes::PushClassState(Commands& commands, uint64_t teacher, uint32_t term_id) {
  const State& class_state = states[term_id];
  const std::string course = std::to_string(term_id);
  state::MsgBody push;
  if (class_state.begun) {
    push.set_uint32_subcmd(kBegin);
    auto& begun = *push.mutable_msg_subcmd0x1_push_attendclass();
    begun.set_uint64_uin(teacher);
    begun.set_str_course_abs_id(course);
    begun.set_uint32_class_time(static_cast<uint32_t>(class_state.begin_time));
  } else {
    push.set_uint32_subcmd(kEnd);
    auto& over = *push.mutable_msg_subcmd0x2_push_classover();
    over.set_uint64_uin(teacher);
    over.set_str_course_abs_id(course);
  }
  std::set<uint64_t> members = class_state.present;
  members.insert(teacher);
  const std::string body = push.SerializeAsString();
  for (uint64_t member : members)
    commands.Send(member, {.command = "0x59", .body = body, .store_sequence = commands.NextStoreSequence()});
}

bool Classes::SetPresent(uint64_t uin, uint64_t term_id, bool present) {
  const Course* course = CourseOf(uin, term_id);
  if (!course) return false;
  SetPresence(course->term_id, uin, present);
  return true;
}

void Classes::SetPresence(uint32_t term_id, uint64_t uin, bool present) {
  std::set<uint64_t>& members = states[term_id].present;
  const bool changed = present ? members.insert(uin).second : members.erase(uin) != 0;
  if (!changed) return;
  for (const PresenceObserver& observer : observers_) observer(term_id, uin, present);
}

void Classes::HandleAuthorisation(Commands& commands) {
  commands.HandleMessage<auth::EnterRoomAuthReq>("EnterRoomAuth", [this](uint64_t uin, const auto& request) {
    const Course* course = CourseOf(uin, request.term_id());
    if (!course) return Refusal();
    auth::EnterRoomAuthRsp reply;
    FillSignature(reply.mutable_user_sign(), SignatureOf(uin));
    reply.mutable_user_sign()->set_privilege_map(request.privilege_map());
    reply.mutable_live_info()->mutable_room_info()->set_room_id(course->term_id);
    reply.mutable_live_info()->mutable_tea_info()->set_uin(course->teacher);
    reply.mutable_live_info()->mutable_tea_info()->set_tiny_id(course->teacher);
    reply.mutable_course_info()->set_course_id(course->course_id);
    reply.mutable_course_info()->set_course_name(course->name);
    FillToken(reply.mutable_live_auth_token());
    return Reply::Of(reply);
  });

  commands.HandleMessage<gateway::GetClientLiveDetailsReq>(
      "GetClientLiveDetails", [this](uint64_t uin, const auto& request) {
        const Course* course = CourseOf(uin, request.tid());
        if (!course) return Refusal();
        gateway::GetClientLiveDetailsRsp reply;
        FillSignature(reply.mutable_user_sig(), SignatureOf(uin));
        reply.mutable_user_sig()->set_private_map(request.private_map());
        reply.mutable_class_status()->set_class_on(states[course->term_id].begun);
        reply.mutable_class_status()->set_room_uin(course->teacher);
        reply.mutable_qos_ctrl()->set_stream_proto(kWatchThroughSdk);
        reply.mutable_room_info()->set_room_id(course->term_id);
        FillToken(reply.mutable_live_auth_token());
        return Reply::Of(reply);
      });

  commands.HandleMessage<nimbo::NimboGetVorlPrivilegeReq>(
      "NimboProxy.NimboGetVorlPrivilegeHandler", [this](uint64_t uin, const auto& request) {
        const Course* course = CourseOf(uin, request.uint32_term_id());
        if (!course) return Refusal();
        nimbo::NimboGetVorlPrivilegeRsp reply;
        reply.set_bytes_user_sig(SignatureOf(uin));
        reply.set_uint32_room_id(course->term_id);
        reply.set_uint64_uin(course->teacher);
        reply.set_uint64_tiny_id(course->teacher);
        return Reply::Of(reply);
      });

  commands.HandleMessage<auth::GetLiveAuthTokenReq>("GetLiveAuthToken", [this](uint64_t uin, const auto& request) {
    auth::GetLiveAuthTokenRsp reply;
    FillToken(reply.mutable_live_auth_token());
    return CourseOf(uin, request.term_id()) ? Reply::Of(reply) : Refusal();
  });
}

void Classes::HandleTeaching(Commands& commands) {
  commands.HandleMessage<cs::cmd0x40f::ReqBody>("0x40f", [this](uint64_t uin, const auto& request) {
    return TeachingReply<cs::cmd0x40f::RspBody>(request.uint32_sub_cmd(),
                                                Teach(uin, TermOf(request), request.uint32_sub_cmd()));
  });
  commands.HandleMessage<cs::cmd0x3ab::ReqBody>("0x3ab", [this, &commands](uint64_t uin, const auto& request) {
    const uint32_t term_id = TermOf(request);
    const uint32_t sub_command = request.uint32_sub_cmd();
    const bool teaches = Teach(uin, term_id, sub_command);
    if (teaches && sub_command == kClassStatus)
      states[term_id].status = request.msg_subcmd0x4_req_classstatus().uint32_status();
    if (teaches && (sub_command == kBegin || sub_command == kEnd)) PushClassState(commands, uin, term_id);
    return TeachingReply<cs::cmd0x3ab::RspBody>(request.uint32_sub_cmd(), teaches);
  });
  commands.HandleMessage<heartbeat::GetLiveRoomInfoReq>("GetLiveRoomInfo", [this](uint64_t uin, const auto& request) {
    heartbeat::GetLiveRoomInfoRsp reply;
    reply.mutable_header()->set_code(0);
    return CourseOf(uin, request.term_id()) ? Reply::Of(reply) : Refusal();
  });
}

void Classes::HandlePresence(Commands& commands) {
  commands.HandleMessage<cs::cmd0x410::ReqBody>("EnterExitHeartbeat", [this](uint64_t uin, const auto& request) {
    const uint32_t term_id = std::max({request.msg_subcmd0x1_req_heart_beat().uint32_termid(),
                                       request.msg_subcmd0x2_req_leave_room().uint32_termid(),
                                       request.msg_subcmd0x3_req_enter_room().uint32_termid()});
    cs::cmd0x410::RspBody reply;
    reply.set_uint32_sub_cmd(request.uint32_sub_cmd());
    return SetPresent(uin, term_id, !request.has_msg_subcmd0x2_req_leave_room()) ? Reply::Of(reply) : Refusal();
  });
  commands.HandleMessage<cs::cmd0x3a0::ReqBody>("0x3a0", [this](uint64_t uin, const auto& request) {
    const uint32_t term_id = std::max(request.msg_subcmd0xe_req_heart_beat().uint32_course_id(),
                                      request.msg_subcmd0xf_req_leave_room().uint32_course_id());
    cs::cmd0x3a0::RspBody reply;
    reply.set_uint32_sub_cmd(request.uint32_sub_cmd());
    return SetPresent(uin, term_id, request.has_msg_subcmd0xe_req_heart_beat()) ? Reply::Of(reply) : Refusal();
  });
  commands.HandleMessage<heartbeat::LiveHeartbeatReq>("LiveHeartbeat", [this](uint64_t uin, const auto& request) {
    heartbeat::LiveHeartbeatRsp reply;
    reply.mutable_header()->set_code(0);
    return SetPresent(uin, request.term_id(), true) ? Reply::Of(reply) : Refusal();
  });
}

}  // namespace service
