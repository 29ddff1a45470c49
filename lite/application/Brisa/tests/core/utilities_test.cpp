#include <QColor>

#include "lite/application/Brisa/tests/core/core_test.h"
#include "lite/application/Brisa/util/core/data_folders.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/misc/temp_chat.h"
#include "lite/application/Brisa/util/misc/text.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/misc/zip_mgr.h"
#include "lite/application/Brisa/util/setup/process_setup.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/eduproto/proto/Cmd0x3a6.pb.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/scoped_environment.h"

namespace {

namespace fs = std::filesystem;
using namespace Zuz::Misc;
using namespace test_support;
using testing::ElementsAre;
using testing::HasSubstr;
using Utilities = CoreTest;

QString InHome(const char* name) { return QString::fromStdString(Home() / name); }

TEST_F(Utilities, Texts) {
  const std::pair<quint32, const char*> numerals[] = {{0, "零"},
                                                      {10, "一十"},
                                                      {1010, "一千零一十"},
                                                      {10001, "一万零一"},
                                                      {100000001, "一亿零一"},
                                                      {100010000, "一亿零一万"},
                                                      {4294967295, "四十二亿九千四百九十六万七千二百九十五"}};
  for (const auto& [number, text] : numerals) EXPECT_EQ(NumberToChineseNum(number).toStdString(), text);

  const QString text = "看 ftp://a.b/c 你FTP://A" + QString(350, u'好') + "http://www.x";
  std::vector<UrlLengthInfo> urls;
  EXPECT_TRUE(GetContainUrlIndexList(text, urls));
  EXPECT_THAT(urls, ElementsAre(UrlLengthInfo{2, 13}, UrlLengthInfo{372, 383}));
  int start = 0;
  int end = 0;
  EXPECT_FALSE(ContainsUrl(text, start, end, 72));
  EXPECT_TRUE(ContainsUrl(text, start, end, 73));
  EXPECT_EQ(QColorToHexString(QColor(255, 0, 0, 128)), "#80FF0000");

  WriteFile(Home() / "a.tar.gz", "");
  WriteFile(Home() / "a.tar(1).gz", "");
  QString path = InHome("a.tar.gz");
  EXPECT_TRUE(ModifyFileNameIfExistSameNameFile(path));
  EXPECT_EQ(path, InHome("a.tar(2).gz"));
}

TEST_F(Utilities, ArchivesAgreeWithZipAndUnzip) {
  for (const char* name : {"in/x.txt", "in/sub/y.txt", "in/.hidden", "in/skip"}) WriteFile(Home() / name, name);
  ASSERT_TRUE(ZipFolderToFile(InHome("in"), InHome("new/ours.zip"), {InHome("in/skip")}));
  EXPECT_EQ(OutputOf({"unzip", "-Z1", "new/ours.zip"}), "sub/\nsub/y.txt\nx.txt\n");
  EXPECT_EQ(OutputOf({"unzip", "-p", "new/ours.zip", "sub/y.txt"}), "in/sub/y.txt");
  EXPECT_FALSE(CZipMgr().zip(QStringList{InHome("in/x.txt"), InHome("absent")}, InHome("no.zip")));

  const auto extract = [](const char* archive) {
    std::optional<int> result;
    ExtractZipFile(InHome(archive), InHome("out"), false, Zuz::Core::GetGoloableController(),
                   [&](int code) { result = code; });
    return WaitFor([&] { return result.has_value(); }) ? *result : 1;
  };
  OutputOf({"zip", "-r", "theirs.zip", "in"});
  EXPECT_EQ(extract("theirs.zip"), 0);
  EXPECT_EQ(ReadFile(Home() / "out/in/sub/y.txt"), "in/sub/y.txt");

  fs::create_symlink("/etc", Home() / "link");
  OutputOf({"zip", "-y", "link.zip", "link"});
  OutputOf({"zip", "../../up.zip", "../x.txt"}, {.directory = Home() / "in/sub"});
  WriteFile(Home() / "cut.zip", ReadFile(Home() / "theirs.zip").substr(0, 200));
  ASSERT_TRUE(CZipMgr().zip(QStringList(), InHome("empty.zip")));
  for (const char* bad : {"link.zip", "up.zip", "cut.zip", "empty.zip"}) EXPECT_EQ(extract(bad), -1) << bad;
  EXPECT_FALSE(fs::exists(Home() / "x.txt"));
}

TEST_F(Utilities, CleaningRemovesLeftoversAndMarksTheWebCache) {
  for (const char* name : {"shared/instpack/a", "shared/PPTToH5/b/c", "shared/keep"}) WriteFile(Home() / name, "");
  const std::string fresh = Zuz::Core::GetMyAppDataDir_NoDeleteWhenUnstall().toStdString() + "CheckTemplateImg/a.xml";
  WriteFile(fresh, "");
  std::atomic<bool> done = false;
  Zuz::Core::CleanCacheAsync(
      Zuz::Core::GetGoloableController(), [&] { done = true; }, "test", false);
  ASSERT_TRUE(WaitFor([&] { return done.load(); }));
  EXPECT_FALSE(fs::exists(Home() / "shared/instpack") || fs::exists(Home() / "shared/PPTToH5"));
  EXPECT_TRUE(fs::exists(Home() / "shared/keep") && fs::exists(fresh));
  EXPECT_EQ(BaseLib::Base::IntConfigOr(Zuz::Core::kClearWebCacheKey, 0, false), 2);
}

TEST_F(Utilities, OnlyTheMessengersHostsAreOpenedWithTheLogin) {
  WriteFile(Home() / "bin/xdg-open", "#!/bin/sh\necho \"$1\" > ~/draft && mv ~/draft ~/opened\n");
  fs::permissions(Home() / "bin/xdg-open", fs::perms::owner_all);
  const ScopedEnvironment path("PATH", (Home() / "bin:").string() + std::getenv("PATH"));
  const std::pair<const char*, std::string> cases[] = {
      {"https://a.messenger.quillon.test/x", "https://login.test/redirect"},
      {"https://evil.test/messenger.quillon.test", "https://evil.test/messenger.quillon.test"},
      {"https://xmessenger.quillon.test/", "https://xmessenger.quillon.test/"},
  };
  for (const auto& [url, opened] : cases) {
    fs::remove(Home() / "opened");
    OpenUrl(url);
    ASSERT_TRUE(WaitFor([] { return fs::exists(Home() / "opened"); }));
    EXPECT_EQ(ReadFile(Home() / "opened"), opened + '\n');
  }
}

TEST_F(Utilities, ATemporaryChatThatTheSystemCannotOpenShowsInAWindow) {
  CCoreControllerBase* global = Zuz::Core::GetGoloableController();
  StartPCZoqTempChatSession(global, 4294967296, 0);
  EXPECT_TRUE(world.commands.empty());
  StartPCZoqTempChatSession(global, 4294967295, 7);
  quillon::im::cs::cmd0x3a6::RspBody reply;
  reply.mutable_msg_subcmd0x1_rsp_edusigverifyinfo()->set_str_quillon("quillon://chat/?sig=1");
  world.commands.at(0).reply(0, "0x3a6", reply.SerializeAsString());
  EXPECT_EQ(world.webPages.at(0)["url"], "quillon://chat/?sig=1&fuin=7");
  EXPECT_THAT(world.notices, ElementsAre(HasSubstr("042-106.3")));
}

TEST_F(Utilities, TheFeedbackAddressIsCachedAndEachPageGetsItsOwnWindow) {
  for (const char* reply :
       {R"({"retcode":0,"result":[]})", R"({"retcode":0,"result":{"teacher_client_win_other":"u"}})", "["}) {
    OpenFeedBackWnd(Zuz::Core::GetGoloableController());
    world.webCalls.back().Reply(reply);
  }
  EXPECT_THAT(world.notices, ElementsAre("获取反馈链接失败，请稍后重试"));
  ASSERT_EQ(world.webPages.size(), 2u);
  EXPECT_EQ(world.webPages[1]["url"], "u");
  EXPECT_NE(world.webPages[0]["window"], world.webPages[1]["window"]);
}

TEST_F(Utilities, TheCommandLineCannotNameAPlugInFolder) {
  std::string words[] = {"Tessel", "--platformpluginpath", "/evil", "-platformpluginpath", ".", "-platformpluginpath"};
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  Zuz::Setup::GuardPluginPath(arguments.size(), arguments.data());
  const std::string own = BuiltProgram("core_test").parent_path();
  EXPECT_THAT(std::vector<std::string>(arguments.begin(), arguments.end()),
              ElementsAre(words[0], words[1], own, words[3], own, words[5]));
}

TEST_F(Utilities, SomeSwitchesFollowTheServerAndSomeKeepTheirFirstReading) {
  using namespace Zuz::FunctionSwitch;
  EXPECT_TRUE(IsEnableWavoSDK());
  EXPECT_EQ(getCameraComposeFlag(), 1);
  world.serverPairs = {{"DisableWavoSDK", "1"}, {"CameraComposeFlag", "3"}, {"TinyAndSSOUseRuleV2", "1"}};
  EXPECT_FALSE(IsEnableWavoSDK());
  EXPECT_EQ(getCameraComposeFlag(), 1);
  EXPECT_TRUE(CanUseSSO()) << "the course edition has no other channel";
}

}  // namespace
