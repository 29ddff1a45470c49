/*
 * Checks the configuration store end to end, from a text published on the local service through
 * the fetch to the getters, and its parser and gzip inflater on their own. The store is static, so
 * the fixture's Start and Stop play the part of a program's launch and exit, and a restart inside
 * a test shows what was kept. The block threshold serves as the marker: the tests expect 800 when
 * nothing valid was fetched or stored, so another number tells which text is in force. A getter
 * read straight after Start shows that starting state, while Fetched waits for the service's
 * value.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system/folders.h"
#include "rtc/mistra_base/lite_base.h"
#include "rtc/mistra_base/storage/persist_storage.h"
#include "rtc/sdk/live/common/audio/live_audio_jitter_buffer.h"
#include "rtc/sdk/live/common/config/live_server_config.h"
#include "rtc/sdk/live/common/config/live_server_config_parser.h"
#include "rtc/sdk/live/common/config/live_server_config_request.h"
#include "tests/service/sdk_base/live_config.h"
#include "tests/service/test_service.h"
#include "tests/support/home.h"
#include "tests/support/wait.h"

namespace mistra::test {
namespace {

using namespace std::chrono_literals;
using test_support::WaitFor;
using Key = LiveServerConfig::TopLevelKey;

// Has no min_cache_time, which lets a test tell a missing key from a default.
constexpr char kFetched[] =
    R"({"basic.update_frequency": 60, "datareport.enable": 1, "varda.audio.jitterbuffer.block_threshold": 1234})";

// The SDK's base and the store, running against the local service's configuration service.
class LiveServerConfigTest : public testing::Test {
 protected:
  // The members are built before this body runs, so the service is already up when the store
  // starts, and it outlives the Stop in the destructor.
  LiveServerConfigTest() { Start(); }
  ~LiveServerConfigTest() override { Stop(); }

  // The store runs on top of the base, so the base comes up first here and goes down last in Stop.
  void Start() {
    VudaDazi::Initialize({});
    LiveServerConfig::Initialize(EnvironmentConfig::EnvType::kDefault);
  }
  void Stop() {
    LiveServerConfig::Terminate();
    VudaDazi::Terminate();
  }
  // Polls until the threshold matches, and gives false once WaitFor gives up. A missing key
  // compares unequal to a number, so it just keeps the wait going.
  bool Fetched(uint32_t block_threshold) {
    return WaitFor(
        [&] { return LiveServerConfig::GetUint32(Key::kVardaAudioJitterBufferBlockThreshold) == block_threshold; });
  }
  // The file's name is itself a stored setting; without one the path is empty.
  std::filesystem::path StoredFile() const {
    const auto storage = PersistStorageFactory::GetGlobalStorage();
    const auto name = storage->GetString("com.vudadazi.serverconfig.filename");
    return name ? platform::system::ConfigFolder() / "com.quillon.cloud.mistra" / "config" / *name
                : std::filesystem::path();
  }

  service::TestService service_;
  // Refers into service_, so it has to be declared after it.
  service::LiveConfig& config_service_ = service_.Use<service::LiveConfig>();
};

TEST_F(LiveServerConfigTest, AFetchedConfigurationSurvivesARestart) {
  config_service_.Publish(kFetched);
  // The fixture has already started the store, before anything was published, hence the restart.
  Stop();
  Start();  // With the settings that name the service.
  // The built-in values until the answer has come.
  EXPECT_EQ(LiveServerConfig::GetUint32(Key::kBasicUpdateFrequency), 60u);
  ASSERT_TRUE(Fetched(1234));
  EXPECT_EQ(LiveServerConfig::GetBool(Key::kDataReportEnable), true);
  // A key that the service's text lacks is missing, not the default.
  EXPECT_EQ(LiveServerConfig::GetUint32(Key::kSkarnAudioJitterBufferMinCacheTime), std::nullopt);
  // The key is there, but 60 is neither 0 nor 1, so it does not read as a flag.
  EXPECT_EQ(LiveServerConfig::GetBool(Key::kBasicUpdateFrequency), std::nullopt);

  // The service now answers nothing; what was fetched is what the next run starts with.
  service_.http().Script("*", "*", service::Response::Hangup(), 100);
  Stop();
  Start();
  // Read without waiting, so 1234 comes from the stored text. The key missing from that text stays
  // missing too, which shows that defaults are not mixed in.
  EXPECT_EQ(LiveServerConfig::GetUint32(Key::kVardaAudioJitterBufferBlockThreshold), 1234u);
  EXPECT_EQ(LiveServerConfig::GetUint32(Key::kSkarnAudioJitterBufferMinCacheTime), std::nullopt);
}

TEST_F(LiveServerConfigTest, ATamperedConfigurationIsRefused) {
  config_service_.Publish(kFetched);
  Stop();
  // Set while the store is down, so that the requests after the next Start get tampered answers.
  config_service_.TamperWithAnswers(true);
  Start();
  EXPECT_EQ(LiveServerConfig::GetUint32(Key::kVardaAudioJitterBufferBlockThreshold), 800u);
  // Without an answer sent, the value still being 800 would prove nothing.
  ASSERT_TRUE(WaitFor([&] { return config_service_.answers() >= 1; }));
  Stop();  // Waits for the request to end.
  Start();
  EXPECT_EQ(LiveServerConfig::GetUint32(Key::kVardaAudioJitterBufferBlockThreshold), 800u)
      << "A forged answer counts for nothing";

  config_service_.TamperWithAnswers(false);
  ASSERT_TRUE(Fetched(1234));
  // A stored file that was changed since no longer matches its name and is refused.
  const std::filesystem::path stored = StoredFile();
  // Also stops the test when StoredFile found no name, as an empty path does not exist.
  ASSERT_TRUE(std::filesystem::exists(stored));
  // Well-formed text with a usable value: were it accepted, the threshold would read 9, so a
  // refusal is due to the change and not to a parse error.
  test_support::WriteFile(stored, R"({"varda.audio.jitterbuffer.block_threshold": 9})");
  // Keeps a fresh answer from replacing the value before the check below.
  service_.http().Script("*", "*", service::Response::Hangup(), 100);
  Stop();
  Start();
  EXPECT_EQ(LiveServerConfig::GetUint32(Key::kVardaAudioJitterBufferBlockThreshold), 800u);
}

TEST_F(LiveServerConfigTest, AnUnchangedConfigurationIsAnsweredWithNotModified) {
  config_service_.Publish(R"({"basic.update_frequency": 0, "varda.audio.jitterbuffer.block_threshold": 1234})");
  Stop();
  Start();
  LiveServerConfig::GetUint32(Key::kBasicUpdateFrequency);
  ASSERT_TRUE(Fetched(1234));
  // With a period of 0 every later getter asks again, with the entity tag, and the service says nothing changed.
  ASSERT_TRUE(WaitFor([&] {
    // The getter is called for the request it sets off; its value does not matter here.
    LiveServerConfig::GetUint32(Key::kBasicUpdateFrequency);
    const auto requests = service_.http().Requests("liveconfig.quillon.test");
    return requests.size() >= 3 && !requests.back().Header("if-none-match").empty();
  }));
  // Three or more requests but one answer: the later ones brought no text, and the values fetched
  // first stay in force.
  EXPECT_EQ(config_service_.answers(), 1);
  EXPECT_EQ(LiveServerConfig::GetUint32(Key::kVardaAudioJitterBufferBlockThreshold), 1234u);
}

TEST_F(LiveServerConfigTest, TheLiveAudioBufferTakesTheServicesCacheBounds) {
  config_service_.Publish(R"({"varda.audio.jitterbuffer.force_update_cache_time": true,
                              "varda.audio.jitterbuffer.min_cache_time": 2000,
                              "varda.audio.jitterbuffer.max_cache_time": 8000,
                              "varda.audio.jitterbuffer.block_threshold": 700})");
  Stop();
  Start();
  // The threshold of 700 marks the text's arrival; the buffer is made only then, so that the
  // bounds are there for it.
  ASSERT_TRUE(Fetched(700));
  live::LiveAudioJitterBuffer buffer(nullptr, std::make_unique<live::DefaultAudioDecoderFactory>());
  // The range asked for, 500 to 1000, lies wholly below the service's 2000 to 8000, so a threshold
  // of 2000 shows that the service's minimum has won.
  buffer.SetCacheParams({.force_loading = false, .target = 700, .min = 500, .max = 1000});
  EXPECT_EQ(buffer.GetStats().balance_threshold, 2000u);
}

TEST(LiveServerConfigParser, ReadsValuesOfTheirOwnKindOnly) {
  LiveServerConfigParser parser;
  ASSERT_TRUE(parser.Parser(R"({"a": 1000.5, "b": 1, "c": 2, "d": -1, "e": ["x", 3, "y"], "f": [1], "g": 7})"));
  // 1000.5 is not a whole number and is refused rather than rounded.
  EXPECT_EQ(parser.GetUint32("a"), std::nullopt);
  EXPECT_EQ(parser.GetBool("b"), true);
  EXPECT_EQ(parser.GetBool("c"), std::nullopt);
  // A negative number is not refused but wraps: -1 becomes 2^32 - 1.
  EXPECT_EQ(parser.GetUint32("d"), 4294967295u);
  // Elements that are not strings are skipped and the rest keep their order. A list without
  // strings is empty, not missing.
  EXPECT_EQ(parser.GetStringInfolist("e"), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(parser.GetStringInfolist("f"), std::vector<std::string>{});
  EXPECT_EQ(parser.GetDouble("g"), 7.0);
  // Valid JSON, but not an object. The failed parse also drops the earlier values, so "g" no
  // longer reads 7.
  EXPECT_FALSE(parser.Parser("[1, 2]"));
  EXPECT_EQ(parser.GetDouble("g"), std::nullopt);
}

TEST(GzipDecompressor, RefusesCutData) {
  // "hello" gzipped by gzip(1), whole and cut.
  const std::vector<uint8_t> whole = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0xcb, 0x48, 0xcd,
                                      0xc9, 0xc9, 0x07, 0x00, 0x86, 0xa6, 0x10, 0x36, 0x05, 0x00, 0x00, 0x00};
  std::string out;
  ASSERT_TRUE(GzipDecompressor(1000).decompress(out, whole.data(), whole.size()));
  EXPECT_EQ(out, "hello");
  // The gzip trailer, a checksum and a length, takes eight bytes, so cutting six leaves the
  // compressed data whole. It is refused all the same, since the end of the stream was never
  // reached.
  EXPECT_FALSE(GzipDecompressor(1000).decompress(out, whole.data(), whole.size() - 6));
}

}  // namespace
}  // namespace mistra::test
