/*
 * Drives the controller from both ends: the tests play the application by calling it with play
 * URLs, loss and stutter, and play the stream server by reading its requests and feeding answers
 * back. FakeServer records what is sent and when, Response builds the bytes of an answer, and
 * Results collects what the application would be told. The timed tests create a TestClock before
 * the controller and move it by hand, so seconds of resending and waiting can be checked to the
 * millisecond.
 */
#include "rtc/webrtc/adaptive_bitrate/adaptive_bitrate_controller.h"

#include <gtest/gtest.h>

#include "platform/task/test_clock.h"
#include "rtc/webrtc/adaptive_bitrate/stream_template.h"

using namespace std::chrono_literals;
using skarn::AdaptiveBitrateController;
namespace lw = mistra::lite_webrtc;

namespace {

// One request as it arrived. The time of arrival lets the tests measure resend periods and the
// gaps between automatic switches.
struct Request {
  uint32_t sequence;
  std::string stream_template;
  platform::task::TimePoint at;
};

// Reads the requests that the controller sends, as the stream server would.
class FakeServer : public platform::rtp::Transport {
 public:
  bool SendRtp(const uint8_t*, size_t) override { return true; }
  bool SendRtcp(const uint8_t* data, size_t length) override {
    // Version 2 in the top two bits and request subtype 3 in the low five make 0x83.
    EXPECT_EQ(data[0], 0x83);
    EXPECT_EQ(data[1], 204);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data + 8), 4), "TABR");
    EXPECT_EQ((data[2] << 8 | data[3]) * 4u + 4, length);
    // The data starts behind the 12 header bytes: the sequence at 12, four zero bytes at 16, the
    // template's length at 20 and its text from 21.
    const uint32_t sequence = uint32_t{data[12]} << 24 | data[13] << 16 | data[14] << 8 | data[15];
    requests.push_back(
        {sequence, std::string(reinterpret_cast<const char*>(data + 21), data[20]), platform::task::Now()});
    return true;
  }
  std::vector<Request> requests;
};

// Writes the answer byte by byte instead of using the production code, so that a mistake in the
// layout can't cancel itself out. The first byte, 0x84, is version 2 with response subtype 4.
mistra::CopyOnWriteBuffer Response(uint32_t sequence, uint16_t code, const std::string& old_template) {
  std::vector<uint8_t> bytes = {0x84, 204, 0, 0, 0, 0, 0, 0, 'T', 'A', 'B', 'R'};
  for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<uint8_t>(sequence >> shift));
  bytes.push_back(static_cast<uint8_t>(code >> 8));
  bytes.push_back(static_cast<uint8_t>(code));
  // Two bytes that the parser skips, then the template's length.
  bytes.insert(bytes.end(), {0, 0, static_cast<uint8_t>(old_template.size())});
  bytes.insert(bytes.end(), old_template.begin(), old_template.end());
  while (bytes.size() % 4) bytes.push_back(0);
  // Can be filled only after padding. For "hd" the 23 bytes become 24, and 24 / 4 - 1 = 5.
  bytes[3] = static_cast<uint8_t>(bytes.size() / 4 - 1);
  // A receiver report ahead of it, as a compound packet would have.
  std::vector<uint8_t> compound = {0x80, 201, 0, 1, 0, 0, 0, 9};
  // The report's own length field is 1, so it spans 8 bytes, and the parser has to step over it to
  // reach the answer.
  compound.insert(compound.end(), bytes.begin(), bytes.end());
  return mistra::CopyOnWriteBuffer(compound.data(), compound.size());
}

class Results : public AdaptiveBitrateController::Client {
 public:
  void OnSwitchStreamResult(const std::string& stream, lw::SwitchStreamResult result) override {
    results.emplace_back(stream, result);
  }
  std::vector<std::pair<std::string, lw::SwitchStreamResult>> results;
};

}  // namespace

// Each case pairs a play URL with the URL that should really be played. Blanks and empty entries
// drop out of the template list, and a start template that is missing or not listed becomes the
// first one. A URL that already says client_control selects the automatic mode, while a missing or
// unknown level selects the manual one and is written as client_control. The entry
// tabr_control=auto is taken out and turns into server_control. A URL without templates stays as
// it is.
TEST(AdaptiveBitrateControllerTest, UrlSettlesTemplatesStartAndMode) {
  struct Case {
    std::string url, real_url;
    std::vector<std::string> templates;
    AdaptiveBitrateController::ControlMode mode;
  };
  using enum AdaptiveBitrateController::ControlMode;
  const std::string base = "webrtc://live.test/app/s?";
  for (const Case& c : {
           Case{base + "tabr_bitrates=a, b,,c&tabr_start_bitrate=b",
                base + "tabr_bitrates=a, b,,c&tabr_start_bitrate=b&webrtc_tabr_level=client_control",
                {"a", "b", "c"},
                kClientManual},
           {base + "tabr_bitrates=hd,sd",
            base + "tabr_bitrates=hd,sd&tabr_start_bitrate=hd&webrtc_tabr_level=client_control",
            {"hd", "sd"},
            kClientManual},
           {base + "tabr_bitrates=hd,sd&tabr_control=auto&x=1",
            base + "tabr_bitrates=hd,sd&x=1&tabr_start_bitrate=hd&webrtc_tabr_level=server_control",
            {"hd", "sd"},
            kServerMode},
           {base + "tabr_bitrates=hd,sd&tabr_control=auto",
            base + "tabr_bitrates=hd,sd&tabr_start_bitrate=hd&webrtc_tabr_level=server_control",
            {"hd", "sd"},
            kServerMode},
           {base + "tabr_bitrates=hd,sd&webrtc_tabr_level=client_control",
            base + "tabr_bitrates=hd,sd&webrtc_tabr_level=client_control&tabr_start_bitrate=hd",
            {"hd", "sd"},
            kClientAuto},
           {base + "tabr_bitrates=hd,sd&tabr_start_bitrate=ld&webrtc_tabr_level=foo",
            base + "tabr_bitrates=hd,sd&tabr_start_bitrate=hd&webrtc_tabr_level=client_control",
            {"hd", "sd"},
            kClientManual},
           {base + "xtabr_bitrates=q&tabr_bitrates=hd",
            base + "xtabr_bitrates=q&tabr_bitrates=hd&tabr_start_bitrate=hd&webrtc_tabr_level=client_control",
            {"hd"},
            kClientManual},
           {base + "a=1", base + "a=1", {}, kControlOff},
       }) {
    SCOPED_TRACE(c.url);
    // Null for both is enough, as this test sends no request and expects no result.
    AdaptiveBitrateController controller(nullptr, nullptr);
    controller.Initialize(c.url);
    EXPECT_EQ(controller.GetStartPlayUrl(), c.real_url);
    EXPECT_EQ(controller.templates(), c.templates);
    EXPECT_EQ(controller.control_mode(), c.mode);
    // The static form must give the same URL without a controller at hand.
    EXPECT_EQ(AdaptiveBitrateController::GetRealPlayUrl(c.url), c.real_url);
  }
}

TEST(AdaptiveBitrateControllerTest, ManualSwitchIsAnsweredOrRefused) {
  platform::task::TestClock clock;
  FakeServer server;
  Results results;
  AdaptiveBitrateController controller(&server, &results);
  controller.Initialize("webrtc://h/a/s?tabr_bitrates=hd,sd");

  controller.SwitchStream("webrtc://h/a/s?tabr_start_bitrate=sd");
  ASSERT_EQ(server.requests.size(), 1u);
  EXPECT_EQ(server.requests[0].stream_template, "sd");
  controller.DeliverRtcpPacket(Response(server.requests[0].sequence, 0, "hd"));
  controller.DeliverRtcpPacket(Response(server.requests[0].sequence, 0, "hd"));  // A second answer is ignored.
  // Two answers went in, but the request was finished by the first.
  ASSERT_EQ(results.results.size(), 1u);
  // The application gets back the whole URL it passed in, not just the template.
  EXPECT_EQ(results.results[0], (std::pair{std::string("webrtc://h/a/s?tabr_start_bitrate=sd"), lw::kSwitched}));
  EXPECT_EQ(controller.current_template(), "sd");

  struct Case {
    std::string url;
    uint16_t code;
    lw::SwitchStreamResult result;
  };
  // Template x is not in the list, yet the request must go out: the results for 403, 404 and 402
  // can only come from the server's answer. The last two URLs must be turned down without a
  // request, since an answer with code 0 would give kSwitched instead.
  for (const Case& c : {Case{"webrtc://h/a/s?tabr_start_bitrate=x", 401, lw::kTemplateNotFound},
                        Case{"webrtc://h/a/s?tabr_start_bitrate=x", 403, lw::kClientControlNotAllowed},
                        Case{"webrtc://h/a/s?tabr_start_bitrate=x", 404, lw::kConnectionNotFound},
                        Case{"webrtc://h/a/s?tabr_start_bitrate=x", 402, lw::kSwitchRefused},
                        Case{"webrtc://h/a/s?nothing=1", 0, lw::kTemplateNotFound},
                        Case{"rtmp://h/a/s?tabr_start_bitrate=sd", 0, lw::kTemplateNotFound}}) {
    SCOPED_TRACE(c.url);
    results.results.clear();
    const size_t before = server.requests.size();
    controller.SwitchStream(c.url);
    if (server.requests.size() > before) {
      // An answer to an earlier request is dropped as expired.
      controller.DeliverRtcpPacket(Response(server.requests.back().sequence - 1, 0, ""));
      controller.DeliverRtcpPacket(Response(server.requests.back().sequence, c.code, ""));
    }
    // Exactly one result also proves that the stale answer was dropped, as it carried the success
    // code and would have added kSwitched.
    ASSERT_EQ(results.results.size(), 1u);
    EXPECT_EQ(results.results[0], (std::pair{c.url, c.result}));
  }

  AdaptiveBitrateController automatic(&server, &results);
  automatic.Initialize("webrtc://h/a/s?tabr_bitrates=hd,sd&webrtc_tabr_level=client_control");
  results.results.clear();
  automatic.SwitchStream("webrtc://h/a/s?tabr_start_bitrate=sd");
  // Read straight after the call, with no answer delivered, so the refusal has to come from the
  // controller itself.
  EXPECT_EQ(results.results[0].second, lw::kClientControlNotAllowed);
}

TEST(AdaptiveBitrateControllerTest, RequestIsResentEachRoundTripUntilItsDeadline) {
  struct Case {
    uint32_t rtt_ms;
    platform::task::Duration period, deadline;
  };
  // A round trip of 0 is ignored, so the initial 100 ms plus the 10 ms margin sets the period.
  // With 20 s the deadline is cut to 10 s, but the first timer fires only at 20.01 s and finds it
  // passed.
  for (const Case& c : {Case{0, 110ms, 5s}, Case{20000, 20010ms, 20010ms}}) {
    platform::task::TestClock clock;
    FakeServer server;
    Results results;
    AdaptiveBitrateController controller(&server, &results);
    controller.Initialize("webrtc://h/a/s?tabr_bitrates=hd,sd");
    controller.UpdateRtt(c.rtt_ms);
    const auto start = platform::task::Now();
    controller.SwitchStream("webrtc://h/a/s?tabr_start_bitrate=sd");
    clock.AdvanceUntil([&] { return !results.results.empty(); });
    ASSERT_EQ(results.results.size(), 1u);
    EXPECT_EQ(results.results[0].second, lw::kSwitchTimeout);
    ASSERT_GE(server.requests.size(), 1u);
    // The 20 s case sends a single request, so it has no period to measure.
    if (server.requests.size() > 1) {
      EXPECT_EQ(server.requests[1].at - server.requests[0].at, c.period);
    }
    // The timeout is noticed by the resend timer, so it may fall up to one period behind the
    // deadline. In the first case that allows 5 s to 5.11 s.
    EXPECT_GE(platform::task::Now() - start, std::min<platform::task::Duration>(c.deadline, 10s));
    EXPECT_LE(platform::task::Now() - start, std::min<platform::task::Duration>(c.deadline, 10s) + c.period);
  }
}

TEST(AdaptiveBitrateControllerTest, AutomaticModeStepsDownOnStutterAndUpWhenCalm) {
  platform::task::TestClock clock;
  FakeServer server;
  Results results;
  AdaptiveBitrateController controller(&server, &results);
  const auto initialized = platform::task::Now();
  controller.Initialize("webrtc://h/a/s?tabr_bitrates=hd,md,sd&webrtc_tabr_level=client_control");
  // Confirms the latest request with code 0. The steps that follow are timed from this result, not
  // from the request.
  auto answer = [&] { controller.DeliverRtcpPacket(Response(server.requests.back().sequence, 0, "")); };

  // Low loss moves it from lossy to normal silently; with the loss staying low the first step up would be due
  // 8.01 s after start, but hd is already the highest.
  controller.UpdateLossRatio(1, 0);
  clock.Advance(9s);
  EXPECT_TRUE(server.requests.empty());

  // A stutter steps down at once, and each further step 2.01 s after the previous result.
  controller.StutteringBegin();
  ASSERT_EQ(server.requests.size(), 1u);
  EXPECT_EQ(server.requests.back().stream_template, "md");
  answer();
  const auto first_result = platform::task::Now();
  controller.UpdateLossRatio(0, 3);
  // Further trouble right after a switch must not send at once; the next step waits out its
  // interval.
  EXPECT_EQ(server.requests.size(), 1u);
  clock.AdvanceUntil([&] { return server.requests.size() == 2; });
  EXPECT_EQ(server.requests.back().stream_template, "sd");
  EXPECT_EQ(server.requests.back().at - first_result, 2010ms);
  answer();
  // The lowest template: no further request.
  clock.Advance(5s);
  EXPECT_EQ(server.requests.size(), 2u);

  // Calm again: up 16.01 s after the down-switch's result, then 8.01 s after the up-switch's.
  const auto down_result = platform::task::Now() - 5s;
  controller.StutteringEnd();
  clock.AdvanceUntil([&] { return server.requests.size() == 3; });
  // Going up takes one template at a time, from sd to md and not straight to hd.
  EXPECT_EQ(server.requests.back().stream_template, "md");
  EXPECT_EQ(server.requests.back().at - down_result, 16010ms);
  answer();
  const auto up_result = platform::task::Now();
  clock.AdvanceUntil([&] { return server.requests.size() == 4; });
  EXPECT_EQ(server.requests.back().stream_template, "hd");
  EXPECT_EQ(server.requests.back().at - up_result, 8010ms);
  EXPECT_GT(up_result, initialized);
}
