/*
 * Drives the loss statistics with a test clock and compares whole windows. The times are chosen
 * around the default delay of 500 ms plus the two-second window age, so a window closes 2.5 s
 * after its first packet. The cases cover one lost, repaired or duplicated packet, the closing and
 * reset times, and a sequence number wrap.
 */
#include "rtc/webrtc/stats/loss_rate_statistics.h"

#include <gtest/gtest.h>

#include "platform/task/test_clock.h"

using namespace std::chrono_literals;
using skarn::LossRateStatistics;

namespace {

struct Window {
  uint32_t expected, raw, fec, arq, raw_loss, final_loss;
  bool operator==(const Window&) const = default;
};

// Reading is not passive: GetStats may close a window or reset the figures at the clock's current
// time.
Window Read(LossRateStatistics& statistics) {
  const auto s = statistics.GetStats();
  return {s.expected_packets, s.raw_received, s.fec_recovered, s.arq_recovered, s.raw_loss_rate, s.final_loss_rate};
}

}  // namespace

TEST(LossRateStatisticsTest, OneWindowOfAHundredPackets) {
  enum Fate { kArrives, kNackedThenLate, kRecoveredByFec, kLost, kDuplicated };
  struct Case {
    Fate fate;
    Window window;
  };
  for (const Case& c : {Case{kArrives, {100, 100, 0, 0, 0, 0}}, Case{kNackedThenLate, {100, 99, 0, 1, 1, 0}},
                        Case{kRecoveredByFec, {100, 99, 1, 0, 1, 0}}, Case{kLost, {100, 99, 0, 0, 1, 1}},
                        Case{kDuplicated, {100, 100, 0, 0, 0, 0}}}) {
    SCOPED_TRACE(c.fate);
    platform::task::TestClock clock;
    LossRateStatistics statistics;
    for (uint16_t n = 1; n <= 100; ++n) {
      if (n == 50 && c.fate != kArrives && c.fate != kDuplicated) {
        if (c.fate == kNackedThenLate) statistics.UpdateNack({50});
        // Skips the clock step too, so these cases end at 2599 ms instead of 2600 ms, still past
        // the 2500 ms limit.
        continue;
      }
      statistics.OnRtpPacket(n, false);
      if (c.fate == kDuplicated) statistics.OnRtpPacket(n, false);
      clock.Advance(1ms);
    }
    clock.Advance(200ms);
    if (c.fate == kNackedThenLate) statistics.OnRtpPacket(50, false);
    if (c.fate == kRecoveredByFec) statistics.OnRtpPacket(50, true);
    // 100 ms of packets and the 200 ms wait are already spent, so this brings the first packet's
    // age to about 2.6 s.
    clock.Advance(2600ms - 300ms);
    EXPECT_EQ(Read(statistics), c.window);
  }
}

TEST(LossRateStatisticsTest, NoWindowClosesEarlyAndSilenceResets) {
  platform::task::TestClock clock;
  LossRateStatistics statistics;
  for (uint16_t n = 0; n < 10; ++n) statistics.OnRtpPacket(n, false);
  clock.Advance(2400ms);
  EXPECT_EQ(Read(statistics), (Window{}));
  clock.Advance(200ms);
  EXPECT_EQ(Read(statistics).expected, 10u);
  // The window closed at 2.6 s, so 4 s of silence keeps it. The next step makes 6 s, over the
  // five-second limit, because the read in between does not restart the count.
  clock.Advance(4s);
  EXPECT_EQ(Read(statistics).expected, 10u);
  clock.Advance(2s);
  EXPECT_EQ(Read(statistics), (Window{}));
}

TEST(LossRateStatisticsTest, SequenceWrapCountsNoFalseLoss) {
  platform::task::TestClock clock;
  LossRateStatistics statistics;
  for (uint32_t n = 65500; n < 65536 + 40; ++n) statistics.OnRtpPacket(static_cast<uint16_t>(n), false);
  clock.Advance(2600ms);
  // 36 numbers up to 65535 and 40 from 0 on make 76.
  EXPECT_EQ(Read(statistics), (Window{76, 76, 0, 0, 0, 0}));
}
