/*
 * Drives a PublishMediaStreamManager with the fixture as its delegate, so that requests, results
 * and stored task ids land in plain members. A test calls the manager, then Answer plays the
 * server: it replies to the request sent last and returns the events gathered since the previous
 * answer. The expected lists therefore also hold what was sent before the reply, and their order
 * counts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rtc/wavo/mixed_transcoding/publish_media_stream_manager.h"

namespace wavo {
namespace {

using enum PublishMediaStreamType;
using testing::ElementsAre;

// The last three parts are the arguments that the tests pass to SetUserInfo, so the two change
// together.
constexpr char kStorageKey[] = "PublishMediaStreamTaskIds_1400_1234_alice";
// Indexed by the numeric value of the type, so the order has to follow the enum.
constexpr const char* kTypes[] = {"none", "start", "update", "stop"};

class PublishingTest : public testing::Test, protected PublishMediaStreamControl::Delegate {
 protected:
  uint64_t SendPublishMediaStreamSignal(const std::string& task_id, const std::string& session_id,
                                        PublishMediaStreamType type, const PublishMediaStreamParams& params) override {
    events_.push_back(Format("send {} {} {}", kTypes[static_cast<int>(type)], task_id, params.encoder.video_kbps));
    last_ = {session_id, type, params};
    return 1;
  }
  void NotifyPublishMediaStreamResult(PublishMediaStreamType type, const std::string& task_id, Error error,
                                      const std::string&) override {
    events_.push_back(Format("result {} {} {}", kTypes[static_cast<int>(type)], task_id, error));
  }
  void PutStringToStorage(const std::string& key, const std::string& text) override { storage_[key] = text; }
  // With operator[] a missing key reads as an empty string, never as nullopt, and the lookup
  // inserts it.
  std::optional<std::string> GetStringFromStorage(const std::string& key) override { return storage_[key]; }
  void ClearStringInStorage(const std::string& key) override { storage_.erase(key); }
  bool IsJoinedRoom() const override { return joined_; }

  void Start(const std::string& url) {
    manager_.SetUserInfo(1400, "1234", "alice");
    manager_.StartPublishMediaStream({PublishMode::kBigStreamToCdn, {{url}}}, nullptr, nullptr,
                                     kDefaultStreamEncoderParam);
  }
  void Update(uint32_t width) {
    manager_.UpdatePublishMediaStream("t1", {PublishMode::kBigStreamToCdn, {{"rtmp://cdn.test/a"}}},
                                      std::make_shared<StreamEncoderParam>(StreamEncoderParam{width, 720}), nullptr,
                                      kDefaultStreamEncoderParam);
  }
  std::vector<std::string> Answer(const std::string& task_id, Error error = ERR_NULL) {
    // A copy, since the response can make the manager send its next request at once, which
    // overwrites last_.
    const auto [session_id, type, params] = last_;
    manager_.ProcessPublishMediaStreamResponse(task_id, session_id, type, params, error, "");
    return std::exchange(events_, {});
  }

  bool joined_ = true;
  std::map<std::string, std::string> storage_;
  std::vector<std::string> events_;
  std::tuple<std::string, PublishMediaStreamType, PublishMediaStreamParams> last_;
  // Declared last, so it is built after the records that its callbacks write to and destroyed
  // before them.
  PublishMediaStreamManager manager_{this, mistra::OnlineLogger::CreateOnlineLogger({})};
};

TEST_F(PublishingTest, RequestsWaitForTheRoomAndForEachOther) {
  joined_ = false;
  Start("rtmp://cdn.test/a?key=1");
  EXPECT_THAT(events_, ElementsAre());
  joined_ = true;
  manager_.TriggerPublishMediaStream();
  EXPECT_THAT(Answer("t1"), ElementsAre("send start  600", "result start t1 0"));
  EXPECT_EQ(storage_[kStorageKey], R"(["t1"])");

  // Differs from the first URL only in scheme, port and query, and is expected to be refused with
  // -4 and no request.
  Start("rtmps://cdn.test:443/a?key=2");
  // Three updates become two requests: the first goes out at once, and its answer releases only
  // one more.
  for (const uint32_t width : {0, 640, 1280}) Update(width);
  EXPECT_THAT(Answer("t1"),
              ElementsAre("result start t1 -4", "send update t1 600", "result update t1 0", "send update t1 1632"));
  manager_.StopPublishMediaStream("");
  Update(640);
  EXPECT_THAT(Answer("t1"), ElementsAre("result update t1 0", "send stop t1 600"));
  EXPECT_THAT(Answer("t1"), ElementsAre("result stop t1 0"));
  EXPECT_FALSE(storage_.contains(kStorageKey));
}

TEST_F(PublishingTest, AConflictingTaskIsStoppedSilentlyAndTheStartRepeated) {
  Start("rtmp://cdn.test/a");
  // The failed start names a task, which is stopped before the start is sent again; only the last
  // start yields a result.
  EXPECT_THAT(Answer("old", ERR_FAILED), ElementsAre("send start  600", "send stop old 600"));
  EXPECT_THAT(Answer("old"), ElementsAre("send start  600"));
  EXPECT_THAT(Answer("new"), ElementsAre("result start new 0"));
  EXPECT_EQ(storage_[kStorageKey], R"(["new"])");
}

TEST_F(PublishingTest, TasksOfAnEarlierRunAreStoppedByAReset) {
  // Of the five entries only a and b get a stop, once each and in sorted order.
  storage_[kStorageKey] = R"(["b", "a", "a", 5, ""])";
  manager_.SetUserInfo(1400, "1234", "alice");
  manager_.StartPublishMediaStream({PublishMode::kMixStreamToCdn, {{"rtmp://cdn.test/a"}}}, nullptr, nullptr, {});
  manager_.Reset();
  EXPECT_THAT(Answer("b"), ElementsAre("result start  -2", "send stop a 600", "send stop b 600"));
  EXPECT_EQ(storage_[kStorageKey], "");
}

}  // namespace
}  // namespace wavo
