/*
 * Checks the completion reports from the outside: events and samples go into a CompletionReporter,
 * a test service receives the packets, and protoc prints their bodies as text to compare. The
 * later tests call StreamQuality and the packet functions directly. Time comes from a test clock,
 * so limits can be hit to the millisecond.
 */
#include "rtc/wavo/completion_report/completion_reporter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "platform/task/test_clock.h"
#include "rtc/wavo/completion_report/sso_packet.h"
#include "tests/service/sdk_cloud/completion_reports.h"
#include "tests/service/test_service.h"
#include "tests/support/process.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;
using enum KeyPathEvent;
using testing::HasSubstr;

constexpr uint64_t kTeacher = 77;

// The fixture is itself the reporter's room and answers its questions with fixed facts, at once
// and without a server.
class CompletionReporterTest : public testing::Test, protected CompletionReporter::Room {
 protected:
  CompletionReporterTest() { GetCompletionReportChannel().Initialize(); }
  ~CompletionReporterTest() override { GetCompletionReportChannel().Terminate(); }

  // The address bytes 1, 0, 0, 128 are expected in the report as 2147483649, which is 128 * 2^24 +
  // 1, so the first byte is the lowest.
  CompletionReporter::RoomFacts GetRoomFacts() const override {
    return {.params = {.sdk_app_id = 1400, .user_id = "user-ann", .room_id = 1234, .role = WavoRole::kAnchor},
            .tiny_id = 5,
            .access_server = net::EndPoint{{1, 0, 0, 128}, 8000}};
  }
  std::string GetUserId(uint64_t) const override { return "teacher"; }
  void GetIsDataFlagSet(std::function<void(bool)> done, const InnerChannelId&) override { done(true); }

  // Time comes before value here, unlike in the event itself; events that need no time pass 0.
  void Add(KeyPathEvent event, uint64_t time, int64_t value = 0, StreamType type = StreamType::kBigStream) {
    reporter_.AddKeyPathPoint({event, value, kTeacher, type, time});
  }

  // What the service has received, as protoc reads it, each on one line.
  std::vector<std::string> Received() {
    // Moving the clock first lets delayed work run before the requests are read.
    clock_.Advance(1min);
    std::vector<std::string> texts;
    for (const std::string& request : reports_.Received()) {
      const std::string text = test_support::OutputOf({"protoc", "--decode_raw"}, {.input = request});
      texts.push_back(std::regex_replace(text, std::regex(R"(\s+)"), " "));
    }
    return texts;
  }

  // Members are destroyed in reverse order, so the reporter goes first and the clock last. The
  // fixture's destructor body runs before that, while all of them still exist.
  task::TestClock clock_;
  service::TestService service_;
  service::CompletionReports& reports_ = service_.Use<service::CompletionReports>();
  CompletionReporter reporter_{this};
};

TEST_F(CompletionReporterTest, AStayIsReportedAtItsEndWithPathsAndStatistics) {
  Add(kEnterRoomStarted, 1000);
  Add(kAccessRequestStarted, 1010);
  // The repeated start at 1020 must not replace the first; the report is expected to show 1010.
  Add(kAccessRequestStarted, 1020);
  Add(kAccessRequestFinished, 1030);
  Add(kEnterRoomFinished, 1100);
  reporter_.SetJoinRoomUserList({{.tiny_id = kTeacher, .state = {MediaState::kBigVideo | MediaState::kAudio}}});
  Add(kVideoSubscribed, 2500);
  Add(kVideoSubscribed, 2501, 0, StreamType::kSubStream);
  Add(kFirstVideoPacketReceived, 2550, 0, StreamType::kSubStream);
  uint64_t time = 2600;
  // The six events get the times 2601 to 2606 in this order, which the expected paths below
  // repeat.
  for (const auto event : {kFirstVideoPacketReceived, kFirstVideoFrameAssembled, kFirstVideoFrameDecoded,
                           kFirstVideoFrameRendered, kFirstAudioPacketReceived, kFirstAudioFramePlayed}) {
    Add(event, ++time);
  }
  Add(kHasVideo, 20'000, 6000);
  // The codes arrive unsorted and with 7 twice, but are expected once each in ascending order.
  for (const int code : {7, 3, 7, 1103}) Add(kErrorOrWarning, 0, code);
  for (int call = 0; call < 3; ++call) Add(kFunctionUsed, 0, 42);

  // Six values give a mean of 210 / 6 = 35 in field 8, and a largest five-sample mean of (20 + 30
  // + 40 + 50 + 60) / 5 = 40 in field 22.
  for (const uint32_t rtt : {10, 20, 30, 40, 50, 60}) {
    RoomStats sample{.user = {{"user-ann", 5, WavoRole::kAnchor}}, .basic = RoomBasicInfo{}, .local = RoomLocalStats{}};
    (*sample.basic)[RoomBasicInfo::kRtt] = rtt;
    RoomRemoteStats& video = sample.remote.emplace_back();
    video.user = {"teacher", kTeacher, WavoRole::kAnchor};
    video[RoomRemoteStats::kStreamType] = 2;
    video[RoomRemoteStats::kFrameRate] = 15;
    reporter_.UpdateRoomStats(sample);
  }
  Add(kExitRoomStarted, 61'001);
  // A negative result is written as an unsigned 64-bit number, so -6 is expected as 2^64 - 6 =
  // 18446744073709551610.
  Add(kExitRequestFinished, 61'050, -6);

  const auto received = Received();
  ASSERT_EQ(received.size(), 1u);
  const std::string teacher = R"(1 { 1: "teacher" 2: 77 3: 20 })";
  for (const std::string& expected : std::vector<std::string>{
           R"(6 { 1: 1001 2 { 1: 1400 2 { 1: "user-ann" 2: 5 3: 20 })", " 8: 35 ", "14: 60001 22: 40 ",
           "4: 2147483649 6: 8000", "9 { 1: 1000 8: 1010 9: 1030 14: 1100 18: 0 20: 0 }",
           "10 { 1: 61001 8: 61050 11: 18446744073709551610 12: 1 }",
           "11 { " + teacher + " 2: 2550 5: 4294967295 7: 2501 8: 7 }",
           "11 { " + teacher + " 2: 2601 3: 2602 4: 2603 5: 2604 6: 1000 8: 2 }",
           "12 { " + teacher + " 2: 15 6: 6000 20: 2 26: 1 29: 1 30: 0 31: 0 48: 0 49: 5000 51: 0 }",
           "15 { " + teacher + " 2: 1000 3: 2605 4: 2606 }", "17: 3 17: 7 17: 1103 18 { 12: 0 }",
           "20 { 1: 42 2: 3 }"}) {
    EXPECT_THAT(received[0], HasSubstr(expected));
  }
}

TEST_F(CompletionReporterTest, AFailedEntryIsReportedAtOnceWithItsCauseAndAnUnfinishedOneNever) {
  Add(kEnterRoomStarted, 1);
  // A second start discards the unfinished entry from time 1, and only the one from time 10 is
  // reported.
  Add(kEnterRoomStarted, 10);
  Add(kEnterRequestStarted, 11);
  Add(kEnterRequestFinished, 12, 1003);
  // The entry ends with code 5, but the report has to carry 1003 from the failed request before
  // it. The exit that follows must not produce another report.
  Add(kEnterRoomFinished, 13, 5);
  Add(kExitRoomStarted, 20);
  Add(kExitRequestFinished, 21);
  EXPECT_THAT(Received(), testing::ElementsAre(HasSubstr("9 { 1: 10 10: 11 11: 12 14: 13 19: 1003 20: 1003 }")));
}

TEST_F(CompletionReporterTest, TenReentriesAreKeptAndGoOutInFives) {
  Add(kEnterRoomStarted, 1);
  // Of twelve reentries the first ten, 101 to 110, are kept. They fill two reports of five, ending
  // with 105 and 110.
  for (int i = 101; i <= 112; ++i) Add(kReenterStarted, i, 4);
  Add(kEnterRoomStarted, 200);
  const auto received = Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_THAT(received[0], testing::EndsWith("6 { 1: 104 10: 4 } 6 { 1: 105 10: 4 } } } "));
  EXPECT_THAT(received[1], testing::EndsWith("6 { 1: 109 10: 4 } 6 { 1: 110 10: 4 } } } "));
}

TEST(StreamQualityTest, AStreamIsBlackAfterThirtySecondsWithoutFrames) {
  task::TestClock clock;
  StreamQuality stream{.subscribed = task::NowMs()};
  clock.Advance(5000ms);
  EXPECT_FALSE(stream.IsRenderBlackStrict());
  clock.Advance(1ms);
  EXPECT_TRUE(stream.IsRenderBlackStrict());

  stream.rendered = task::NowMs();
  // Samples come every 2 s: 15 of them reach exactly 30,000 ms, which is not yet too long, and 16
  // reach 32,000. The shorter run has to come first, because blackness once seen is never taken
  // back.
  for (const int samples : {15, 16}) {
    stream.OnFrameRate(15, false);
    for (int i = 0; i < samples; ++i) {
      clock.Advance(2s);
      stream.OnFrameRate(0, false);
    }
    // Frames end the current standstill, so the check that follows sees only what was remembered.
    stream.OnFrameRate(15, false);
    EXPECT_EQ(stream.IsRenderBlackStrict(), samples == 16);
  }
}

TEST(SsoPacketTest, SizesFollowThePaddingAndDamageIsRefused) {
  SsoRequestPacket packet;
  packet.header.service_command = "VIZerezurEvozirOvo.C2S";
  // The head takes 68 bytes and, with the two prefixes, the inner part 76. Enciphering makes that
  // 88, the outer fields add 14 and the total length 4.
  EXPECT_EQ(PackSsoRequestPacket(packet).size(), 106u);

  const TeaKey key{1, 2, 3, 4};
  EXPECT_EQ(TeaEncryptChained(platform::Bytes(6), key).size(), 16u);
  platform::Bytes cipher = TeaEncryptChained(platform::Bytes(7, 'x'), key);
  EXPECT_EQ(cipher.size(), 24u);
  EXPECT_EQ(TeaDecryptChained(cipher, key), platform::Bytes(7, 'x'));
  // Byte 9 lies in the second block, so the first still gives the right padding, but everything
  // after it is garbled, including the closing zeros.
  cipher[9] ^= 1;
  EXPECT_EQ(TeaDecryptChained(cipher, key), std::nullopt);
}

}  // namespace
}  // namespace wavo
