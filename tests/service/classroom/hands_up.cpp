#include "tests/service/classroom/hands_up.h"

#include "lite/application/eduproto/proto/handupv2_handup_push.pb.h"
#include "lite/application/eduproto/proto/handupv2_handup_srv.pb.h"
#include "tests/service/core/text.h"
#include "tests/service/requests/classes.h"
#include "tests/support/home.h"

namespace service {
namespace {

using namespace zuz_handup;
namespace srv = nexo::PELT_ZUZ_MEDIA_SERVICE::go_zuz_handup_srv;

constexpr int kRefused = 1;
constexpr int kPollSeconds = 5;
constexpr int kHeartbeatSeconds = 5;

bool IsMember(const Course& course, uint64_t uin) {
  return course.teacher == uin || std::count(course.students.begin(), course.students.end(), uin) != 0;
}

template <class Answer>
Reply Refusal(const std::string& text) {
  Answer answer;
  answer.mutable_res_head()->set_code(kRefused);
  answer.mutable_res_head()->set_msg(text);
  return Reply::Of(answer);
}

template <class Answer>
Answer Accepted() {
  Answer answer;
  answer.mutable_res_head()->set_code(0);
  return answer;
}

}  // namespace

HandsUp::HandsUp(LocalService& service)
    : service_(service), classes_(service.Use<Classes>()), commands_(service.Use<Commands>()) {
  commands_.Handle("AdminUpdateRoomHandUpState",
                   [this](const Call& call) { return TeacherOperation(call.uin, call.body); });
  commands_.Handle("UserHandUpOpt", [this](const Call& call) { return StudentOperation(call.uin, call.body); });
  service.http().Route("*", kRollCallPagePath, [this](const Request& request) { return RollCallPage(request); });

  commands_.HandleMessage<srv::QueryRoomHandupCfgReq>("QueryRoomHandupCfg", [this](uint64_t uin, const auto& request) {
    const Course* course = service_.directory().FindCourse(static_cast<uint32_t>(request.req_head().roomid()));
    if (!course || course->teacher != uin) return Refusal<srv::QueryRoomHandupCfgRes>("not the teacher");
    auto answer = Accepted<srv::QueryRoomHandupCfgRes>();
    answer.set_subcmd(request.subcmd());
    answer.mutable_msg_subcmd01x_rsp_rollcall_cfg()->mutable_roomcall_cfg()->set_rollcall_show(RollCall_SHOW);
    return Reply::Of(answer);
  });

  commands_.HandleMessage<srv::AdminQueryUserHandupListReq>(
      "AdminQueryUserHandupList", [this](uint64_t uin, const auto& request) {
        const uint32_t term_id = static_cast<uint32_t>(request.req_head().roomid());
        const Course* course = service_.directory().FindCourse(term_id);
        if (!course || course->teacher != uin) return Refusal<srv::AdminQueryUserHandupListRes>("not the teacher");
        const Room& room = rooms[term_id];
        auto answer = Accepted<srv::AdminQueryUserHandupListRes>();
        *answer.mutable_room_cfg() = ConfigOf(room);
        int rows = 0;
        for (const auto& [user, state] : room.users) {
          if (state.state == UHS_UNOPT || rows++ >= request.page_row()) continue;
          *answer.add_handup_list() = EntryOf(user, state);
        }
        answer.set_qry_time(std::to_string(version));
        return Reply::Of(answer);
      });

  commands_.HandleMessage<srv::UserQueryHandupConfReq>(
      "UserQueryHandupConf", [this](uint64_t uin, const auto& request) {
        const uint32_t term_id = static_cast<uint32_t>(request.req_head().roomid());
        const Course* course = service_.directory().FindCourse(term_id);
        if (!course || !IsMember(*course, uin)) return Refusal<srv::UserQueryHandupConfRes>("not a member");
        Room& room = rooms[term_id];
        auto answer = Accepted<srv::UserQueryHandupConfRes>();
        answer.set_roomid(term_id);
        answer.set_refresh_second(kPollSeconds);
        answer.set_heartbeat_duration(kHeartbeatSeconds);
        *answer.mutable_room_cfg() = ConfigOf(room);
        *answer.mutable_user_ctlinfo() = ControlOf(room.users[uin]);
        for (const auto& [user, state] : room.users) {
          if (state.state != UHS_UNOPT) *answer.add_handup_list() = EntryOf(user, state);
        }
        answer.set_qry_time(std::to_string(version));
        return Reply::Of(answer);
      });
}

std::string HandsUp::Md5Of(uint64_t uin) { return Hex(Digest("MD5", std::to_string(uin))); }

UserHandupInfo HandsUp::EntryOf(uint64_t uin, const User& user) const {
  UserHandupInfo entry;
  entry.mutable_uid_info()->set_uid(uin);
  entry.mutable_uid_info()->set_uid_md5(Md5Of(uin));
  entry.set_version(version);
  entry.mutable_user_baseinfo()->set_nick_name(user.nick_name);
  entry.mutable_user_stateinfo()->set_user_handup_state(user.state);
  entry.mutable_user_stateinfo()->mutable_handupext_state()->set_mic_state(user.mic_state);
  entry.mutable_user_stateinfo()->mutable_handupext_state()->set_camera_state(user.camera_state);
  return entry;
}

UserCtlInfo HandsUp::ControlOf(const User& user) const {
  UserCtlInfo control;
  control.set_user_nexthandup_state(user.state);
  control.mutable_handupext_opt()->set_mic_opt(user.mic_opt);
  control.mutable_handupext_opt()->set_camera_opt(user.camera_opt);
  return control;
}

RoomCfg HandsUp::ConfigOf(const Room& room) const {
  RoomCfg config;
  config.set_cksum(std::to_string(version));
  config.mutable_handup_conf_info()->set_room_handup_state(room.state);
  *config.mutable_handup_conf_info()->mutable_handupext_opt() = room.opt;
  return config;
}

// The teacher hears of users in sub-message 2, by uin; students in sub-message 4, where they find each other by MD5.
void HandsUp::Publish(uint32_t term_id, const std::vector<uint64_t>& changed, bool room_changed) {
  ++version;
  Room& room = rooms[term_id];
  const Course* course = service_.directory().FindCourse(term_id);
  ZuzRoomHandupPushMsgBody push;
  push.set_push_time(std::to_string(version));
  if (room_changed) {
    push.mutable_subcmd0x1_room_state()->set_roomid(term_id);
    *push.mutable_subcmd0x1_room_state()->mutable_room_cfg() = ConfigOf(room);
  }
  for (uint64_t member : classes_.states[term_id].present) {
    ZuzRoomHandupPushMsgBody own = push;
    const bool teacher = course && course->teacher == member;
    for (uint64_t uin : changed) {
      const auto add = [&](auto& users) {
        users.set_roomid(term_id);
        *users.add_uinfo() = EntryOf(uin, room.users[uin]);
      };
      teacher ? add(*own.mutable_subcmd0x2_user_handupinfo()) : add(*own.mutable_subcmd0x4_user_info_change());
    }
    if (std::count(changed.begin(), changed.end(), member) != 0) {
      own.mutable_subcmd0x3_user_ctlinfo()->set_roomid(term_id);
      *own.mutable_subcmd0x3_user_ctlinfo()->mutable_user_ctlinfo() = ControlOf(room.users[member]);
    }
    if (own.ByteSizeLong() > push.ByteSizeLong() || room_changed)
      commands_.Send(member, {.command = "0x32c8", .body = own.SerializeAsString()});
  }
}

Reply HandsUp::TeacherOperation(uint64_t uin, const std::string& body) {
  srv::AdminUpdateRoomHandUpStateReq request;
  if (!request.ParseFromString(body)) return {codec::QAPP_EC_PARAMS_INVALID, "malformed body"};
  const uint32_t term_id = static_cast<uint32_t>(request.req_head().roomid());
  const Course* course = service_.directory().FindCourse(term_id);
  if (!course || course->teacher != uin) return Refusal<srv::AdminUpdateRoomHandUpStateRes>("not the teacher");
  const srv::SubCmd0x1HandUpOptInfo& info = request.msg_subcmd0x1_handup_opt_info();
  Room& room = rooms[term_id];

  std::vector<uint64_t> targets;
  for (const UidInfo& id : info.uid_info()) targets.push_back(id.uid());
  if (info.all_stu()) {
    for (uint64_t student : course->students) targets.push_back(student);
  }
  std::vector<uint64_t> changed;
  bool room_changed = false;
  const auto change = [&](uint64_t student, auto&& edit) {
    if (std::count(course->students.begin(), course->students.end(), student) == 0) return;
    User& user = room.users[student];
    const User before = user;
    edit(user);
    if (user.state != before.state || user.mic_opt != before.mic_opt || user.camera_opt != before.camera_opt)
      changed.push_back(student);
  };
  const auto stage = [&](User& user) {
    user.state = UHS_WAITING;
    user.mic_opt = info.handupext_opt().mic_opt();
    user.camera_opt = info.handupext_opt().camera_opt();
  };
  switch (info.handup_opt()) {
    case HO_TEA_RAISE_HAND:
    case HO_TEA_RAISE_FREE_HAND:
      room.state = info.handup_opt() == HO_TEA_RAISE_HAND ? HS_HANDUPING : HS_FREE_HANDUPING;
      room.opt = info.handupext_opt();
      room_changed = true;
      break;
    case HO_TEA_CANCEL_HAND:
      room.state = HS_DISABLE;
      room_changed = true;
      for (auto& [student, user] : room.users) {
        change(student, [](User& user) {
          if (user.state == UHS_APPLYING) user.state = UHS_UNOPT;
        });
      }
      break;
    case HO_TEA_INVITE_HAND:
      for (uint64_t student : targets) {
        change(student, [&](User& user) {
          if (user.state != UHS_SPEAKING) stage(user);
        });
      }
      break;
    case HO_TEA_AGREE_HAND:
      for (uint64_t student : targets) {
        change(student, [&](User& user) {
          if (user.state == UHS_APPLYING) stage(user);
        });
      }
      break;
    case HO_TEA_DOWN_HAND:
      for (uint64_t student : targets) {
        change(student, [](User& user) {
          user.state = user.state == UHS_SPEAKING ? UHS_DOWNING : UHS_UNOPT;
          user.mic_opt = user.camera_opt = DEVOpt_CLOSE;
        });
      }
      break;
    case HO_TEA_MOD_DEVSTATE:
      for (uint64_t student : targets) {
        change(student, [&](User& user) {
          if (user.state != UHS_SPEAKING) return;
          if (info.handupext_opt().mic_opt() != DEVOpt_UNKOWN) user.mic_opt = info.handupext_opt().mic_opt();
          if (info.handupext_opt().camera_opt() != DEVOpt_UNKOWN) user.camera_opt = info.handupext_opt().camera_opt();
        });
      }
      break;
    default:
      return Refusal<srv::AdminUpdateRoomHandUpStateRes>("not a teacher's operation");
  }
  Publish(term_id, changed, room_changed);
  return Reply::Of(Accepted<srv::AdminUpdateRoomHandUpStateRes>());
}

Reply HandsUp::StudentOperation(uint64_t uin, const std::string& body) {
  srv::UserHandUpOptReq request;
  if (!request.ParseFromString(body)) return {codec::QAPP_EC_PARAMS_INVALID, "malformed body"};
  const uint32_t term_id = static_cast<uint32_t>(request.req_head().roomid());
  const Course* course = service_.directory().FindCourse(term_id);
  const UserHandupOpt& operation = request.handup_opt();
  // A user speaks for itself only.
  if (!course || !IsMember(*course, uin) || operation.uid_info().uid() != uin)
    return Refusal<srv::UserHandUpOptRes>("not a member");
  Room& room = rooms[term_id];
  User& user = room.users[uin];
  const User before = user;
  user.nick_name = operation.nick_name();
  const Dev_State mic = operation.handupext_state().mic_state();
  const Dev_State camera = operation.handupext_state().camera_state();

  switch (operation.handup_opt()) {
    case HO_STU_APPLY_HAND:
      if (room.state != HS_HANDUPING && room.state != HS_FREE_HANDUPING)
        return Refusal<srv::UserHandUpOptRes>("举手未开启");
      if (user.state == UHS_UNOPT || user.state == UHS_REFUSED) user.state = UHS_APPLYING;
      break;
    case HO_STU_RECALL_HAND:
    case HO_STU_STOP_SPEAK:
      user.state = UHS_UNOPT;
      user.mic_opt = user.camera_opt = DEVOpt_CLOSE;
      break;
    case HO_STU_START_SPEAK:
      if (user.state != UHS_WAITING) return Refusal<srv::UserHandUpOptRes>("没有上台邀请");
      user.state = UHS_SPEAKING;
      break;
    case HO_STU_REFUSED_SPEAK:
      if (user.state == UHS_WAITING) user.state = UHS_REFUSED;
      user.mic_opt = user.camera_opt = DEVOpt_CLOSE;
      break;
    case HO_STU_REFFRESH_DEVSTATE:
      // A student on stage who closes an open microphone mutes for a while: the order follows, so that the client
      // does not open it again, and the teacher may ask to open it.
      if (user.state == UHS_SPEAKING && before.mic_state == DEV_OPEN && mic == DEV_CLOSE) user.mic_opt = DEVOpt_CLOSE;
      break;
    case HO_STU_HEARTBEAT_REPORT:
    case HO_STU_CHECK_HAND:
      break;
    default:
      return Refusal<srv::UserHandUpOptRes>("not a student's operation");
  }
  if (mic != DEV_STATE_UNKONW) user.mic_state = mic;
  if (camera != DEV_STATE_UNKONW) user.camera_state = camera;
  if (user.state == UHS_UNOPT || user.state == UHS_REFUSED) user.mic_state = user.camera_state = DEV_CLOSE;

  auto answer = Accepted<srv::UserHandUpOptRes>();
  *answer.mutable_user_ctlinfo() = ControlOf(user);
  const bool changed = user.state != before.state || user.mic_state != before.mic_state ||
                       user.camera_state != before.camera_state || user.mic_opt != before.mic_opt;
  if (changed) Publish(term_id, {uin}, false);
  return Reply::Of(answer);
}

// The page carries the class's students, whom the teacher's client has no list of yet.
Response HandsUp::RollCallPage(const Request& request) const {
  const Course* course = service_.directory().FindCourse(
      static_cast<uint32_t>(std::strtoul(request.Parameter("term_id").c_str(), nullptr, 10)));
  if (!course) return Response::Status(404, "no such class");
  Json::Value roster(Json::arrayValue);
  for (uint64_t uin : course->students) {
    Json::Value student;
    student["uin"] = std::to_string(uin);
    const Account* account = service_.directory().FindAccount(uin);
    student["name"] = account ? account->nickname : std::to_string(uin);
    roster.append(student);
  }
  std::string page = test_support::ReadFile(test_support::SourcePath("tests/service/classroom/pages/roll_call.html"));
  // "</" could end the script early; JSON lets it be written "<\/".
  std::string data = JsonText(roster);
  for (size_t at = data.find("</"); at != std::string::npos; at = data.find("</", at + 3)) data.insert(at + 1, "\\");
  const std::string script = "<script type=\"application/json\" id=\"roster\">" + data + "</script>\n<script>\n//";
  page.replace(page.find("<script>\n//"), 11, script);
  return Response::Html(std::move(page));
}

}  // namespace service
