/*
 * Checks the time code and the small statistics helpers on a TestClock, or with times passed in as
 * numbers, so that hours pass without waiting. The Ntp tests run an NtpService against a
 * TimeServer whose behaviour they set; Sync starts one round, moves the clock and returns what the
 * observer was told.
 */
#include "rtc/mistra_base/stats/histogram.h"
#include "rtc/mistra_base/stats/rate_limiter.h"
#include "rtc/mistra_base/storage/persist_storage.h"
#include "rtc/mistra_base/tests/support.h"
#include "rtc/mistra_base/time/ntp_sync.h"
#include "rtc/mistra_base/time/presentation_timestamp.h"
#include "rtc/mistra_base/util/watchdog.h"
#include "tests/service/sdk_base/time_server.h"

namespace mistra::test {
namespace {

class Ntp : public testing::Test, NtpService::Observer {
 protected:
  Ntp() { ntp_->AddObserver(this); }

  int Sync() {
    result_ = kNone;
    EXPECT_EQ(ntp_->Start(), 0);
    // One address gets four rounds of 100 ms, so a second lets even a failing sync with two
    // addresses come to its end.
    clock_.Advance(1s);
    return result_;
  }
  double OffsetUs() const { return ntp_->GetNtpTimestamp1970() - task::WallNowUs(); }

  static constexpr int kNone = 99;
  task::TestClock clock_;
  service::TestService service_;
  service::TimeServer& server_ = service_.Use<service::TimeServer>();
  std::atomic<int> result_ = kNone;
  // Declared last and so destroyed first: this stops the service's thread while the result and the
  // clock it uses still exist.
  const std::unique_ptr<NtpService> ntp_ = NtpService::Create();

 private:
  void OnNtpServiceFinished(NtpService::NtpResult result, const std::string&) override { result_ = result; }
};

TEST_F(Ntp, FindsTheOffsetAndKeepsItOverAStop) {
  for (const std::chrono::microseconds offset : {-3'600'123'456us, 250'000us}) {
    server_.Behave({.offset = offset});
    EXPECT_EQ(Sync(), NtpService::kNtpSyncSuccess);
    ntp_->Stop();
    EXPECT_NEAR(OffsetUs(), offset.count(), 5);
  }
  EXPECT_EQ(ntp_->Start(), 0);
  EXPECT_EQ(ntp_->Start(), -1);
}

// A hundred years back puts the server's stamps before 1970, where they read as negative. A reply
// from another port matches no known server.
TEST_F(Ntp, FailsWithoutATrustworthyReply) {
  using Behaviour = service::TimeServer::Behaviour;
  for (const Behaviour& behaviour :
       {Behaviour{.silent = true}, {.from_another_port = true}, {.offset = -100 * 365 * 24h}}) {
    server_.Behave(behaviour);
    EXPECT_EQ(Sync(), NtpService::kNtpSyncFailed);
  }
  service_.SetSetting("sdk_time_server", "");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Sync(), NtpService::kNtpSyncFailed);
  EXPECT_EQ(ntp_->GetNtpTimestamp1970(), 0);
}

TEST_F(Ntp, AnUnsureServerGivesOnlyAProvisionalOffset) {
  server_.Behave({.offset = 2s, .root_dispersion = 7s});
  EXPECT_EQ(Sync(), NtpService::kNtpSyncInaccurate);
  EXPECT_NEAR(OffsetUs(), 2e6, 5);
}

TEST(NtpSamples, TheExtremesAreDroppedAndTheRestMustAgree) {
  EXPECT_EQ(GetResultOffset({5000, 5100, 5050, 9000}), 5075);
  EXPECT_EQ(GetResultOffset({-5000, -5100, -5050, -5060}), -5055);
  EXPECT_EQ(GetResultOffset({1, 1}), std::nullopt);
  // The mean is 30,000 and both middle values miss it by exactly the limit, which already counts
  // as disagreement.
  EXPECT_EQ(GetResultOffset({-1, 0, 60'000, 60'001}), std::nullopt);
}

TEST(PresentationClock, GoesOnAcrossShortBreaksOnly) {
  task::TestClock clock;
  const auto value_at_start = [] {
    const RunningBase base;
    return PTS::NowMs();
  };
  {
    const RunningBase base;
    EXPECT_EQ(PTS::NowMs(), 100u);
    clock.Advance(6h);
  }
  clock.Advance(10min);
  EXPECT_EQ(value_at_start(), 100u + (6h + 10min) / 1ms);
  // A break of exactly five hours is already too long. The step back after it puts the saved time
  // in the future, which also starts afresh.
  clock.Advance(5h);
  EXPECT_EQ(value_at_start(), 100u);
  clock.SetWallTime(task::WallNow() - 1s);
  EXPECT_EQ(value_at_start(), 100u);
  EXPECT_EQ(PTS::Compare(5, -5u), 10);
}

TEST(Watchdog, ReportsEachSilenceOnceAndTheRecovery) {
  struct Recorder : Watchdog::Observer {
    void OnAbnormal(Watchdog*) override { events += "-"; }
    void OnBackToNormal(Watchdog*) override { events += "+"; }
    std::string events;
  } recorder;
  task::TestClock clock;
  Watchdog watchdog(&recorder, 2s);
  watchdog.Start();
  clock.Advance(1500ms);
  watchdog.FeedbackStillWorking();
  // This makes 2499 ms of silence, more than the 2 s given above, and still no report is expected.
  // The minute that follows brings a single one.
  clock.Advance(2499ms);
  EXPECT_EQ(recorder.events, "");
  clock.Advance(1min);
  watchdog.FeedbackStillWorking();
  clock.Advance(2s);
  watchdog.FeedbackStillWorking();
  watchdog.Stop();
  clock.Advance(1min);
  EXPECT_EQ(recorder.events, "-+-+");
}

TEST(RateStatistics, NeedsEnoughDataForgetsOldDataAndClamps) {
  RateStatistics rate(1000, RateStatistics::kBpsScale);
  rate.Update(1000, 0);
  EXPECT_EQ(rate.Rate(0), std::nullopt);
  rate.Update(1000, 499);
  // 2000 bytes in the 500 ms from 0 to 499 are 16,000 bits in half a second.
  EXPECT_EQ(rate.Rate(499), 32'000u);
  EXPECT_EQ(rate.Rate(1499), std::nullopt);
  rate.Update(uint64_t{1} << 40, 1500);
  EXPECT_EQ(rate.Rate(1500), UINT32_MAX);
}

TEST(RateLimiter, RefusesWhatWouldExceedTheMaximum) {
  task::TestClock clock;
  RateLimiter limiter(1000);
  limiter.SetMaxRate(100'000);
  EXPECT_TRUE(limiter.TryUseRate(11'250));
  clock.Advance(999ms);
  // 100,000 bits per second allow 12,500 bytes in the 1000 ms window: 11,250 + 1251 is one too
  // many, 11,250 + 1250 just fits.
  EXPECT_FALSE(limiter.TryUseRate(1251));
  EXPECT_TRUE(limiter.TryUseRate(1250));
}

TEST(Histogram, PrintsItsIntervals) {
  Histogram histogram({10, 20});
  // 20 falls into the interval that it opens. The average is 51 / 3 = 17.
  for (const uint32_t value : {5, 20, 26}) histogram.Append(value);
  EXPECT_EQ(histogram.ToString(),
            "|[overall] >> average:17 min:5 max:26|[0, 10) >> sum:5 count:1 min:5 max:5|"
            "[10, 20) >> sum:0 count:0 min:null max:null|[20, +) >> sum:46 count:2 min:20 max:26|");
}

}  // namespace
}  // namespace mistra::test
