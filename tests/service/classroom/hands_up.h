#pragma once

#include <map>

#include "lite/application/eduproto/proto/handupv2_handup_def.pb.h"
#include "tests/service/local_service.h"
#include "tests/service/messaging/commands.h"

namespace service {

class Classes;

// The hands-up service of a class as a state machine: the teacher opens hands-up and invites, agrees to and sends
// off students; a student raises and lowers the hand, accepts or refuses the stage and reports devices. Every change
// is pushed as "0x210_0x32c8" to the members present, with the changed user's own control information to that user.
// Students are named to students by the MD5 text of their uin.
class HandsUp {
 public:
  // The teacher's roll-call page, on every host.
  static constexpr char kRollCallPagePath[] = "/teacher-client/rollCall.html";

  struct User {
    zuz_handup::User_Handup_State state = zuz_handup::UHS_UNOPT;
    zuz_handup::Dev_Opt mic_opt = zuz_handup::DEVOpt_CLOSE;
    zuz_handup::Dev_Opt camera_opt = zuz_handup::DEVOpt_CLOSE;
    zuz_handup::Dev_State mic_state = zuz_handup::DEV_STATE_UNKONW;
    zuz_handup::Dev_State camera_state = zuz_handup::DEV_STATE_UNKONW;
    std::string nick_name;
  };
  struct Room {
    zuz_handup::Room_Handup_State state = zuz_handup::HS_DISABLE;
    zuz_handup::HandupExt_Opt opt;
    std::map<uint64_t, User> users;
  };

  explicit HandsUp(LocalService& service);

  static std::string Md5Of(uint64_t uin);

  // By term id. Use them under the service's lock.
  std::map<uint32_t, Room> rooms;
  int64_t version = 0;  // Moves with every change; the time of lists and pushes.

 private:
  zuz_handup::UserHandupInfo EntryOf(uint64_t uin, const User& user) const;
  zuz_handup::UserCtlInfo ControlOf(const User& user) const;
  zuz_handup::RoomCfg ConfigOf(const Room& room) const;
  // Pushes the room's configuration and the changed users to everybody present, and each changed user's control.
  void Publish(uint32_t term_id, const std::vector<uint64_t>& changed, bool room_changed);

  Reply TeacherOperation(uint64_t uin, const std::string& body);
  Response RollCallPage(const Request& request) const;
  Reply StudentOperation(uint64_t uin, const std::string& body);

  LocalService& service_;
  Classes& classes_;
  Commands& commands_;
};

}  // namespace service
