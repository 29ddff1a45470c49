/*
 * Tests the classroom heartbeat against a scripted service on a test clock: which beats go out,
 * when the next one is due, and what tokens, room state and kick-outs do. A process runs at one
 * heartbeat level taken from its environment, and Level2, Level1 and Level0 are aliases of one
 * fixture, so each suite needs a process started at its own level. Tests script an answer before
 * the step that uses it, then move the clock and wait for the service to see the call. The
 * fixture's listeners and callback collect what the controller reports.
 */
#include <cstdlib>

#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/classroom_heartbeat.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/application/eduproto/proto/Cmd0x3a0.pb.h"
#include "lite/application/eduproto/proto/zuz_classroom_heartbeat.pb.h"
#include "lite/application/eduproto/proto/zuz_wavo_auth.pb.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/task/test_clock.h"

namespace {

namespace heartbeat = zuz_classroom_heartbeat;
using namespace std::chrono_literals;
using service::Reply;
using test_support::WaitFor;
using Heartbeat = IClassRoomHeartbeatCoreController;

// The level that this process runs at; see CMakeLists.txt.
int LevelOfThisProcess() {
  // Without the variable the level is 2. Text that is no number becomes 0 through atoi, which is a
  // level of its own.
  const char* level = std::getenv("CLASSROOM_HEARTBEAT_LEVEL");
  return level ? std::atoi(level) : 2;
}

// A successful token answer with its lifetime in seconds, which also sets the time to the next
// refresh. Failures are scripted as a bare Reply with a code.
Reply TokenReply(const std::string& token, uint64_t ttl) {
  nexo::zuz_auth::GetLiveAuthTokenRsp reply;
  reply.mutable_live_auth_token()->set_auth_token(token);
  reply.mutable_live_auth_token()->set_token_ttl(ttl);
  return Reply::Of(reply);
}

// An empty latency leaves the field unset, which the controller treats differently from a value
// out of range. The message is returned unwrapped so that tests can add entries or a kick-out to
// it.
heartbeat::LiveHeartbeatRsp BeatAnswer(std::optional<uint32_t> nextLatency) {
  heartbeat::LiveHeartbeatRsp reply;
  reply.mutable_header()->set_code(0);
  if (nextLatency) reply.set_next_latency(*nextLatency);
  return reply;
}

// Adds one named block of room state. The entry belongs to the reply, so the returned pointer is
// good only as long as the reply lives.
heartbeat::BusinessInfo* AddEntry(heartbeat::LiveHeartbeatRsp& reply, const std::string& name,
                                  std::optional<int64_t> version,
                                  std::initializer_list<std::pair<const char*, const char*>> values) {
  heartbeat::BusinessInfo* entry = reply.mutable_room_state()->add_business_infos();
  entry->set_business_name(name);
  if (version) entry->set_data_version(*version);
  for (const auto& [key, value] : values) {
    auto* pair = entry->add_business_vals();
    pair->set_key(key);
    pair->set_value(value);
  }
  return entry;
}

class HeartbeatTest : public KestrelTest {
 protected:
  // The level is set before the classroom and the controller exist, so whatever they read while
  // being created already sees it. At level 2 the pairs read {"net_request_check": "0",
  // "ClassRoomHeartbeatLevel": "2"}.
  HeartbeatTest() {
    SetCommonPairs(R"({"net_request_check": "0", "ClassRoomHeartbeatLevel": ")" + std::to_string(LevelOfThisProcess()) +
                   "\"}");
    classroom_ = OpenClassRoom();
    // The cast goes from the controller's base to the heartbeat interface and gives null if the
    // created controller does not offer it.
    heartbeat_ = dynamic_cast<Heartbeat*>(
        Zuz::Core::AddCoreController(classroom_->GetZuzContext(), "IClassRoomHeartbeatCoreController"));
    if (!heartbeat_) throw std::runtime_error("no heartbeat controller");
    // Listening starts before any beat is sent, so the very first answer is recorded. Both lists
    // keep copies, as the tests read them long after the event is over.
    classroom_->Listen<Heartbeat::Evt_KickOut>([this](Heartbeat::Evt_KickOut* event) { kickOuts_ << event->msg; });
    classroom_->Listen<Heartbeat::Evt_RoomStateUpdate>(
        [this](Heartbeat::Evt_RoomStateUpdate* event) { updates_.push_back(*event); });
  }

  // ASSERT leaves only this helper, so after a mismatch the rest of the test still runs and may
  // fail as well; the first message is the one to read.
  void ExpectLevel(int level) const {
    ASSERT_EQ(Zuz::FunctionSwitch::GetClassRoomHeartbeatLevel(), level) << "run this suite through ctest";
  }

  // Only the code of each answer is kept. The callback given here also hears the periodic beats
  // that follow from this send.
  void Send(Heartbeat::EUserOpt opt, bool isUserCall = false) {
    heartbeat_->SendZuzClassRoomHeartBeat(
        opt, {classroom_, [this](int code, const std::string&, const std::string&) { callbackCodes_.push_back(code); }},
        isUserCall);
  }

  size_t Count(const std::string& command) const { return commands_.Calls(command).size(); }

  // Waits for the service to have seen that many calls, then for their answers to be handled.
  void AwaitCalls(const std::string& command, size_t count) {
    // At least that many, not exactly; tests that forbid further calls compare Count themselves.
    ASSERT_TRUE(WaitFor([&] { return Count(command) >= count; })) << command << " " << Count(command);
    Settle();
    clock_.RunUntilIdle();
  }

  // Parses the stored body anew on each call. Beats are numbered from 0, and at() throws if that
  // beat was not sent.
  heartbeat::LiveHeartbeatReq Beat(size_t index) const {
    heartbeat::LiveHeartbeatReq request;
    request.ParseFromString(commands_.Calls("LiveHeartbeat").at(index).body);
    return request;
  }

  // Moves the clock, then lets what that sent reach the service.
  void Advance(std::chrono::seconds duration) {
    clock_.Advance(duration);
    Settle();
    clock_.RunUntilIdle();
  }

  // A live heartbeat with a new token, and the answer to it.
  void Enter(const Reply& firstAnswer, uint64_t ttl = 300) {
    // Both answers are in place before the send, because the token is fetched first and the beat
    // then carries it.
    commands_.Script("GetLiveAuthToken", TokenReply("token-1", ttl));
    commands_.Script("LiveHeartbeat", firstAnswer);
    Send(Heartbeat::EUserOpt_EnterRoom);
    AwaitCalls("LiveHeartbeat", 1);
  }

  // As a member it is ready before the constructor's body opens the classroom, so timers started
  // there already run on it.
  platform::task::TestClock clock_;
  CCoreClassControllerBase* classroom_ = nullptr;
  Heartbeat* heartbeat_ = nullptr;
  QStringList kickOuts_;
  std::vector<Heartbeat::Evt_RoomStateUpdate> updates_;
  std::vector<int> callbackCodes_;
};

using Level2 = HeartbeatTest;

TEST_F(Level2, FollowsTheNextLatencyOfEachAnswerWithinItsRange) {
  ExpectLevel(2);
  Enter(Reply::Of(BeatAnswer(11)));
  EXPECT_EQ(Beat(0).user_opt(), Heartbeat::EUserOpt_EnterRoom);
  EXPECT_EQ(Beat(0).head_info().auth_token(), "token-1");
  EXPECT_EQ(Beat(0).term_id(), service::Directory::kTermId);
  EXPECT_EQ(callbackCodes_, std::vector{0});

  // Each row: the answer's latency, then the period that follows it.
  const std::vector<std::pair<std::optional<uint32_t>, int>> rows = {
      {10, 60}, {599, 599}, {std::nullopt, 599}, {600, 60}, {11, 11}};
  // Latencies from 11 to 599 are taken as they are; 10 and 600 fall outside and give 60. An answer
  // without one keeps the current period, so 599 stays 599.
  int period = 11;
  size_t beats = 1;
  for (const auto& [latency, next] : rows) {
    commands_.Script("LiveHeartbeat", Reply::Of(BeatAnswer(latency)));
    // One second short of the period nothing may go out, and the next second brings the beat. With
    // a period of 60 that is 59 s of silence, then the call.
    Advance(std::chrono::seconds(period - 1));
    EXPECT_EQ(Count("LiveHeartbeat"), beats) << "early, before " << period << " s";
    Advance(1s);
    AwaitCalls("LiveHeartbeat", ++beats);
    EXPECT_EQ(Beat(beats - 1).user_opt(), Heartbeat::EUserOpt_Timer);
    period = next;
  }
  // Six in all, the enter beat and five periodic ones: the callback given on entering hears each
  // answer.
  EXPECT_EQ(callbackCodes_.size(), beats);
  // The text meant for reports must not contain the token itself.
  EXPECT_EQ(heartbeat_->GetLiveAuthToken().getReportStr().find("token-1"), std::string::npos);
}

TEST_F(Level2, AFailedAnswerFallsBackToAMinuteAndStillReachesTheCaller) {
  Enter(Reply{.code = 1002});
  EXPECT_EQ(callbackCodes_, std::vector{1002});
  // An answer with an error carries no usable latency, so the next beat is due after 60 s.
  Advance(59s);
  EXPECT_EQ(Count("LiveHeartbeat"), 1u);
  Advance(1s);
  AwaitCalls("LiveHeartbeat", 2);
}

TEST_F(Level2, RefreshesTheTokenEveryTtlAndTriesAgainAfterAFailure) {
  // The refresh runs apart from the beats: it is due at 300 s, while a latency of 599 puts the
  // second beat far behind it.
  Enter(Reply::Of(BeatAnswer(599)), 300);
  EXPECT_EQ(Count("GetLiveAuthToken"), 1u);
  const std::string suffix = std::to_string(service::Directory::kTermId);
  std::string stored;
  // The token is also kept in the settings under a key that ends in the term's id, so terms do not
  // share one.
  EXPECT_TRUE(BaseLib::Base::GetConfig(QString::fromStdString("ClassRoomHeartBeartToken" + suffix), stored, true));
  EXPECT_EQ(stored, "token-1");

  commands_.Script("GetLiveAuthToken", TokenReply("token-2", 300));
  Advance(300s);
  AwaitCalls("GetLiveAuthToken", 2);
  EXPECT_EQ(heartbeat_->GetLiveAuthToken().token, "token-2");

  // The refresh at 600 s fails; the old token stays in use and the next attempt follows a full 300
  // s later, at 900 s.
  commands_.Script("GetLiveAuthToken", Reply{.code = 1002});
  Advance(300s);
  AwaitCalls("GetLiveAuthToken", 3);
  EXPECT_EQ(heartbeat_->GetLiveAuthToken().token, "token-2") << "a failed refresh keeps the token";
  Advance(300s);
  AwaitCalls("GetLiveAuthToken", 4);
}

TEST_F(Level2, MergesNewerRoomStateAndTellsTheClassroomOfChanges) {
  heartbeat::LiveHeartbeatRsp first = BeatAnswer(30);
  AddEntry(first, "classinfo", 5, {{"teauin", "30001"}, {"status", "1"}, {"other", "x"}});
  AddEntry(first, "userlist", 2, {{"ucnt", "7"}});
  // A block with a name the controller does not know must not leak into the others: its status of
  // 9 does not reach the class info.
  AddEntry(first, "unknown", 9, {{"status", "9"}});
  Enter(Reply::Of(first));
  // One answer gives one update, however many of its blocks changed.
  ASSERT_EQ(updates_.size(), 1u);
  EXPECT_EQ(updates_[0].classInfo.dataVersion, 5);
  EXPECT_EQ(updates_[0].classInfo.teauin, "30001");
  EXPECT_EQ(updates_[0].classInfo.status, "1");
  EXPECT_EQ(updates_[0].userListInfo.ucnt, 7);

  // The same version is ignored whatever it holds; -1 always applies; a count that is no number is passed over.
  heartbeat::LiveHeartbeatRsp second = BeatAnswer(30);
  AddEntry(second, "classinfo", 5, {{"status", "2"}});
  AddEntry(second, "userlist", 3, {{"ucnt", "many"}});
  commands_.Script("LiveHeartbeat", Reply::Of(second));
  Advance(30s);
  AwaitCalls("LiveHeartbeat", 2);
  ASSERT_EQ(updates_.size(), 2u) << "the list's version changed";
  EXPECT_EQ(updates_[1].classInfo.status, "1");
  EXPECT_EQ(updates_[1].userListInfo.ucnt, 7);
  // The version moves from 2 to 3 although the count could not be read, so the old count of 7 now
  // stands under the new version.
  EXPECT_EQ(updates_[1].userListInfo.dataVersion, 3);

  heartbeat::LiveHeartbeatRsp third = BeatAnswer(30);
  AddEntry(third, "classinfo", -1, {{"status", "2"}, {"endtime", "1700000000"}});
  commands_.Script("LiveHeartbeat", Reply::Of(third));
  Advance(30s);
  AwaitCalls("LiveHeartbeat", 3);
  ASSERT_EQ(updates_.size(), 3u);
  EXPECT_EQ(heartbeat_->GetClassInfo().status, "2");
  EXPECT_EQ(heartbeat_->GetClassInfo().endtime, "1700000000");
  // The version is stored as it came, even though -1 is lower than the 5 held before.
  EXPECT_EQ(heartbeat_->GetClassInfo().dataVersion, -1);

  // Counted against the number so far, so that only the fourth answer matters. Its list still has
  // version 3, so the count of 8 is dropped and no update is fired.
  const int unchanged = Traced("心跳回包了，但是数据没有变化");
  heartbeat::LiveHeartbeatRsp fourth = BeatAnswer(30);
  AddEntry(fourth, "userlist", 3, {{"ucnt", "8"}});
  commands_.Script("LiveHeartbeat", Reply::Of(fourth));
  Advance(30s);
  AwaitCalls("LiveHeartbeat", 4);
  EXPECT_EQ(updates_.size(), 3u);
  EXPECT_EQ(Traced("心跳回包了，但是数据没有变化"), unchanged + 1);
}

TEST_F(Level2, AKickOutEndsTheCycleWithTheServersTextOrOurs) {
  // The server's text is shown only when the code is not 0 and the text is not empty; the other
  // three rows fall back to the built-in text.
  for (const auto& [code, text, shown] :
       {std::tuple{0, "", "直播间出现异常"}, std::tuple{0, "ignored", "直播间出现异常"},
        std::tuple{7, "", "直播间出现异常"}, std::tuple{7, "被移出课堂", "被移出课堂"}}) {
    heartbeat::LiveHeartbeatRsp reply = BeatAnswer(11);
    // This field makes the answer a kick-out, even when the header's code is 0.
    reply.set_cli_opt(1);
    reply.mutable_header()->set_code(code);
    reply.mutable_header()->set_msg(text);
    // All rows share one classroom, so the records are cleared and each row counts from zero
    // again.
    commands_.ForgetCalls();
    kickOuts_.clear();
    callbackCodes_.clear();
    commands_.Script("LiveHeartbeat", Reply::Of(reply));
    Send(Heartbeat::EUserOpt_EnterRoom);
    AwaitCalls("LiveHeartbeat", 1);
    EXPECT_EQ(kickOuts_, QStringList{shown});
    EXPECT_TRUE(callbackCodes_.empty());
    // Longer than the longest period of 599 s, so a timer still armed would show itself.
    Advance(600s);
    EXPECT_EQ(Count("LiveHeartbeat"), 1u) << "no heartbeat follows a kick-out";
  }
}

TEST_F(Level2, WithoutATokenAPeriodicBeatAsksForOneEveryHalfMinuteAndSendsNothing) {
  // The first answer gives no token, so the enter beat goes out without one.
  commands_.Script("GetLiveAuthToken", Reply{.code = 1002});
  commands_.Script("LiveHeartbeat", Reply::Of(BeatAnswer(20)));
  Send(Heartbeat::EUserOpt_EnterRoom);
  AwaitCalls("LiveHeartbeat", 1);
  EXPECT_EQ(Beat(0).head_info().auth_token(), "");

  // Three failures for the three requests the loop waits for, at 50, 80 and 110 s after entering.
  commands_.Script("GetLiveAuthToken", Reply{.code = 1002}, 3);
  const int traced = Traced("获取直播间token失败");
  Advance(20s);
  EXPECT_EQ(Traced("获取直播间token失败"), traced + 1);
  for (size_t asked = 2; asked <= 4; ++asked) {
    Advance(30s);
    AwaitCalls("GetLiveAuthToken", asked);
  }
  EXPECT_EQ(Count("LiveHeartbeat"), 1u);
  // One trace for the beat due at 20 s and one for each of the loop's three rounds.
  EXPECT_EQ(Traced("获取直播间token失败"), traced + 4);

  // Once a token comes, the periodic beat goes out with it.
  commands_.Script("GetLiveAuthToken", TokenReply("token-3", 300));
  Advance(30s);
  AwaitCalls("LiveHeartbeat", 2);
  EXPECT_EQ(Beat(1).head_info().auth_token(), "token-3");
  EXPECT_EQ(Beat(1).user_opt(), Heartbeat::EUserOpt_Timer);
}

TEST_F(Level2, TheLeaveBeatGoesOutWithoutATokenAndArmsNothing) {
  Send(Heartbeat::EUserOpt_ExitRoom, true);
  AwaitCalls("LiveHeartbeat", 1);
  EXPECT_EQ(Beat(0).user_opt(), Heartbeat::EUserOpt_ExitRoom);
  EXPECT_EQ(Beat(0).head_info().auth_token(), "");
  // Leaving must not wait for a token, so none is even asked for.
  EXPECT_EQ(Count("GetLiveAuthToken"), 0u);
  Advance(600s);
  EXPECT_EQ(Count("LiveHeartbeat"), 1u);
}

TEST_F(Level2, ATokenStoredForTheTermIsUsedAfterARestart) {
  const std::string suffix = std::to_string(service::Directory::kTermId);
  const auto now = static_cast<uint64_t>(Zuz::Core::GetServerTimeInSecond());
  // Token, lifetime and time of storing go together: stored now with 600 s to live, the token has
  // not yet run out when the beat looks for it.
  BaseLib::Base::SetConfig(QString::fromStdString("ClassRoomHeartBeartToken" + suffix), std::string("kept"), true);
  BaseLib::Base::SetConfig(QString::fromStdString("ClassRoomHeartBeartTokenttl" + suffix),
                           QVariant::fromValue<quint64>(600), true);
  BaseLib::Base::SetConfig(QString::fromStdString("ClassRoomHeartBeartTokenTime" + suffix),
                           QVariant::fromValue<quint64>(now), true);
  // The first periodic beat asks for a token; when that fails, the second reads the stored one.
  commands_.Script("GetLiveAuthToken", Reply{.code = 1002});
  // One send is enough for both beats: the failed request sets off the second without the clock
  // being moved.
  Send(Heartbeat::EUserOpt_Timer);
  AwaitCalls("GetLiveAuthToken", 1);
  AwaitCalls("LiveHeartbeat", 1);
  EXPECT_EQ(Beat(0).head_info().auth_token(), "kept");
}

TEST_F(Level2, AnEnterWithoutAVideoRoomSendsNothing) {
  // Marked as a user's call, unlike the enter beats of the other tests at this level, which go out
  // without a video room. Not even a token is requested here.
  Send(Heartbeat::EUserOpt_EnterRoom, true);
  Settle();
  EXPECT_EQ(commands_.Calls().size(), 0u);
}

using Level1 = HeartbeatTest;

TEST_F(Level1, WithoutATokenThePeriodicBeatTurnsToTheOlderOne) {
  ExpectLevel(1);
  commands_.Script("GetLiveAuthToken", Reply{.code = 1002});
  commands_.Script("LiveHeartbeat", Reply::Of(BeatAnswer(20)));
  Send(Heartbeat::EUserOpt_EnterRoom);
  AwaitCalls("LiveHeartbeat", 1);

  const int traced = Traced("获取直播间token失败");
  // The enter beat still used the newer command. The periodic one due at 20 s finds no token, so
  // the older command goes out instead, and again 30 s later.
  Advance(20s);
  AwaitCalls("0x3a0", 1);
  Advance(30s);
  AwaitCalls("0x3a0", 2);
  EXPECT_EQ(Traced("获取直播间token失败"), traced + 2);
  EXPECT_EQ(Count("LiveHeartbeat"), 1u);
  // Unlike at level 2, the missing token is not asked for again.
  EXPECT_EQ(Count("GetLiveAuthToken"), 1u);
}

using Level0 = HeartbeatTest;

TEST_F(Level0, OnlyTheOlderHeartbeatGoesOutEveryHalfMinuteAndNoneOnLeave) {
  ExpectLevel(0);
  commands_.Script("0x3a0", Reply{.code = 1002});
  Send(Heartbeat::EUserOpt_EnterRoom, true);
  AwaitCalls("0x3a0", 1);
  // The error reaches the caller, yet the cycle goes on: the next beat comes after 30 s
  // regardless.
  EXPECT_EQ(callbackCodes_, std::vector{1002});
  quillon::im::cs::cmd0x3a0::ReqBody request;
  request.ParseFromString(commands_.Calls("0x3a0").at(0).body);
  EXPECT_EQ(request.msg_subcmd0xe_req_heart_beat().uint32_course_id(), service::Directory::kTermId);

  Advance(29s);
  EXPECT_EQ(Count("0x3a0"), 1u);
  Advance(1s);
  AwaitCalls("0x3a0", 2);
  Send(Heartbeat::EUserOpt_ExitRoom, true);
  // Long enough for two more beats, had leaving not stopped the cycle.
  Advance(60s);
  EXPECT_EQ(Count("0x3a0"), 2u);
  EXPECT_EQ(Count("LiveHeartbeat") + Count("GetLiveAuthToken"), 0u);
}

}  // namespace
