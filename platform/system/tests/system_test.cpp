/*
 * Tests sockets, settings, stores, processes and machine facts against the real kernel, file
 * system and command-line tools. Settings and store tests write their files where the code under
 * test looks for them, then read back through the public calls. Several tests use real threads or
 * child processes, so they either join them or poll until the expected state appears.
 */
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/system/folders.h"
#include "platform/system/machine.h"
#include "platform/system/permissions.h"
#include "platform/system/process.h"
#include "platform/system/settings.h"
#include "platform/system/sockets.h"
#include "platform/system/store.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/scoped_environment.h"

namespace platform::system {
namespace {

using namespace test_support;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

void WriteUserSettings(std::string_view json) { WriteFile(ProductConfigFolder() / "deployment.json", json); }

// Asks the kernel which port a socket got, in host byte order. Both the listener and the client
// get theirs from the kernel.
uint16_t PortOf(int socket) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

TEST(SocketsTest, ALoopbackPeerIsOwnedByThisUserUntilItCloses) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero, so bind picks a free one and the test cannot clash with a port in use.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  address.sin_port = htons(PortOf(listener));
  const int client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const int accepted = accept(listener, nullptr, nullptr);

  EXPECT_EQ(LoopbackPeerUser(PortOf(listener), PortOf(client)), CurrentUserId());
  // Flipping the lowest bit gives a neighbouring port, such as 40001 for 40000, which has no
  // connection to the listener.
  EXPECT_EQ(LoopbackPeerUser(PortOf(listener), PortOf(client) ^ 1), std::nullopt);
  // The ports are read now because a closed descriptor can no longer be asked for them.
  const uint16_t server = PortOf(listener);
  const uint16_t gone = PortOf(client);
  // The client closes first, so the kernel may still list its end for a while, but no longer as
  // established, and the lookup skips it.
  close(client);
  close(accepted);
  close(listener);
  EXPECT_EQ(LoopbackPeerUser(server, gone), std::nullopt);
}

TEST(SettingsTest, TheEnvironmentHoldsOverTheUserAndTheUserOverTheBundle) {
  EXPECT_TRUE(ReloadSettings());
  EXPECT_EQ(SettingString("site", "default.test"), "default.test");
  WriteUserSettings(R"({"site": "user.test", "port": 70000, "denied_permissions": ["screen"]})");
  EXPECT_EQ(SettingString("site"), "user.test");
  // 70000 is above 65535, so the fallback must come back and not the 4464 that cutting it to 16
  // bits would give.
  EXPECT_EQ(SettingPort("port", 80), 80);
  EXPECT_EQ(SettingInt("site", 7), 7);
  EXPECT_FALSE(IsPermissionGranted(Permission::kScreenCapture));
  EXPECT_TRUE(IsPermissionGranted(Permission::kCamera));

  // The proxy's brackets set the IPv6 address apart from the port and are dropped from the host.
  // The host name is stored in lower case.
  WriteFile(Home() / "chosen.json", R"({"site": "chosen.test", "proxy": "[::1]:8080", "hosts": {"A.test": "::2"}})");
  const ScopedEnvironment chosen("CLASSROOM_SETTINGS", Home() / "chosen.json");
  {
    // The override holds over the chosen file too, and ends with this block.
    const ScopedSetting scoped("site", "scoped.test");
    EXPECT_EQ(SettingString("site"), "scoped.test");
  }
  EXPECT_EQ(SettingString("site"), "chosen.test");
  const NetworkSettings network = GetNetworkSettings();
  EXPECT_EQ(network.proxy_host, "::1");
  EXPECT_EQ(network.proxy_port, 8080);
  EXPECT_EQ(network.hosts.at("a.test"), "::2");
}

TEST(SettingsTest, AFaultNamesTheFileAndTheKey) {
  // Each case pairs a faulty file with the key that the message must name. The first is cut short,
  // and the second is valid JSON but not an object.
  const std::pair<const char*, const char*> cases[] = {{"{", ""},
                                                       {"[]", ""},
                                                       {R"({"proxy": "no-port"})", "proxy"},
                                                       {R"({"proxy": 8080})", "proxy"},
                                                       {R"({"hosts": {"a.test": 1}})", "hosts"},
                                                       {R"({"ca_file": "absent.pem"})", "ca_file"}};
  for (const auto& [json, key] : cases) {
    WriteUserSettings(json);
    EXPECT_THAT(ReloadSettings().error(), AllOf(HasSubstr(SettingsFile()), HasSubstr(key))) << json;
  }
  // A chosen file that is missing is a fault in itself; the user's file does not step in for it.
  const ScopedEnvironment chosen("CLASSROOM_SETTINGS", "/absent.json");
  EXPECT_THAT(ReloadSettings().error(), HasSubstr("/absent.json"));
}

TEST(StoreTest, ConcurrentUpdatesAreAllKeptInAPrivateFile) {
  // The slashes and dots in the name must not lead out of the stores folder, which the check of
  // the parent path confirms.
  const Store store("../room/keys");
  {
    // The threads are joined when the vector goes at the end of this block, so all eight updates
    // are done before the count is read.
    std::vector<std::jthread> writers;
    for (int i = 0; i < 8; ++i) {
      // An absent count is null and reads as 0, so eight updates must end at 8. If two writers
      // read the same old value, the count would fall short.
      writers.emplace_back([&] { store.Update([](Json::Value& all) { all["count"] = all["count"].asInt() + 1; }); });
    }
  }
  EXPECT_EQ(Store("../room/keys").Get<int>("count"), 8);
  EXPECT_EQ(store.Get<std::string>("count"), std::nullopt);
  EXPECT_EQ(store.path().parent_path(), ProductDataFolder() / "stores");
  EXPECT_EQ(OutputOf({"stat", "-c%a", store.path()}), "600\n");
}

TEST(StoreTest, ADamagedFileIsReportedAndSetAside) {
  const Store store("damaged");
  // The string and the object are both unfinished, so Load must fail, while Set renames the file
  // and starts from an empty object.
  WriteFile(store.path(), "{\"half");
  EXPECT_THAT(store.Load().error(), HasSubstr(store.path()));
  EXPECT_TRUE(store.Set("key", true));
  EXPECT_THAT(store.Keys(), ElementsAre("key"));
  EXPECT_EQ(test_support::ReadFile(store.path().string() + ".damaged"), "{\"half");
}

TEST(StoreTest, AWriterThatIsKilledLeavesOldOrNewContents) {
  // A long text gives the kill a better chance to land in the middle of a write.
  constexpr size_t kLength = 200'000;
  const Store store("killed");
  ASSERT_TRUE(store.Set("text", std::string(kLength, 'a')));
  for (int round = 0; round < 12; ++round) {
    const pid_t writer = fork();
    // Only the child, where fork returned 0, enters this loop, and it stays there until it is
    // killed. It writes all a and all b in turn.
    for (int i = 0; writer == 0; ++i) store.Set("text", std::string(kLength, 'a' + i % 2));
    ASSERT_GT(writer, 0);
    // The delay grows from 0 to 33 ms, so that the kills fall at different points of a write.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * round));
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    const std::string text = store.Get<std::string>("text").value_or("");
    // A short, mixed or missing text fails here, since either letter must fill the whole length.
    ASSERT_TRUE(text == std::string(kLength, 'a') || text == std::string(kLength, 'b'));
  }
}

TEST(ProcessTest, ADetachedProgramIsListedUntilItEnds) {
  // A program that cannot be started is reported to the caller by name.
  EXPECT_THAT(StartDetached({"no-such-program"}).error(), HasSubstr("no-such-program"));
  const auto id = StartDetached({"sleep", "60"});
  ASSERT_TRUE(id);
  EXPECT_TRUE(WaitFor([&] {
    // The detached program is still a direct child of this process, as its parent id shows.
    return std::ranges::any_of(ListProcesses(), [&](const ProcessInfo& process) {
      return process.id == *id && process.parent_id == getpid() && process.name == "sleep" &&
             process.arguments == std::vector<std::string>{"sleep", "60"} && process.resident_bytes > 0;
    });
  }));
  kill(*id, SIGTERM);
  EXPECT_TRUE(WaitFor([&] { return !GetProcessInfo(*id); }));
}

TEST(MachineTest, FactsAgreeWithTheSystemsTools) {
  EXPECT_EQ(OsName(), OutputOf({"sh", "-c", ". /etc/os-release; printf %s \"$PRETTY_NAME\""}));
  // The kernel gives the total in units of 1024 bytes. stoull skips the leading blanks and stops
  // before the unit.
  EXPECT_EQ(Memory().total, 1024 * std::stoull(OutputOf({"sed", "-n", "s/^MemTotal://p", "/proc/meminfo"})));
  // The line break makes a name that was cut short fail.
  EXPECT_THAT(OutputOf({"lscpu"}), HasSubstr(ProcessorName() + "\n"));
  EXPECT_LE(PhysicalCoreCount(), LogicalCoreCount());
  const auto times = SystemCpuTimes();
  ASSERT_TRUE(times);
  EXPECT_GT(times->busy.count(), 0);
  EXPECT_GE(times->total, times->busy);
}

}  // namespace
}  // namespace platform::system
