#include "platform/system/settings.h"
#include "platform/task/main_runner.h"
#include "rtc/mistra_base/cipher/cipher_utils.h"
#include "rtc/mistra_base/config/environment_config.h"
#include "rtc/mistra_base/storage/persist_storage.h"
#include "rtc/mistra_base/system/platform_dispatcher.h"
#include "rtc/mistra_base/system/system_info.h"
#include "rtc/mistra_base/tests/support.h"
#include "rtc/mistra_base/util/identifiers.h"

namespace mistra::test {
namespace {

using enum EnvironmentConfig::EnvType;

TEST(Environment, TheApplicationsChoiceWinsOverTheSdks) {
  EnvironmentConfig config;
  EXPECT_EQ(config.SetEnvByAPI(1, "Development"), 0);
  config.SetEnvBySDK(1, kGdpr);
  EXPECT_EQ(config.GetEnv(), kDevelopment);
  config.SetEnvBySDK(2, kGdpr);
  EXPECT_EQ(config.GetEnv(), kGdpr);
  config.SetEnvByAPI(0, "PSTN");
  config.SetEnvBySDK(2, kGdpr);
  for (const char* bad : {"default ", "gdpr", "[]", "", static_cast<const char*>(nullptr)})
    EXPECT_EQ(config.SetEnvByAPI(1, bad), -1);
  EXPECT_EQ(config.GetEnv(), kPstn);
}

TEST(Environment, CustomValuesLieOverTheDeploymentsUntilAnotherIsChosen) {
  const platform::system::ScopedSetting setting(
      "sdk_wavo_env",
      *platform::ParseJson(R"({"udp_ports": [9], "access_host": "all.test", "GDPR": {"access_host": "eu.test"}})"));
  EnvironmentConfig config;
  config.SetEnvByAPI(1, "GDPR");
  config.SetEnvByAPI(1,
                     R"({"wavo_env": {"access_ip": [], "access_host": 5}, "ping_env": {"ip_list": []}, "log_env": 1})");
  EXPECT_EQ(config.GetEnv(), kCustom);
  EXPECT_THAT(config.GetWavoEnvInfo().access_ip, IsEmpty());
  EXPECT_EQ(config.GetWavoEnvInfo().access_host, "eu.test");
  EXPECT_EQ(config.GetPingEnvInfo().ip_list.size(), 4u);

  config.SetEnvByAPI(2, "default");
  config.SetEnvBySDK(1, kGdpr);
  EXPECT_EQ(config.GetWavoEnvInfo().access_ip.size(), 4u);
  EXPECT_EQ(config.GetWavoEnvInfo().access_host, "all.test");
  EXPECT_THAT(config.GetWavoEnvInfo().udp_ports, ElementsAre(9));
}

TEST(PersistStorage, ANamedStoreFallsBackOnTheGlobalOneAndOutlastsTheFactory) {
  PersistStorageFactory::Initialize();
  const auto named = PersistStorageFactory::GetStorage("named");
  PersistStorageFactory::GetGlobalStorage()->Put("key", (uint64_t{1} << 63) + 5);
  named->Put("key", uint32_t{7});
  named->Put("bytes", AsBytes(std::string_view("\0\xab", 2)));
  EXPECT_EQ(named->GetUint32("key"), 7u);
  named->Clear("key");
  EXPECT_EQ(named->GetUint32("key"), 5u);
  EXPECT_EQ(named->GetString("key"), std::nullopt);
  EXPECT_THAT(named->GetAllKeys(), ElementsAre("bytes"));

  PersistStorageFactory::Terminate();
  EXPECT_EQ(PersistStorageFactory::GetGlobalStorage(), nullptr);
  const auto reopened = PersistStorageFactory::GetStorage("named");
  EXPECT_EQ(reopened->GetUint32("key"), std::nullopt);
  EXPECT_EQ(reopened->GetString("bytes"), "00AB");
  EXPECT_EQ(AsText(*reopened->GetBuffer("bytes")), std::string_view("\0\xab", 2));
}

TEST(StreamId, ComesFromThePathOrTheQuery) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://a.test/live/abc.flv?x=1", "abc"},
      {"https://a.test/live/?streamname=old&streamname=xyz.flv", "xyz"},
      {"ROOM://room.quillon.test/x?userid=u&sdkappid=1&roomid=2", "1_2_u"},
      {"rtmp://a.test/x%2Fa+b%zzc%4", "a bc4"},
      {"no.slash", "no.slash"},
      {"/?", ""}};
  for (const auto& [url, id] : cases) EXPECT_EQ(GetStreamIdFromUrl(url), id) << url;
}

TEST(Base64, IsStrict) {
  EXPECT_EQ(AsText(CipherUtils::Base64Decoded(AsBytes("YWI="))), "ab");
  for (const char* bad : {"YWI", "YW!=", "YWI\n", "Y=I="})
    EXPECT_TRUE(CipherUtils::Base64Decoded(AsBytes(bad)).empty()) << bad;
}

TEST(Dispatcher, QuitDropsOnlyLaterTasks) {
  const auto dispatcher = PlatformDispatcher::Create();
  std::string ran;
  dispatcher->DispatchAsync([&] { ran += "before "; });
  dispatcher->Quit();
  dispatcher->DispatchAsync([&] { ran += "dropped "; });
  dispatcher->AttachThread(task::MainRunner());
  dispatcher->DispatchAsync([&] { ran += "after"; });
  EXPECT_EQ(ran, "");
  task::RunMainTasks();
  EXPECT_EQ(ran, "before after");
}

TEST(SystemInfo, SeesThisProcessWork) {
  SystemInfo::GetAppCpuUsage();
  const float first = SystemInfo::GetAppCpuUsage();
  const task::TimePoint deadline = task::Now() + test_support::kPatience;
  while (SystemInfo::GetAppCpuUsage() == first) ASSERT_LT(task::Now(), deadline);
  EXPECT_GT(SystemInfo::GetAppCpuUsage(), 0);
  EXPECT_GT(SystemInfo::GetSysCpuUsage(), 0);
  EXPECT_GT(SystemInfo::GetAppMemoryUsage(), 0u);
  EXPECT_THAT(SystemInfo::GetDeviceUuid(), testing::MatchesRegex("[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}"));
}

}  // namespace
}  // namespace mistra::test
