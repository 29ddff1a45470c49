/*
 * Drives two receive-side statistics classes by hand on a test clock and compares their counters
 * with worked figures. The packet test feeds raw and recovered sequence numbers and reads the
 * counts after each wait. The stutter test sends one update per 20 ms step, so gap lengths become
 * plain step counts.
 */
#include <gtest/gtest.h>

#include "platform/task/test_clock.h"
#include "rtc/wavo/stats/audio_stutter_statistics.h"
#include "rtc/wavo/stats/packet_recv_statistics.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;

TEST(PacketRecvStatistics, CountsLossAndRecoveryAcrossTheWrapAndTakesLatePackets) {
  // Offset 4 is UINT32_MAX and offset 5 wraps to 0, so the ten numbers straddle the wrap.
  constexpr uint32_t kFirst = UINT32_MAX - 4;
  task::TestClock clock;
  PacketRecvStatistics statistics(950);
  const auto counts = [&](task::Duration wait) {
    clock.Advance(wait);
    const auto s = statistics.GetStats();
    return std::vector{s.expected, s.received, s.lost, s.fec_recovered, s.arq_recovered, s.lost_after_recovery};
  };
  // Offsets 0 to 9 make ten expected; 3, 6 and 7 are missing and the second 9 is not counted,
  // which leaves seven received and three lost.
  for (const uint32_t i : {0, 1, 2, 4, 5, 8, 9, 9}) statistics.AddRawReceivedPacket(kFirst + i);
  EXPECT_EQ(counts(10ms), (std::vector{10, 7, 3, 0, 0, 3}));

  statistics.AddFecRecoveredPacket(kFirst + 6);
  statistics.AddArqRecoveredPacket(kFirst + 7);
  EXPECT_EQ(counts(500ms), (std::vector{10, 7, 3, 1, 1, 1}));

  counts(500ms);  // Closes the window.
  for (const int i : {3, -1, 20}) statistics.AddRawReceivedPacket(kFirst + i);
  EXPECT_EQ(counts(500ms), (std::vector{10, 9, 1, 0, 1, 0}));
}

TEST(AudioStutterStatistics, CountsLongGapsAndBurstsOfShortOnes) {
  const struct {
    const char* name;
    std::vector<task::Duration> gaps;
    bool muted, low_volume;
    uint32_t count, time, capped_time;
  } cases[] = {
      {"one long gap", {600ms}, false, false, 1, 600, 600},
      {"three short ones", {160ms, 160ms, 160ms}, false, false, 1, 480, 480},
      {"two short ones", {160ms, 160ms}, false, false, 0, 0, 0},
      {"a pause", {12s}, false, false, 0, 0, 0},
      {"ending in silence", {600ms}, true, false, 0, 0, 0},
      {"ending softly", {700ms}, false, true, 0, 0, 0},
      {"beyond the cap", {7s}, false, false, 1, 7000, 5000},
  };
  task::TestClock clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioStutterStatistics statistics;
    const auto play = [&](task::Duration time, bool idle, bool muted = false, bool low_volume = false) {
      for (; time > 0ms; time -= 20ms) {
        clock.Advance(20ms);
        statistics.Update(idle, muted, low_volume);
      }
    };
    play(4s, /*idle=*/true);  // Within the warm-up.
    play(1100ms, /*idle=*/false);
    for (const task::Duration gap : c.gaps) {
      // A gap runs from one active update to the next: 600 ms is 29 idle steps and then the active
      // one, which also carries the muted or low-volume flag.
      play(gap - 20ms, /*idle=*/true);
      play(20ms, /*idle=*/false, c.muted, c.low_volume);
    }
    play(1100ms, /*idle=*/false);
    const auto stats = statistics.GetAndResetStats();
    EXPECT_EQ(stats.stutter_count, c.count);
    EXPECT_EQ(stats.stutter_time, c.time);
    EXPECT_EQ(stats.capped_stutter_time, c.capped_time);
  }
}

}  // namespace
}  // namespace wavo
