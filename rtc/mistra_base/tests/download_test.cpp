/*
 * Runs model downloads, the CDN configuration and its parser against a local service in place of
 * the network. Two tests build their archives with openssl and zip, which checks the accepted
 * formats independently of the helpers that publish files for the others. The model tests wait for
 * a callback, whereas the configuration tests start and stop the whole base and move a test clock,
 * since a downloaded value shows up in the run after the download.
 */
#include <future>

#include "platform/base/encoding.h"
#include "platform/system/folders.h"
#include "rtc/mistra_base/cdn_config/global_cdn_config.h"
#include "rtc/mistra_base/config/environment_config.h"
#include "rtc/mistra_base/model_downloader/download_manager.h"
#include "rtc/mistra_base/model_downloader/general_model_sign_verifier.h"
#include "rtc/mistra_base/storage/persist_storage.h"
#include "rtc/mistra_base/tests/support.h"
#include "tests/service/sdk_base/sdk_downloads.h"

namespace mistra::test {
namespace {

using service::Response;

// With -e a failing command ends the script, so a broken step does not go on to produce a
// misleading archive.
std::string Shell(const std::string& script) { return OutputOf({"bash", "-ec", script}); }

void Serve(service::LocalService& service, const std::string& path, const std::string& body) {
  service.http().Route("*", path, [body](const auto&) { return Response::Status(200, body); });
}

class Models : public testing::Test {
 protected:
  // Blocks until the callback has come. The callback refers to the local promise, so this must not
  // return earlier. Failure shows as absent names, which is why the success flag is ignored.
  DownloadManager::FileNames Fetch(const std::string& url, const std::string& sign_file_name = "sign") {
    std::promise<DownloadManager::FileNames> result;
    manager_.GetModelFile({url, folder_, sign_file_name},
                          [&](bool, const auto&, const auto& names) { result.set_value(names); });
    return result.get_future().get();
  }

  // Members are destroyed in reverse, so the manager goes first, then the base, and the service
  // outlives both.
  service::TestService service_;
  const RunningBase base_;
  const fs::path folder_ = Home() / "models" / "voice";
  DownloadManager manager_{std::make_unique<GeneralModelSignVerifier>()};
};

TEST_F(Models, APackageMadeWithOpensslAndZipIsAcceptedAndAlteredOnesAreNot) {
  // The sign file is a protobuf message: field 1 holds a signature over name and digest, field 2
  // an entry of 2 + 5 + 2 + 16 = 25 (0x19) bytes with the name and its MD5. One altered package
  // changes the file but keeps the list, so the digest no longer matches. The other also puts the
  // new digest into the list, so just the signature can give it away. The last 65 bytes of the DER
  // key are the uncompressed curve point.
  const std::string point = Shell(R"sh(
    openssl ecparam -name prime256v1 -genkey -out key.pem
    head -c 50000 /dev/urandom > a.bin
    openssl dgst -md5 -binary a.bin > md5
    (printf a.bin; cat md5) | openssl dgst -sha1 -sign key.pem > signature
    (printf "\x0a\x$(printf %x $(stat -c %s signature))"; cat signature; printf '\x12\x19\x0a\x05a.bin\x12\x10'; cat md5) > sign
    zip -q good.zip a.bin sign
    mkdir other; cd other
    cp ../sign .; echo altered > a.bin; zip -q ../altered_file.zip a.bin sign
    (head -c -16 ../sign; openssl dgst -md5 -binary a.bin) > sign; zip -q ../altered_list.zip a.bin sign
    openssl ec -in ../key.pem -pubout -outform DER | tail -c 65)sh");
  service_.SetSetting("sdk_model_public_key", platform::HexEncode(point));
  for (const std::string name : {"good.zip", "altered_file.zip", "altered_list.zip"})
    Serve(service_, "/" + name, ReadFile(Home() / name));

  // Refused packages must leave the installed model in place, so there has to be one before they
  // arrive.
  WriteFile(folder_ / "a.bin", "an older model");
  EXPECT_EQ(Fetch("https://a.test/altered_file.zip"), std::nullopt);
  EXPECT_EQ(Fetch("https://a.test/altered_list.zip"), std::nullopt);
  EXPECT_EQ(ReadFile(folder_ / "a.bin"), "an older model");
  // The second round finds files that verify, so the count below is two refused downloads plus one
  // good one.
  for (int i = 0; i < 2; ++i) EXPECT_THAT(Fetch("https://a.test/good.zip"), testing::Optional(ElementsAre("a.bin")));
  EXPECT_EQ(ReadFile(folder_ / "a.bin"), ReadFile(Home() / "a.bin"));
  EXPECT_THAT(NamesIn(folder_), ElementsAre("a.bin", "sign"));
  EXPECT_EQ(service_.http().Requests().size(), 3u) << "no retry after a refusal, and no download of what verifies";
}

TEST_F(Models, RequestsQueueAndAreTriedThreeTimes) {
  const std::string url =
      service_.Use<service::SdkDownloads>().PublishModel("m.zip", {{"a", "1"}, {"sub/b", "2"}}, "sign");
  // The first request uses up three of the four hang-ups and fails. The second meets the fourth,
  // then the answer that is no archive, and succeeds on its third try, which makes six requests.
  service_.http().Script("*", "*", Response::Hangup(), 4);
  service_.http().Script("*", "*", Response::Status(200, "no archive"));
  bool first_succeeded = true;
  manager_.GetModelFile({url, folder_, "sign"},
                        [&](bool success, const auto&, const auto&) { first_succeeded = success; });
  // Requests are served in order, so once the second is answered the first one's flag is set too.
  EXPECT_THAT(Fetch(url), testing::Optional(ElementsAre("a", "sub/b")));
  EXPECT_FALSE(first_succeeded);
  EXPECT_EQ(service_.http().Requests().size(), 6u);
}

TEST_F(Models, BadAnswersAndUrlsLeaveAnUnsignedFileAlone) {
  // The answer is scripted once, so the later request for the same address fails and must not
  // damage the saved file.
  service_.http().Script("*", "/plain", Response::Status(200, "good"));
  EXPECT_THAT(Fetch("https://a.test/plain", ""), testing::Optional(ElementsAre("plain")));
  // The last three addresses offer no usable file name, and ".." must not be taken for one.
  for (const char* url : {"https://a.test/plain", "https://a.test/", "https://a.test/..", ""})
    EXPECT_EQ(Fetch(url, ""), std::nullopt) << url;
  EXPECT_THAT(NamesIn(folder_), ElementsAre("plain"));
  EXPECT_EQ(ReadFile(folder_ / "plain"), "good");
}

class CdnConfig : public testing::Test {
 protected:
  // One run of the SDK, which reads the value and lets a download finish.
  std::optional<uint32_t> ValueInARun() {
    const auto endpoint = EnvironmentConfig::GetInstance()->GetCdnConfigEnvInfo();
    const RunningBase base({.cdn_config_url = endpoint.path, .cdn_config_key = endpoint.dec_key});
    // Read before the clock moves, so a download of this run cannot change the value until the
    // next run.
    const auto value = GlobalCdnConfig::GetUint32(GlobalCdnConfig::kAndroidUgcSwMuxer, GlobalCdnConfig::kType);
    clock_.Advance(1s);
    return value;
  }
  static std::string Document(int value) {
    return R"({"android.ugc.sw.muxer": {"type": )" + std::to_string(value) + "}}";
  }
  size_t Downloads() { return service_.http().Requests("*", "*.zip").size(); }

  task::TestClock clock_;
  service::TestService service_;
  const fs::path folder_ = platform::system::ConfigFolder() / "com.quillon.cloud.mistra/config";
};

TEST_F(CdnConfig, AnArchiveMadeWithOpensslAndZipIsAcceptedAndAnAlteredOneIsNot) {
  WriteFile(Home() / "config.json", Document(3));
  Json::Value setting;
  // A 1024-bit key makes blocks of 128 bytes, of which the padding takes at least 11, so the zip
  // file is cut into pieces of 117 bytes and each is signed on its own.
  setting["dec_key"] = Shell(R"(
    openssl genrsa -out key.pem 1024
    zip -q config.zip config.json
    split -b 117 config.zip block.
    for block in block.*; do openssl rsautl -sign -inkey key.pem -in $block; done > archive
    openssl rsa -in key.pem -pubout | base64 -w0)");
  service_.SetSetting("sdk_server_config", setting);
  const std::string good = ReadFile(Home() / "archive");
  std::string altered = good;
  // Byte 200 lies in the second block of 128, so the first block is still intact.
  altered[200] ^= 1;

  // Each pair holds what is served and the value seen before that download ends, with -1 for none.
  // The good archive of the second run shows as 3 in the third, and the altered one served there
  // does not replace it in the fourth.
  for (const auto& [archive, value_before] : {std::pair(altered, -1u), {good, -1u}, {altered, 3}, {altered, 3}}) {
    Serve(service_, "*.zip", archive);
    EXPECT_EQ(ValueInARun().value_or(-1u), value_before);
    // More than a day passes, so each of the four runs downloads again.
    clock_.Advance(25h);
  }
  EXPECT_EQ(Downloads(), 4u);
  // The stored file is named after the MD5 of its content, the first 32 characters that md5sum
  // prints.
  EXPECT_THAT(NamesIn(folder_), ElementsAre(Shell("md5sum config.json").substr(0, 32)));
}

TEST_F(CdnConfig, UpdatesDailyAlsoAfterARebootAndRecoversFromDamage) {
  auto& downloads = service_.Use<service::SdkDownloads>();
  downloads.PublishConfig(Document(1));
  ValueInARun();
  // This run falls within a day of the first, so it reads the stored value and the count stays at
  // 1.
  EXPECT_EQ(ValueInARun(), 1u);
  EXPECT_EQ(Downloads(), 1u);
  clock_.Advance(25h);
  ValueInARun();
  EXPECT_THAT(service_.http().Requests().back().Header("if-modified-since"), HasSubstr("GMT"));

  // The base is not running between runs, so the storage has to be initialised here before a value
  // is put into it.
  const auto store = [](const char* key, const auto& value) {
    PersistStorageFactory::Initialize();
    PersistStorageFactory::GetGlobalStorage()->Put(key, value);
  };
  downloads.PublishConfig(Document(2));
  // A next update two days ahead cannot come from a daily schedule, so the run must not wait for
  // it: it still reads 1 but fetches 2.
  store("com.vudadazi.cdnconfig.next.update.time", static_cast<uint64_t>(task::NowMs() + 48h / 1ms));
  EXPECT_EQ(ValueInARun(), 1u);
  EXPECT_EQ(ValueInARun(), 2u);
  ASSERT_EQ(NamesIn(folder_).size(), 1u);

  // The content no longer matches the digest in the file's name, so this run has no value and
  // downloads the file again.
  WriteFile(folder_ / NamesIn(folder_)[0], Document(9));
  EXPECT_EQ(ValueInARun(), std::nullopt);
  EXPECT_EQ(ValueInARun(), 2u);

  WriteFile(folder_ / "../victim", "untouched");
  // A stored name that leads out of the folder gives no value, and the file it points at must not
  // be deleted.
  store("com.vudadazi.cdnconfig.filename", std::string_view("../victim"));
  EXPECT_EQ(ValueInARun(), std::nullopt);
  EXPECT_TRUE(fs::exists(folder_ / "../victim"));
}

TEST(ConfigParser, AnswersOnlyWithValuesOfTheRightKind) {
  cdnconfig::ConfigParser parser;
  // The 3 under "n" is a plain value, while 3.0 is not taken as an integer. Entries of the wrong
  // kind in a list are skipped, so "infolist" yields one string or one device.
  ASSERT_TRUE(parser.Parser(R"({"k": {"enable": 3.0, "infolist": ["a", 1, {"manufacture": "m"}]}, "n": 3,
                                "windows.audio.adaptive.aec.cfg": {"max_cnt": 7}})"));
  EXPECT_EQ(parser.GetUint32("n", ""), 3u);
  EXPECT_EQ(parser.GetUint32("n", "enable"), std::nullopt);
  EXPECT_EQ(parser.GetUint32("k", "enable"), std::nullopt);
  EXPECT_THAT(parser.GetStringInfolist("k"), testing::Optional(ElementsAre("a")));
  EXPECT_EQ(parser.GetAndroidDeviceInfolist("k")->size(), 1u);
  // The document gives the 7, and the other five fields are defaults.
  EXPECT_THAT(*parser.GetWindowsAdaptiveAecConfig(), testing::FieldsAre(7, 0, 4000, 80, 2, 62));
  EXPECT_FALSE(parser.GetIOSAdaptiveAecConfig());
  // A failed parse also drops the values of the previous document.
  EXPECT_FALSE(parser.Parser("{"));
  EXPECT_EQ(parser.GetUint32("n", ""), std::nullopt);
}

}  // namespace
}  // namespace mistra::test
