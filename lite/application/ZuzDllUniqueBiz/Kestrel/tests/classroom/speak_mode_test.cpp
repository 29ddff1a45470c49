/*
 * Checks how the speak-mode controller comes by its mode: from pushes, from a fetched reply or,
 * with hands-up V2 on, from the room's hands-up state. One configuration pair chooses between the
 * setups. The fixture records each announced mode, so that tests can compare the current mode and
 * the number of announcements.
 */
#include "lite/application/Brisa/interfaces/speak_mode.h"
#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/application/eduproto/proto/Cmd0x3aa.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x58.pb.h"

namespace {

using service::Directory;
using test_support::WaitFor;
using Speak = ISpeakModeCoreController;

// The switch part is filled in whatever the sub-command, so a push with sub-command 2 differs from
// a valid one in that number alone.
std::string ModePush(uint32_t type, uint32_t videoRoom = 0, uint32_t subCommand = 1) {
  quillon::im::s2c::msgtype0x210::submsgtype0x58::MsgBody push;
  push.set_uint32_sub_cmd(subCommand);
  push.mutable_msg_subcmd0x1_speak_mode_switch()->set_uint32_type(type);
  push.mutable_msg_subcmd0x1_speak_mode_switch()->set_uint32_video_room_id(videoRoom);
  return push.SerializeAsString();
}

class SpeakModeTest : public KestrelTest {
 protected:
  explicit SpeakModeTest(bool handsUpV2 = false) {
    // Hands-up V2 is on unless the pair disables it. The pairs are set before the classroom opens
    // and the controller is created, so both start with them.
    SetCommonPairs(handsUpV2 ? R"({"net_request_check": "0"})"
                             : R"({"net_request_check": "0", "DisableHandsV2": "1"})");
    probe_ = OpenClassRoom();
    CreateController<VideoRoomDouble, IVideoRoomCoreController>(probe_->GetZuzContext());
    speak_ = dynamic_cast<Speak*>(Zuz::Core::AddCoreController(probe_->GetZuzContext(), "ISpeakModeCoreController"));
    if (!speak_) throw std::runtime_error("no speak-mode controller");
    probe_->Listen<Speak::Evt_SpeakModeChange>(
        [this](const Speak::Evt_SpeakModeChange& event) { announced_.push_back(event.speakMode); });
  }

  // The store sequence orders the pushes: one with a lower number than the last accepted is stale.
  void Push(const std::string& body, uint64_t storeSequence) {
    commands_.Send(Directory::kTeacher, {.command = "0x58", .body = body, .store_sequence = storeSequence});
    Settle();
  }

  CCoreClassControllerBase* probe_ = nullptr;
  Speak* speak_ = nullptr;
  std::vector<Speak::ZuzSpeakMode> announced_;
};

// Pushes as the service encodes them: stale, of another sub-command, of no known mode.
TEST_F(SpeakModeTest, PushesSetTheModeUnlessStaleOrUnknown) {
  // The rows run in order on one controller, and the event count is a running total. Sequence 9
  // after 10 changes nothing, so the count stays at 1. Type 2 does count: it sets the invalid mode
  // and announces it, which takes the total from 2 to 3.
  const struct {
    const char* what;
    std::string body;
    uint64_t storeSequence;
    Speak::ZuzSpeakMode mode;
    size_t events;
  } kCases[] = {
      {"raise hands", ModePush(5), 10, Speak::SpeakMode_RaiseHands, 1},
      {"older", ModePush(1), 9, Speak::SpeakMode_RaiseHands, 1},
      {"video", ModePush(6), 11, Speak::SpeakMode_VideoRaiseHands, 2},
      {"another sub-command", ModePush(1, 0, 2), 12, Speak::SpeakMode_VideoRaiseHands, 2},
      {"value of a D12 class", ModePush(2), 13, Speak::SpeakMode_Invalid, 3},
      {"free", ModePush(1), 14, Speak::SpeakMode_Free, 4},
  };
  for (const auto& [what, body, storeSequence, mode, events] : kCases) {
    Push(body, storeSequence);
    EXPECT_EQ(speak_->GetSpeakMode(), mode) << what;
    EXPECT_EQ(announced_.size(), events) << what;
  }
}

TEST_F(SpeakModeTest, AnInvalidModeIsNotSentAndAFetchTakesTheServersMode) {
  speak_->SetSpeakMode(Speak::SpeakMode_Invalid);
  Settle();
  EXPECT_TRUE(commands_.Calls("0x3aa").empty());

  quillon::im::cs::cmd0x3aa::RspBody reply;
  // Sub-command 2 is the fetch and 1 the switch; mode 3 in the reply becomes the
  // teacher-or-manager mode.
  reply.set_uint32_sub_cmd(2);
  reply.mutable_msg_subcmd0x2_rsp_get_current_speak_mode()->set_uint32_mode(3);
  commands_.Script("0x3aa", service::Reply::Of(reply));
  speak_->FetchSpeakMode();
  ASSERT_TRUE(WaitFor([&] { return !announced_.empty(); }));
  EXPECT_EQ(speak_->GetSpeakMode(), Speak::SpeakMode_TeacherOrMgrSpeak);

  speak_->SetSpeakMode(Speak::SpeakMode_RaiseHands);
  // The fetch was the first call and this switch is the second; the invalid mode added none.
  ASSERT_TRUE(WaitFor([&] { return commands_.Calls("0x3aa").size() == 2; }));
  quillon::im::cs::cmd0x3aa::ReqBody request;
  ASSERT_TRUE(request.ParseFromString(commands_.Calls("0x3aa").back().body));
  EXPECT_EQ(request.msg_subcmd0x1_req_switchmode().uint32_mode(), 5u);
  // Sending a switch does not move the local mode, which is still the fetched one.
  EXPECT_EQ(speak_->GetSpeakMode(), Speak::SpeakMode_TeacherOrMgrSpeak);
}

class SpeakModeWithHandsUpTest : public SpeakModeTest {
 protected:
  SpeakModeWithHandsUpTest() : SpeakModeTest(true) {}
};

TEST_F(SpeakModeWithHandsUpTest, FollowsTheRoomsHandsUpState) {
  // With hands-up V2 a fetch sends no command, as the mode comes from the room event.
  speak_->FetchSpeakMode();
  Settle();
  EXPECT_TRUE(commands_.Calls("0x3aa").empty());
  IHandsUpV2CoreController::Evt_RoomHandsStateChange on;
  on.roomState = zuz_handup::HS_HANDUPING;
  // Hands-up with the camera option gives the video mode; a disabled room falls back to the
  // teacher-or-manager mode.
  on.cameraOpenOpt = true;
  probe_->FireEvent(on);
  EXPECT_EQ(speak_->GetSpeakMode(), Speak::SpeakMode_VideoRaiseHands);
  IHandsUpV2CoreController::Evt_RoomHandsStateChange off;
  off.roomState = zuz_handup::HS_DISABLE;
  probe_->FireEvent(off);
  EXPECT_EQ(speak_->GetSpeakMode(), Speak::SpeakMode_TeacherOrMgrSpeak);
}

}  // namespace
