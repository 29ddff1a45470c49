#include <gmock/gmock.h>
#include <algorithm>
#include <csignal>
#include <fstream>

#include "platform/desktop/window_list.h"
#include "tests/service/requests/configuration.h"
#include "tests/service/test_service.h"
#include "tests/support/display.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/scoped_environment.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;
using testing::HasSubstr;

// A bundle of the test's own, with the small host in the place of Kestrel.
class Launcher : public testing::Test {
 protected:
  Launcher() {
    fs::create_directories(bundle_ / "bin");
    fs::create_directories(bundle_ / "Frameworks");
    fs::copy_file(BuiltProgram("Tessel"), program_);
    fs::create_symlink(built_ / "Resources", bundle_ / "Resources");
    for (const fs::directory_entry& library : fs::directory_iterator(built_ / "Frameworks")) {
      const fs::path name = library.path().filename();
      if (name != "libKestrel.so") fs::create_symlink(library, bundle_ / "Frameworks" / name);
    }
    InstallHostAs("libKestrel.so");
    WriteFile(Home() / "events", "");
  }

  void InstallHostAs(const char* name) {
    fs::create_symlink(built_ / "Frameworks/liblauncher_test_host.so", bundle_ / "Frameworks" / name);
  }

  static bool WaitForWindowOf(const std::string& owner) {
    using namespace platform::desktop;
    return WaitFor([&] { return std::ranges::count(ListWindows(), owner, &WindowInfo::owner_name) == 1; });
  }

  static std::string Events() { return ReadFile(Home() / "events"); }
  static bool WaitForEvent(const std::string& text) {
    return WaitFor([&] { return Events().find(text) != std::string::npos; });
  }

  const fs::path built_ = BuiltProgram("Tessel").parent_path().parent_path();
  const fs::path bundle_ = Home() / "bundle";
  const std::string program_ = bundle_ / "bin/Tessel";
  ProcessOptions options_;
  Display display_;
};

TEST_F(Launcher, ShowsTheHostTakesAUrlFromTheDesktopAndExitsThroughAllSteps) {
  const ChildProcess client({program_, "--open-url", "vykzuzproto://test/--type=renderer"}, options_);
  ASSERT_TRUE(WaitForEvent("url "));
  EXPECT_TRUE(WaitForWindowOf("Tessel机构版"));

  WriteFile(fs::path(std::getenv("XDG_DATA_HOME")) / "applications/Tessel.desktop",
            ReadFile(built_ / "Resources/Tessel.desktop"));
  OutputOf({"xdg-mime", "default", "Tessel.desktop", "x-scheme-handler/vykzuzproto"});
  OutputOf({"xdg-open", "vykzuzproto://test/exit"});

  EXPECT_EQ(client.Wait(), 0) << client.Errors();
  EXPECT_EQ(Events(), "event 0\nevent 3\narguments " + program_ +
                          "\nurl vykzuzproto://test/--type=renderer\nurl vykzuzproto://test/exit\n"
                          "will quit\nlog out\nminimise first page\ndestroy first page\nevent 1\n");
  EXPECT_TRUE(WaitFor([] { return fs::exists(Home() / "a") && fs::exists(Home() / "b"); }));
}

TEST_F(Launcher, RefusesToStartRightAfterAnotherClient) {
  const ChildProcess first({program_}, options_);
  ASSERT_TRUE(WaitForEvent("arguments "));
  // A start time that stays recent however slowly the second client starts.
  const fs::path table = fs::path(std::getenv("XDG_RUNTIME_DIR")) / "quillon.qvykedu.instancestate";
  const ChildProcess second({program_}, options_);
  ASSERT_TRUE(WaitFor([&] {
    constexpr int kStartTimeOffset = 28;
    const auto now = static_cast<uint32_t>(std::time(nullptr));
    std::fstream(table, std::ios::in | std::ios::out)
        .seekp(kStartTimeOffset)
        .write(reinterpret_cast<const char*>(&now), sizeof now);
    return !second.IsRunning();
  }));
  EXPECT_EQ(second.Wait(), 210);
  EXPECT_TRUE(first.IsRunning());
}

TEST_F(Launcher, RestartsWithTheClassPending) {
  const ChildProcess client({program_, "--open-url", "vykzuzproto://test/restart"}, options_);
  EXPECT_EQ(client.Wait(), 0) << client.Errors();
  EXPECT_TRUE(WaitForEvent(
      " VykZuzProto://opencourse?termid=1234&reStartFromLastClass=1&fuin=456&logintype=2&cloud_type=2&more=1\n"))
      << Events();
  EXPECT_TRUE(WaitForEvent("pending 1234\n")) << Events();
}

TEST_F(Launcher, TheConfigurationSurvivesARestartWithTheServiceDown) {
  service::TestService service;
  service.Use<service::Configuration>().SetPair("Greeting", "hello");
  for (const bool down : {false, true}) {
    service.http().SetDown(down);
    WriteFile(Home() / "events", "");
    EXPECT_EQ(RunCommand({program_, "--open-url", "vykzuzproto://test/pair"}, options_).status, 0);
    EXPECT_THAT(Events(), HasSubstr("pair hello\n"));
  }
}

TEST_F(Launcher, AFrozenClientIsKilledAndComesBackWithItsClassPending) {
  const ScopedEnvironment clock("USE_TEST_CLOCK", "1");
  {
    const ChildProcess client({program_, "--open-url", "vykzuzproto://test/freeze"}, options_);
    EXPECT_EQ(client.Wait(), 128 + SIGKILL) << client.Errors();
  }
  EXPECT_TRUE(WaitForEvent("arguments opencourse?termid=1234&fuin=456&freeze_auto_restart&reStartFromLastClass=1&\n"))
      << Events();
  EXPECT_TRUE(WaitForEvent("pending 1234\n")) << Events();
}

TEST_F(Launcher, RunsBrowserHelpersAndExplainsAMissingLibrary) {
  fs::remove(bundle_ / "Frameworks/libCobalt.so");
  EXPECT_EQ(RunCommand({program_, "--type=renderer"}).status, 255);
  InstallHostAs("libCobalt.so");
  EXPECT_EQ(RunCommand({program_, "-x", "a--type=gpu"}).status, 43);

  fs::remove(bundle_ / "Frameworks/libKestrel.so");
  const ChildProcess client({program_});
  ASSERT_TRUE(WaitForWindowOf("Tessel"));
  EXPECT_TRUE(WaitFor([&] {
    display_.PressKey("Escape");
    return !client.IsRunning();
  }));
  EXPECT_EQ(client.Wait(), 255);
}

TEST(Ferrule, SignalsNothingButAValidProcessId) {
  const std::string helper = BuiltProgram("Tessel").parent_path().parent_path() / "Resources/res/Ferrule";
  EXPECT_EQ(OutputOf({helper, "a", "b"}),
            "命令行参数数量: 3\nargs[0]=[" + helper + "]\nargs[1]=[a]\nargs[2]=[b]\n错误参数");
  for (const char* id : {"abc", "12x", "", "+-1", "99999999999999999999"}) {
    EXPECT_THAT(OutputOf({helper, "/bin/true", id, "x"}), HasSubstr("传入了错误的pid, err:")) << id;
  }

  const ChildProcess bystander({"sleep", "600"});
  const std::string wrapsToBystander = "+" + std::to_string((int64_t{1} << 32) + bystander.pid());
  EXPECT_THAT(OutputOf({helper, "/absent", wrapsToBystander, "x"}), HasSubstr("/absent: No such file"));
  EXPECT_TRUE(bystander.IsRunning());
}

}  // namespace
