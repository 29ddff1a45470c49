// A teacher's class at a busy pace for the main thread: the microphone's level painted on its button ten times a
// second, the stream monitor's label and chart taking the room's statistics every 3 s, and a hundred member changes a
// second coming in as the service pushes them. Reports the main thread's processor time as a share of the wall time,
// which must stay under 2%.

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "tests/support/bench/main_thread.h"
#include "tests/support/home.h"
#include "tests/support/qt/application.h"

namespace {

using service::Directory;
using Room = IVideoRoomCoreController;

constexpr int kMemberChangesPerSecond = 100;
constexpr int kGuests = 50;  // Who come and go, in turn.
constexpr uint64_t kFirstGuest = 7000;
constexpr auto kStatisticsEvery = std::chrono::seconds(3);
constexpr auto kLevelEvery = std::chrono::milliseconds(100);
constexpr auto kRunTime = std::chrono::seconds(9);
constexpr double kBudgetShare = 0.02;
constexpr char kPushType[] = "quillon.im.s2c.msgtype0x210.submsgtype0x4d.MsgBody";

struct BusyClass : HandsTest {
  using HandsTest::classroom;
  using HandsTest::commands_;
  using HandsTest::room;
  void TestBody() override {}

  // A guest coming in or leaving, as protoc encodes the push.
  std::string Change(uint64_t guest, bool comes) const {
    return ProtocEncoded(kPushType, "uint32_sub_cmd: 2 msg_subcmd0x2_member_update_list { str_course_abs_id: '" +
                                        std::to_string(Directory::kTermId) +
                                        "' uint32_totalcount: " + std::to_string(kGuests) +
                                        " rpt_msg_member_update_list { uint32_changetype: " + (comes ? "1" : "0") +
                                        " uint64_uin: " + std::to_string(guest) + " str_nick_name: '旁听生' } }");
  }

  void FireStatistics(uint16_t loss) {
    ZuzRoomStatParam statistics;
    statistics.upLoss = loss;
    statistics.sentBytes = 120000;
    statistics.receivedBytes = 40000;
    statistics.systemCpu = 3000;
    statistics.local[0].frameRate = 15;
    Room::Evt_RoomStateInfo event;
    event.text = "state";
    event.statistics = &statistics;
    classroom->FireEvent(event);
  }
};

void Measure(benchmark::State& state) {
  BusyClass busy;
  std::vector<std::string> comings, leavings;
  for (int i = 0; i < kGuests; ++i) {
    comings.push_back(busy.Change(kFirstGuest + i, true));
    leavings.push_back(busy.Change(kFirstGuest + i, false));
  }
  // The own audio starts the level on the microphone button.
  Room::Evt_AVStateChange audio;
  audio.uin = Zuz::Core::GetSelfTinyID();
  audio.state = Zuz::ZuzUserAVStateEvt(5);
  busy.classroom->FireEvent(audio);

  auto* members = busy.classroom->FindController<IMemberListAndRoleRightCoreController>();
  for (auto _ : state) {
    std::atomic<bool> stop = false;
    std::atomic<int> sent = 0;
    // The service's side, on a thread of its own as the service's network is.
    std::thread pushes([&] {
      auto due = std::chrono::steady_clock::now();
      for (int count = 0; !stop; ++count) {
        const int guest = count % kGuests;
        const bool comes = count / kGuests % 2 == 0;
        busy.commands_.Send(Directory::kTeacher, {.command = "0x4d",
                                                  .body = comes ? comings[guest] : leavings[guest],
                                                  .store_sequence = busy.commands_.NextStoreSequence()});
        ++sent;
        due += std::chrono::microseconds(1000000 / kMemberChangesPerSecond);
        std::this_thread::sleep_until(due);
      }
    });
    QTimer level;
    int tick = 0;
    QObject::connect(&level, &QTimer::timeout, [&] { busy.room.micLevel = static_cast<unsigned>(tick++ * 37 % 100); });
    level.start(kLevelEvery);
    QTimer statistics;
    QObject::connect(&statistics, &QTimer::timeout, [&] { busy.FireStatistics(static_cast<uint16_t>(tick % 3 * 40)); });
    statistics.start(kStatisticsEvery);

    const test_support::MainThreadUse use = test_support::RunEventLoopFor(kRunTime);
    stop = true;
    pushes.join();
    const double seconds = use.seconds;
    state.counters["main_thread_share"] = use.share;
    state.counters["budget_share"] = kBudgetShare;
    state.counters["member_changes_per_second"] = sent / seconds;
    state.counters["members_held"] = static_cast<double>(members->GetCurrentAllMembers().size());
  }
}
void LevelMonitorAndMembers(benchmark::State& state) {
  const test_support::ScopedProgramHome home;
  Measure(state);
  test_support::EndQt();
}
BENCHMARK(LevelMonitorAndMembers)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
