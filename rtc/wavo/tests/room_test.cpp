/*
 * Runs the signalling client against test servers and checks, as short text logs, what it reports
 * for joining, switching, leaving, loss and reconnection. Tests build Participants, call the
 * signal manager through them, then advance the fixture's clock to let requests and timers run.
 * Faults are set on the rooms service: link conditions on its ports, refusals and lost pushes on
 * its access server. One test instead starts a separate program for each visit, to show that
 * tokens outlast a process.
 */
#include <gtest/gtest.h>

#include "platform/task/test_clock.h"
#include "rtc/wavo/tests/support/participant.h"
#include "tests/service/rooms/rooms.h"
#include "tests/service/test_service.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace wavo::test {
namespace {

using namespace std::chrono_literals;
using service::rooms::SignalServer;

// The servers are idle whenever the test clock stands, so the test reaches into them without the lock.
class RoomTest : public testing::Test {
 protected:
  void StartJoin(Participant& p, Text user, uint32_t room = 7) {
    p->JoinRoom(Entry(user, SignalServer::SignatureFor(user), room));
  }
  // Taking the log empties it, so each check sees only what was reported since the last one,
  // including anything logged before this wait.
  std::string Results(Participant& p, task::Duration time = 2s) {
    clock.Advance(time);
    return std::exchange(p.results, {});
  }
  std::string Join(Participant& p, Text user, task::Duration time = 1s) {
    StartJoin(p, user);
    return Results(p, time);
  }

  task::TestClock clock;
  service::TestService service;
  service::Rooms& rooms = service.Use<service::Rooms>();
};

TEST_F(RoomTest, AgreesAKeyThenUsesTheStoredTokenUntilItIsRefused) {
  std::string captured;
  rooms.ports().on_captured = [&](Text packet) { captured += packet; };
  const auto visit = [&] {
    // Each visit is a new client with a valid signature, so a query without one means the client
    // chose the token kept in storage by an earlier visit.
    Participant p;
    const std::string result = Join(p, "ann");
    EXPECT_EQ(p.local.configured, p->IsJoinedRoom());
    return result;
  };
  EXPECT_EQ(visit(), "join:0 ");
  EXPECT_TRUE(rooms.signal().queries.back().has_user_sig());
  EXPECT_EQ(visit(), "join:0 ");
  EXPECT_FALSE(rooms.signal().queries.back().has_user_sig());
  rooms.signal().RevokeTokens();
  EXPECT_EQ(visit(), "join:-100023 ");
  EXPECT_EQ(visit(), "join:0 ");
  clock.RunUntilIdle();
  // The callback writes to a local string, so it is taken off before that string goes, once
  // pending work has run.
  rooms.ports().on_captured = nullptr;
  EXPECT_EQ(captured.find(SignalServer::SignatureFor("ann")), captured.npos);
}

TEST(StoredToken, LetsTheNextProcessInWithoutASignature) {
  service::TestService service;
  service.Use<service::Rooms>();
  const auto visit = [](Text signature) {
    return test_support::RunCommand({test_support::BuiltProgram("wavo_visitor"), "ann", signature}).output;
  };
  // No token is stored yet, so the signature decides. After the valid visit the same forged one
  // gets in, because the token is used in its place.
  EXPECT_EQ(visit("forged"), "join:-100018 ");
  EXPECT_EQ(visit(SignalServer::SignatureFor("ann")), "join:0 ");
  EXPECT_EQ(visit("forged"), "join:0 ");
}

TEST_F(RoomTest, RefusesABadSignatureAndSendsNothingWithoutAKey) {
  Participant p;
  p->JoinRoom(Entry("eve", "forged"));
  EXPECT_EQ(Results(p), "join:-100018 ");
  service.SetSetting("sdk_wavo_env", {});
  EXPECT_EQ(Join(p, "eve"), "join:-3301 ");
}

TEST_F(RoomTest, MembersSeeEachOtherThroughGapsAndSplitPushes) {
  Participant ann, bob, cat;
  Join(ann, "ann");
  rooms.access().syncs_to_lose = 1;
  Join(bob, "bob");
  // The lost sync hides bob from ann until cat's arrival, which brings both names at once.
  EXPECT_EQ(ann.members, "");
  Join(cat, "cat", 2s);
  EXPECT_EQ(std::exchange(ann.members, {}), "+bob +cat ");

  // Small pieces make the pushes below arrive split, so the state, message and leave checks also
  // cover reassembly.
  rooms.access().piece_size = 9;
  for (const uint32_t state : {0x09u, 0x49u}) {
    bob->RequestUpdateLocalMediaState({state});
    clock.Advance(1s);
    ASSERT_EQ(ann.remote.publishers.size(), 1u);
    EXPECT_EQ(ann.remote.publishers[0].state.bits, state);
  }
  bob->SendCustomMessage({5, "hello", true});
  // A granted seat leaves no entry in the log, so only the message shows for bob; cat's request
  // then meets a taken seat.
  bob->RequestAuxVideoSeat(AuxVideoRequestType::kAcquire);
  EXPECT_EQ(Results(bob), "sent:5 ");
  cat->RequestAuxVideoSeat(AuxVideoRequestType::kAcquire);
  EXPECT_EQ(Results(cat), "error:-102016 ");
  bob->LeaveRoom(QuitRoomReason::kUser);
  EXPECT_EQ(Results(bob), "left ");
  EXPECT_EQ(ann.members, "bob:hello -bob ");
  EXPECT_TRUE(ann.remote.publishers.empty());
}

TEST_F(RoomTest, JoinsOverALossyLink) {
  for (int i = 0; i < 10; ++i) {
    const std::string user = Format("lossy{}", i);
    rooms.ports().link(user).SetUdp({.loss = 0.2, .reordering = 0.2, .delay = 50ms});
    Participant p;
    EXPECT_EQ(Join(p, user, 12s), "join:0 ");
    EXPECT_NEAR(p.remote.rtt, 120, 20);
  }
}

TEST_F(RoomTest, FallsBackToTcpAndRecoversFromAReset) {
  Participant p;
  rooms.ports().link("tim").SetUdp({.black_out = true});
  rooms.ports().link("tim").tcp_write_size = 7;
  EXPECT_EQ(Join(p, "tim", 10s), "join:0 ");
  EXPECT_EQ(p.protocol, TransportProtocol::kTcp);
  rooms.ports().ResetConnections();
  EXPECT_EQ(Results(p, 10s), "DISCONNECTED CONNECTING CONNECTED ");
}

TEST_F(RoomTest, GivesUpAfterTwentySecondsAndOutlastsABlackOut) {
  Participant p;
  const auto block = [&](bool blocked) {
    rooms.ports().link("bea").SetUdp({.black_out = blocked});
    rooms.ports().link("bea").SetTcp({.black_out = blocked});
  };
  block(true);
  EXPECT_EQ(Join(p, "bea", 20s), "");
  EXPECT_EQ(Results(p, 5s), "join:-3307 ");
  block(false);
  EXPECT_EQ(Join(p, "bea"), "join:0 ");
  block(true);
  // Advancing the clock directly keeps the log, so the check below covers what is reported during
  // the black-out too.
  clock.Advance(12s);
  block(false);
  EXPECT_EQ(Results(p, 10s), "DISCONNECTED CONNECTING CONNECTED ");
}

TEST_F(RoomTest, EveryActionInEveryStateEndsInItsResult) {
  using enum RoomState;
  enum Action { kLeave, kSwitch, kRole, kKick, kRedirect, kJoinOther, kLeaveAndBeRefused };
  const struct {
    RoomState state;
    Action action;
    // The log expected after the action alone; room is where the server then has the user, with 0
    // for nowhere.
    const char* results;
    uint32_t room;
  } cases[] = {
      {kNone, kLeave, "left ", 0},
      {kNone, kSwitch, "switch:-4 ", 0},
      {kNone, kRole, "none:-4 ", 0},
      {kRequestingAccessInfo, kLeave, "left ", 0},
      {kRequestingAccessInfo, kSwitch, "switch:0 ", 8},
      {kRequestingAccessInfo, kRole, "audience:0 join:0 ", 7},
      {kRequestingJoinRoom, kLeave, "join:0 left ", 0},
      {kRequestingJoinRoom, kLeaveAndBeRefused, "join:-5 left ", 0},
      {kRequestingJoinRoom, kSwitch, "switch:0 ", 8},
      {kRequestingJoinRoom, kRole, "audience:0 join:0 ", 7},
      {kJoinedRoom, kLeave, "left ", 0},
      {kJoinedRoom, kSwitch, "switch:0 ", 8},
      {kJoinedRoom, kRole, "audience:0 ", 7},
      {kJoinedRoom, kKick, "kicked:2 left ", 0},
      {kJoinedRoom, kRedirect, "", 7},
      {kJoinedRoom, kJoinOther, "join:0 ", 8},
      {kRequestingLeaveRoom, kLeave, "left ", 0},
      {kRequestingLeaveRoom, kSwitch, "switch:-4 left ", 0},
      {kRequestingLeaveRoom, kRole, "anchor:-4 left ", 0},
      {kRequestingLeaveRoom, kKick, "left ", 0},
      {kRequestingLeaveRoom, kRedirect, "left ", 0},
      {kLeftRoom, kSwitch, "switch:-4 ", 0},
      {kReconnectScheduled, kLeave, "left ", 0},
      {kReconnectScheduled, kSwitch, "switch:0 ", 8},
      {kReconnectScheduled, kRole, "audience:0 join:0 ", 7},
  };
  for (const auto& c : cases) {
    // The row's index makes the user name unique, so the link settings and stored token of one row
    // do not reach the next.
    const std::string user = Format("case{}", &c - cases);
    SCOPED_TRACE(user);
    Participant p;
    const auto reach = [&](RoomState state) {
      return clock.AdvanceUntil([&] { return p->room_state() == state; }, 20s);
    };
    // The 10 ms delay keeps requests in flight long enough for the clock to stop in the requesting
    // states; a UDP black-out leads to the scheduled reconnect.
    rooms.ports().link(user).SetUdp({.delay = 10ms, .black_out = c.state == kReconnectScheduled});
    if (c.state != kNone) StartJoin(p, user);
    if ((c.state == kRequestingLeaveRoom || c.state == kLeftRoom) && reach(kJoinedRoom))
      p->LeaveRoom(QuitRoomReason::kUser);
    ASSERT_TRUE(reach(c.state));
    rooms.ports().link(user).SetUdp({.delay = 10ms});
    p.results.clear();

    // Set while the enter request is under way, so the server refuses it on arrival. Later rows
    // join without resetting this, so the error must apply only once.
    if (c.action == kLeaveAndBeRefused) rooms.access().errors[kCmdEnterRoom] = -5;
    if (c.action == kLeave || c.action == kLeaveAndBeRefused) p->LeaveRoom(QuitRoomReason::kUser);
    if (c.action == kSwitch) p->SwitchRoom({8});
    if (c.action == kRole) p->SwitchRole(WavoRole::kAudience, "", false);
    if (c.action == kKick) rooms.access().KickOut(user, 2, "banned");
    if (c.action == kRedirect) rooms.access().Redirect(user, 3);
    if (c.action == kJoinOther) StartJoin(p, user, 8);
    EXPECT_EQ(Results(p, 5s), c.results);
    EXPECT_EQ(rooms.access().RoomOf(user), c.room);
    EXPECT_EQ(p->IsJoinedRoom(), c.room != 0);
  }
}

TEST_F(RoomTest, SendsCachedAndLinkRequestsAndHidesARefusedMessage) {
  Participant p;
  // Called before there is a room, so the request waits and its result follows the join's.
  p->StartCdnPublishing("my_stream", StreamType::kBigStream);
  EXPECT_EQ(Join(p, "cid"), "join:0 cdn:0 ");
  rooms.access().errors[kCmdCustomMessage] = 1;
  p->SendCustomMessage({5, "refused", true});
  p->JoinOtherRoom({"1", "2", "", "", true, RoomLinkType::kRoom});
  EXPECT_EQ(Results(p), R"({"connectRoomId":"1","connectedRoomId":"2","errMsg":"OK."} )");
}

TEST_F(RoomTest, ReportsStatisticsEveryFourthHeartbeat) {
  Participant p;
  p.local.stats = {{.stream_type = StreamType::kBigStream, .video_source = {.encode_bitrate = 614400, .width = 1280}}};
  rooms.access().recording = true;
  Join(p, "sam", 4100ms);
  std::string rhythm, report;
  for (const auto& request : rooms.access().requests) {
    if (request.command == kCmdHeartbeat) rhythm += 'h';
    if (request.command != kCmdStatsReport) continue;
    rhythm += 'R';
    room_wire::Number fields;
    fields.ParseFromString(request.body.stats_report());
    report = fields.ShortDebugString();
  }
  // Eight heartbeats fall within the 4.1 seconds, with a report after the fourth and the eighth.
  EXPECT_EQ(rhythm, "hhhhRhhhhR");
  // Field 5 is the width. Field 11 is the bit rate, rescaled from units of 1024 to units of 1000:
  // 614400 / 1024 * 1000 = 600000.
  EXPECT_NE(report.find("6 { 2 { 1: 2 2: 0 3: 0 4: 0 5: 1280 6: 0 10: 0 11: 600000 "), report.npos) << report;
}

}  // namespace
}  // namespace wavo::test
