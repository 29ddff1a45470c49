/*
 * Runs the mixing manager against a fixture that acts as its client and writes down requests and
 * results as short texts in the order they come. The tests answer by hand through Answer and move
 * time with a test clock, so delays and retries are exact. The last test lets the manager talk to
 * a scripted HTTP service instead and looks at the mix that the service holds afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/task/main_runner.h"
#include "platform/task/test_clock.h"
#include "rtc/wavo/mixed_transcoding/mixed_transcoding_manager.h"
#include "tests/service/core/text.h"
#include "tests/service/sdk_cloud/cloud_mixer.h"
#include "tests/service/test_service.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;
using enum MixedTranscodingErrorCode;
using service::CloudMixer;
using testing::ElementsAre;
using testing::HasSubstr;

// Worked out with the test service's digest and not with platform::Md5Hex, so the expected ids do
// not depend on the helper used by the code under test.
std::string Md5(const std::string& text) { return service::Hex(service::Digest("MD5", text)); }

class MixingTest : public testing::Test, protected MixedTranscodingControl::Client {
 protected:
  MixingTest() {
    manager_.SetUserInfo(1400, "1234", "alice", "signed", "");
    manager_.SetLocalMediaState({MediaState::kAuxVideo | MediaState::kAudio});
    manager_.SetRemoteUserInfo({{.tiny_id = 2, .user_id = "bob", .state = {MediaState::kAudio}}});
  }

  void RequestStartMixedTranscoding(const MixedTranscodingConfig& config, const std::string& session, bool) override {
    events_.push_back("start " + session);
    // Starting afresh keeps users_ to the last request, so a test can see that a new one was made.
    users_.clear();
    for (const auto& user : config.users)
      users_.push_back(Format("{} {} {} {}", user.layer, user.user_id, user.stream_type, user.input_type));
  }
  void RequestStopMixedTranscoding(const std::string& session, bool) override { events_.push_back("stop " + session); }
  void OnMixedTranscodingResult(bool is_start, Error error, const std::string& message) override {
    events_.push_back(Format("{} {} {}", is_start ? "started" : "stopped", error, message));
  }

  // Returns what was recorded since the last call, including events from before this answer.
  std::vector<std::string> Answer(bool is_start, MixedTranscodingErrorCode code) {
    manager_.ProcessMixedTranscodingResponse(is_start, code, "why");
    return After(0s);
  }
  std::vector<std::string> After(task::Duration time) {
    clock_.Advance(time);
    return std::exchange(events_, {});
  }

  // Declared before manager_, so the clock and the records exist when the manager is built and
  // outlive it.
  task::TestClock clock_;
  std::vector<std::string> events_;
  std::vector<std::string> users_;  // Of the last start: layer, user, stream type, input type.
  MixedTranscodingConfig config_{
      .mixed_mode = MixedMode::kScreenShare, .app_id = 7, .biz_id = 88, .width = 1280, .height = 720};
  MixedTranscodingManager manager_{this, mistra::OnlineLogger::CreateOnlineLogger({}), task::MainRunner()};
};

TEST_F(MixingTest, TemplatesFollowTheRoom) {
  manager_.StartMixedTranscoding(config_);
  // Bob's state has audio only, which shows as input type 3.
  EXPECT_THAT(users_, ElementsAre("1 alice 7 1", "2 alice 2 3", "3 bob 2 3"));
  Answer(true, kSuccess);

  config_.mixed_mode = MixedMode::kPreset;
  config_.users = {{.user_id = "$PLACE_HOLDER_REMOTE$"},
                   {.user_id = "$PLACE_HOLDER_LOCAL_SUB$"},
                   {.user_id = "$PLACE_HOLDER_LOCAL_MAIN$"},
                   {.user_id = "$PLACE_HOLDER_REMOTE$"},
                   {.user_id = "carol"}};
  manager_.StartMixedTranscoding(config_);
  // The local entries come first although a remote placeholder leads the list. Bob fills one of
  // the two remote placeholders; the other, and carol, who is not in the room, are left out.
  EXPECT_THAT(users_, ElementsAre("0 alice 7 2", "1 alice 2 3", "2 bob 2 3"));
  Answer(true, kSuccess);
  // The changed state alone brings a new request, without another call to start.
  manager_.SetRemoteUserInfo({{.tiny_id = 2, .user_id = "bob", .state = {MediaState::kBigVideo}}});
  EXPECT_THAT(users_, testing::Contains("2 bob 2 1"));
}

TEST_F(MixingTest, AnotherSessionStopsTheOldOneAndCanItselfBeStopped) {
  const std::string own = Md5("1234_alice_main");
  manager_.StartMixedTranscoding(config_);
  // The start seen here is the first one. The retry comes only when the clock has moved on by 2 s.
  EXPECT_THAT(Answer(true, kRetryLater), ElementsAre("start " + own));
  EXPECT_THAT(After(2s), ElementsAre("start " + own));
  EXPECT_THAT(Answer(true, kSuccess), ElementsAre("started 0 OK."));

  config_.stream_id = "lesson";
  manager_.StartMixedTranscoding(config_);
  // The first stop comes from the new session id, the second from the timeout, which is retried
  // without delay.
  EXPECT_THAT(Answer(false, kTimeout), ElementsAre("stop " + own, "stop " + own));
  EXPECT_THAT(Answer(false, kSuccess), ElementsAre("start lesson"));
  manager_.StopMixedTranscoding();
  // The stop was asked for while the start was still open, so the success leads to the stop and is
  // not reported as started.
  EXPECT_THAT(Answer(true, kSuccess), ElementsAre("stop lesson"));
  EXPECT_THAT(Answer(false, kSuccess), ElementsAre("stopped 0 OK."));

  config_.mixed_mode = MixedMode::kManual;
  // The right edge is 1200 + 200 = 1400, beyond the width of 1280, so the error comes without a
  // request.
  config_.users = {{.user_id = "bob", .x = 1200, .width = 200}};
  manager_.StartMixedTranscoding(config_);
  EXPECT_THAT(
      After(0s),
      ElementsAre("started -2 Layout param error, mix user:bob, rect(1200,0,200,0), out video resolution(1280*720)"));
  manager_.StopMixedTranscoding();
  EXPECT_THAT(After(0s), ElementsAre(HasSubstr("stopped -4 No use")));
}

TEST_F(MixingTest, OverHttpsItRetriesWhileTheServiceIsNotReady) {
  service::TestService service;
  const auto& mixer = service.Use<CloudMixer>();
  const auto script = [&](const char* body, int times) {
    service.http().Script("*", CloudMixer::kPath, service::Response::Status(200, body), times);
  };
  manager_.SetHttpsMixedTranscodingEnabled(true);
  config_.color = 0x1A2B3C;

  script(R"({"code": -505, "message": "busy"})", 11);
  manager_.StartMixedTranscoding(config_);
  // Nothing is reported up to a millisecond before 29 s, so the busy answers are retried silently
  // until then.
  EXPECT_THAT(After(28999ms), ElementsAre());
  EXPECT_THAT(After(1ms), ElementsAre("started -3324 [-505]busy"));

  // A body that cannot be parsed is retried as well, and with the script used up the service
  // accepts the next request.
  script("not JSON", 1);
  manager_.StartMixedTranscoding(config_);
  EXPECT_THAT(After(1s), ElementsAre("started 0 OK."));
  const Json::Value mix = mixer.Mixes().at("88_" + Md5("1234_alice_main"));
  // The configuration sets no bit rate, so it is sqrt(1280 * 720) * 1.7 = 960 * 1.7.
  EXPECT_EQ(mix["output_param"]["output_stream_bitrate"], 1632);
  EXPECT_EQ(mix["input_stream_list"][0]["layout_params"]["color"], "0x1A2B3C");
  // Entry 0 is the canvas, so the users begin at 1 and the third of them, at index 3, has layer 4.
  EXPECT_EQ(mix["input_stream_list"][1]["input_stream_id"], "88_" + Md5("1234_alice_aux"));
  EXPECT_EQ(mix["input_stream_list"][3]["layout_params"]["image_layer"], 4);

  manager_.StopMixedTranscoding();
  EXPECT_THAT(After(0s), ElementsAre("stopped 0 OK."));
  EXPECT_TRUE(mixer.Mixes().empty());

  config_.app_id = 0;
  manager_.StartMixedTranscoding(config_);
  EXPECT_THAT(After(0s), ElementsAre("started -2 InvalidParam"));
}

}  // namespace
}  // namespace wavo
