#include <QFileOpenEvent>

#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/platform/local_hardware_info.h"
#include "lite/framework/edubase/platform/platform_util.h"
#include "lite/framework/edubase/platform/tests/desktop_test.h"
#include "platform/system/process.h"
#include "platform/system/settings.h"
#include "tests/support/home.h"

namespace {

using namespace BaseLib::PlatformUtil;
using namespace test_support;
using SystemTest = DesktopTest;

constexpr uint64_t kMiB = 1 << 20;

// Qt connects to the session bus once, possibly as it starts, so one bus serves the whole program.
struct SessionBus : testing::Environment {
  void SetUp() override {
    daemon.emplace(Command{"dbus-daemon", "--session", "--nofork", "--print-address", "--address=" + address});
    ASSERT_TRUE(WaitFor([this] { return !daemon->Output().empty(); }));
    variable.emplace("DBUS_SESSION_BUS_ADDRESS", address);
  }
  void TearDown() override { daemon.reset(); }

  const std::string address = "unix:abstract=edubase-test-" + std::to_string(getpid());
  std::optional<ChildProcess> daemon;
  std::optional<ScopedEnvironment> variable;
};
[[maybe_unused]] const auto* const kSessionBus = testing::AddGlobalTestEnvironment(new SessionBus);

TEST_F(SystemTest, MemoryIsTheInstalledMemory) {
  uint64_t total = 0, used = 0, free = 0;
  ASSERT_TRUE(GetComputerMemoryInfo(total, used, free));
  EXPECT_EQ(total, 1024 * std::stoull(OutputOf({"awk", "/MemTotal/ {print $2}", "/proc/meminfo"})));
  EXPECT_EQ(used + free, total);
  EXPECT_TRUE(CLocalHardwareInfo::GetMemoryInfo().startsWith(QString("当前总内存：%1MB").arg(total / kMiB)));
  EXPECT_TRUE(WaitFor([] { return GetCurrentCPUUsagePrencent() > 0; }));
}

TEST_F(SystemTest, PathListsGetColonsAndNeverTheWorkingDirectory) {
  const ScopedEnvironment path("PATH", "");
  const ScopedEnvironment other("OTHER_LIST", "");
  EXPECT_TRUE(SetEnvironmentVariableQ("PATH", ";/a;;/b;"));
  EXPECT_EQ(GetEnvironmentVariableQ("PATH"), "/a:/b");
  SetEnvironmentVariableQ("PATH", "/home/老师/bin");
  SetEnvironmentVariableQ("PATH", GetEnvironmentVariableQ("PATH") + ";/b");
  EXPECT_STREQ(getenv("PATH"), "/home/老师/bin:/b");
  SetEnvironmentVariableQ("OTHER_LIST", "a;b;");
  EXPECT_STREQ(getenv("OTHER_LIST"), "a:b:");
}

TEST_F(SystemTest, AUrlReachesItsListenerWholeAndTheLogMasked) {
  QString received;
  QObject owner;
  InstallUrlSchemesListen(0, {&owner, [&](QString url) { received = url; }});
  const QString url = "zuz://enter?psw=secret&term=7&uidA2=secret&a2_ticket=secret";
  for (const QString& text : {url, QString()}) {
    QFileOpenEvent event{QUrl(text)};
    QCoreApplication::sendEvent(qApp, &event);
  }
  EXPECT_EQ(received, url);
  EXPECT_EQ(GetUrlSchemesCmd(), url);
  EXPECT_GE(Traced("UrlSchemesCmd: zuz://enter?psw=***&term=7&uidA2=***&a2_ticket=***"), 1);
  EXPECT_EQ(Traced("secret"), 0);
}

TEST_F(SystemTest, LockingTheScreenCallsTheFirstWatcher) {
  const auto announce = [](const std::string& locked) {
    OutputOf(
        {"dbus-send", "--session", "/ScreenSaver", "org.freedesktop.ScreenSaver.ActiveChanged", "boolean:" + locked});
  };
  QObject owner;
  std::string seen;
  CreateSysNotifyWatcher({&owner, [&](bool locked) { seen += locked ? 'L' : 'U'; }});
  CreateSysNotifyWatcher({&owner, [&](bool) { seen += '?'; }});
  // Repeated, because the bus learns of the watcher a moment later.
  ASSERT_TRUE(WaitFor([&] {
    announce("true");
    return seen == "L";
  }));
  announce("false");
  ASSERT_TRUE(WaitFor([&] { return seen == "LU"; }));

  DestorySysNotifyWatcher();
  CreateSysNotifyWatcher({&owner, [&](bool) { seen += '2'; }});
  EXPECT_TRUE(WaitFor([&] {
    announce("true");
    return seen == "LU2";
  }));
  DestorySysNotifyWatcher();
}

TEST_F(SystemTest, OnlyThisApplicationsOrphanedHelpersAreEnded) {
  const std::string helper = Home() / "QtWebEngineProcess";
  std::filesystem::copy_file("/usr/bin/xmessage", helper);
  const std::string log = "--log-file=" + BaseLib::Debug::GetWindowsAppDataDir().toStdString();
  const std::string ours = log + "/Quillon/web/cefLogFile.log";
  const auto runs = [&](int id) {
    const auto process = platform::system::GetProcessInfo(id);
    return process && process->executable == helper;
  };
  // These two are children of a shell, not of a client.
  const ChildProcess shell({"sh", "-c", "$0 $1 & echo $!; $0 $2 & echo $!; wait", helper, ours, log + "/Other/log"});
  const ChildProcess inUse({helper, ours});
  int orphan = 0, foreign = 0;
  ASSERT_TRUE(WaitFor([&] { return sscanf(shell.Output().c_str(), "%d %d", &orphan, &foreign) == 2; }));
  ASSERT_TRUE(WaitFor([&] { return runs(orphan) && runs(foreign) && runs(inUse.pid()); }));

  ForceKillCefHelperProcess("class");
  EXPECT_TRUE(WaitFor([&] { return !runs(orphan); }));
  EXPECT_TRUE(runs(foreign));
  EXPECT_TRUE(inUse.IsRunning());
}

TEST_F(SystemTest, AccessIsGrantedUnlessTheDeploymentDeniesIt) {
  EXPECT_TRUE(HasSysAccess(AuthType::kScreenRecording));
  EXPECT_FALSE(HasSysAccess(AuthType::kAccessibility));
  Json::Value denied;
  denied.append("screen");
  const platform::system::ScopedSetting setting("denied_permissions", denied);
  EXPECT_FALSE(HasSysAccess(AuthType::kScreenRecording));
  EXPECT_TRUE(HasSysAccess(AuthType::kMicrophone));
}

TEST(SharedFiles, TheMediaTestIsTrueForWhatCannotBeShared) {
  EXPECT_FALSE(IsSupportMediaType("MP4"));
  EXPECT_TRUE(IsSupportMediaType("docx"));
}

TEST(HardwareInfo, HeavyApplicationsAreListedTwoToALine) {
  const QString blanks = "&nbsp;&nbsp;&nbsp;&nbsp;";
  EXPECT_EQ(CLocalHardwareInfo::GetProcressSuggset(
                {{"chrome", 900 * kMiB}, {"Chrome", kMiB}, {"wpp", 5000 * kMiB}, {"KuGou", 900 * kMiB + 1}}),
            QString("<span style=\"color:#FF4444;\">%1酷狗音乐(900MB)&nbsp;&nbsp;</span>;"
                    "<span>%1Chrome浏览器(900MB)&nbsp;&nbsp;</span>;<br />"
                    "<span style=\"color:#FF4444;\">%1WPS金山PPT(5000MB)&nbsp;&nbsp;</span>;<p>当前系统共4个进程</p>")
                .arg(blanks));

  QMap<QString, uint64_t> processes;
  for (const auto& [count, comment] : {std::pair{120, ""}, {121, "，进程数有点多"}, {141, "，电脑压力山大！"}}) {
    while (processes.size() < count) processes[QString::number(processes.size())] = kMiB;
    EXPECT_EQ(CLocalHardwareInfo::GetProcressSuggset(processes),
              QString("无<p>当前系统共%1个进程%2</p>").arg(count).arg(comment));
  }
}

TEST(HardwareInfo, OnlyTheFirstProcessOfANameCounts) {
  const QMap<QString, ProcressInfo> processes = {{"a", {30 * kMiB - 1, 1, "chrome"}}, {"b", {30 * kMiB, 2, "chrome2"}}};
  EXPECT_FALSE(isFindProcressAndRetIndex(processes, "Chrome"));
  EXPECT_EQ(isFindProcressAndRetIndex(processes, "Chrome2").value().processId, 2u);
}

}  // namespace
