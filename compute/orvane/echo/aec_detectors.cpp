// Reports on the canceller's work: echo left in its output, and a device that cancels echo itself.

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "compute/orvane/base/log.h"
#include "compute/orvane/echo/aec_state.h"

using namespace orvane;
using namespace orvane::echo;

namespace {

constexpr float kHighSimilarity = 0.69f;
constexpr float kMidSimilarity = 0.65f;
constexpr float kLowSimilarity = 0.62f;
constexpr int kNoDetector = -98;
constexpr int kInvalidHistoryMs = 300;
constexpr int kHighLimit = 10;  // Blocks, as are the next two.
constexpr int kMidLimit = 30;
constexpr int kWindowLength = 100;  // So counts are percentages.
// far_frames grows with 10 ms steps of far-end activity, so this stands for about two seconds of
// it.
constexpr int kSettlingSteps = 200;
constexpr int kSimplexVotes = 5;
constexpr float kAudibleLevel = 500;

int Percent(float share) { return static_cast<int>(100 * share + 0.5f); }

bool Talks(const TdVAD& vad) { return vad.block_decision && vad.block_maximum > kAudibleLevel; }

void RaiseInvalidEvent(orvane_aec_t& aec, float threshold) {
  aec.detections.ec_invalid = 1;
  ++aec.detections.invalid_events;
  ORVANE_LOG(kTag, "ID=%d:Ec is invalid,TH=%.2f!", aec.id, threshold);
}

// The exchange comes first in the test, so the state is stored even with logging off. The first
// verdict is logged as a change too, since the state starts as kUnknown.
void SetHardwareState(orvane_aec_t& aec, int state, const LeakWindow& w) {
  if (std::exchange(aec.detections.hw3a_state, state) == state || !aec.data_log) return;
  ORVANE_LOG(kTag, "ID=%d:HW3A is %s:%d,%d,%d,%d,%d,%d,%d\n", aec.id, state ? "on" : "off", w.mic, w.out, w.echo_hi,
             w.echo_lo, w.corr_hi, w.corr_mid, w.corr_lo);
}

// The counts are percentages, as a window holds 100 counted blocks. An echo that reaches the
// microphone speaks against a cancelling device: mic 80, out 10 and corr_mid 65 give kOff, because
// a signal resembling the far end was there and was removed on the way to the output. The kOn test
// comes later and wins if both hold.
void JudgeWindow(orvane_aec_t& aec, const LeakWindow& w) {
  const bool resembles = w.corr_hi > 50 || w.corr_mid > 60 || w.corr_lo > 70;
  const bool clearly_resembles = w.corr_hi > 70 || w.corr_mid > 80 || w.corr_lo > 90;
  const bool removed_here = w.mic > 70 && w.out < 15 && resembles;
  const bool passes_through = w.mic > 70 && w.out > 70 && !aec.ec_active;
  if (removed_here || clearly_resembles || passes_through) SetHardwareState(aec, Detections::kOff, w);

  const bool aligned = aec.delays.delay_ready && aec.delays.delay_binary > 0;
  if (w.mic < 20 && w.out < 20) {
    if (w.corr_hi < 5 || w.corr_mid < 10 || w.corr_lo < 20) SetHardwareState(aec, Detections::kOn, w);
  } else if (w.mic > 60 && w.out > 50 && aligned && (w.echo_hi > 40 || w.echo_lo > 50)) {
    ORVANE_LOG(kTag, "ID=%d:Reset EC due to echo-leak:%d,%d,%d,%d\n", aec.id, w.mic, w.out, w.echo_hi, w.echo_lo);
    // ec_invalid tells of the window's last block alone, as MISTRA_EC_DetectEcInvalid clears it on
    // entry. A leak found in such a block is logged but not counted.
    aec.detections.leak_resets += !aec.detections.ec_invalid;
  }
}

// Called just after window_index has wrapped to 0, so entry 0 is the oldest window and entry 9 the
// newest.
void LogPercentages(const orvane_aec_t& aec) {
  constexpr std::pair<const char*, int LeakWindow::*> kRows[] = {
      {"LE-Eng-Mic", &LeakWindow::mic},    {"LE-Eng-Out", &LeakWindow::out},    {"LE-Echo-H", &LeakWindow::echo_hi},
      {"LE-Echo-L", &LeakWindow::echo_lo}, {"LE-Corr-H", &LeakWindow::corr_hi}, {"LE-Corr-M", &LeakWindow::corr_mid},
      {"LE-Corr-L", &LeakWindow::corr_lo}};
  for (const auto& [label, field] : kRows) {
    const auto at = [&](int i) { return aec.detections.percentages[i].*field; };
    ORVANE_LOG(kTag, "ID=%d:%s:%2d,%2d,%2d,%2d,%2d,%2d,%2d,%2d,%2d,%2d\n", aec.id, label, at(0), at(1), at(2), at(3),
               at(4), at(5), at(6), at(7), at(8), at(9));
  }
}

// An output that is active whenever the far end talks, without resembling it, holds an echo beyond recognition.
void Summarise(orvane_aec_t& aec) {
  Detections& d = aec.detections;
  const auto average = [&](int LeakWindow::*field) {
    int sum = 0;
    for (const LeakWindow& window : d.percentages) sum += window.*field;
    // The division drops the fraction: a sum of 759 gives 75 and still fails a limit of 75, while
    // 760 passes.
    return sum / std::ssize(d.percentages);
  };
  const bool unlike = average(&LeakWindow::echo_hi) < 5 || average(&LeakWindow::echo_lo) < 10;
  if (average(&LeakWindow::mic) <= 75 || average(&LeakWindow::out) <= 70 || !unlike) {
    d.simplex_votes = std::max(d.simplex_votes - 1, 0);
  } else if (d.simplex_votes++ >= kSimplexVotes && d.hw3a_state != Detections::kOff) {
    // The votes are compared before this round's is added, so from zero it takes a sixth such
    // round in a row, each of ten windows. A poor round takes back one vote, not all.
    d.simplex = 1;
    ORVANE_LOG(kTag, "ID=%d:Reset EC to be simplex mode", aec.id);
  }
  if (aec.data_log) LogPercentages(aec);
}

}  // namespace

void orvane::echo::ConfigureInvalidDetector(orvane_aec_t& aec) {
  if (!aec.det_invalid) return;
  aec.det_invalid->reference_rate = aec.det_invalid->probe_rate = aec.aec_rate;
  MISTRA_ECDelayCalcu_Small_API(aec.det_invalid.get(), kInvalidHistoryMs);
  MISTRA_ECDelayReset_API(aec.det_invalid.get());
  aec.detections.invalid_events = aec.detections.invalid_mid_events = 0;
}

void orvane::echo::ConfigureEchoDetector(orvane_aec_t& aec) {
  if (!aec.det_echo) return;
  aec.det_echo->rate = aec.aec_rate;
  MISTRA_EchoDetectCalcu_API(aec.det_echo.get());
  MISTRA_EchoDetectReset_API(aec.det_echo.get());
}

// The steps run in order of need: MISTRA_EC_DetectHW3A may take the echo_score of
// MISTRA_EC_DetectEcho, and MISTRA_EC_DetectLeakEcho reads the ec_invalid, echo_level and
// hw3a_class of the same block. With neither detector present nothing runs, not even the last two
// steps.
int MISTRA_EC_DetectAll(orvane_aec_t* aec, const int16_t* samples, int count) {
  if (!aec) return kAecMissingArgument;
  if (!aec->det_invalid && !aec->det_echo) return 0;
  NarrowBlock narrow;
  aec->conv_det.Run(samples, count, narrow.data());
  count = count * aec->aec_rate / aec->ns_rate;
  MISTRA_EC_DetectEcInvalid(aec, narrow.data(), count);
  MISTRA_EC_DetectEcho(aec, narrow.data(), count);
  MISTRA_EC_DetectHW3A(aec);
  MISTRA_EC_DetectLeakEcho(aec, narrow.data(), count);
  return 0;
}

// The high and middle counts add up over blocks and are not cleared by a low score, so an event
// comes with the 11th high or the 31st middling block, however far apart they lie. Reaching a
// limit restarts that count.
int MISTRA_EC_DetectEcInvalid(orvane_aec_t* aec, const int16_t* samples, int count) {
  Detections& d = aec->detections;
  d.ec_invalid = 0;
  if (!aec->det_invalid) {
    d.invalid_score_max = kNoDetector;
    return 0;
  }
  const float delay_ms = MISTRA_ECDelayRun_API(aec->det_invalid.get(), aec->far_ref.data(), count, samples, count);
  d.invalid_delay = std::max(0, static_cast<int>(delay_ms * aec->aec_rate / (1000 * AecmCore::kBlock) - 1));
  const float similarity = MISTRA_FPAUTHENTICATE_samerate_API(aec->det_invalid.get());
  d.invalid_score_max = std::max(d.invalid_score_max, Percent(similarity));

  // A delay beyond the detector's history voids the match for the counts, though invalid_score_max
  // has already taken the raw similarity.
  const float score = delay_ms > kInvalidHistoryMs ? 0 : similarity;
  if (score > kHighSimilarity) {
    if (++d.invalid_hi_count > kHighLimit) {
      d.invalid_hi_count = 0;
      RaiseInvalidEvent(*aec, kHighSimilarity);
    }
  } else if (score > kMidSimilarity && ++d.invalid_mid_count > kMidLimit) {
    d.invalid_mid_count = 0;
    ++d.invalid_mid_events;
    RaiseInvalidEvent(*aec, kMidSimilarity);
  }
  return Percent(score);
}

// The level combines two tests: with far_hyst set, a score of 0.67 gives 2 and 0.70 gives 6;
// without it, 0.70 gives 4. It is cleared first, so an early return leaves 0.
void MISTRA_EC_DetectEcho(orvane_aec_t* aec, const int16_t* samples, int count) {
  Detections& d = aec->detections;
  d.echo_level = 0;
  if (!aec->det_echo) {
    d.echo_score_max = kNoDetector;
    return;
  }
  d.echo_score = MISTRA_EchoDetectRun_API(aec->det_echo.get(), aec->far_ref.data(), count, samples, count).score;
  d.echo_score_max = std::max(d.echo_score_max, Percent(d.echo_score));
  if (aec->far_frames < kSettlingSteps) return;
  const bool high = d.echo_score > kHighSimilarity;
  const bool heard = aec->far_hyst.flag && d.echo_score > kMidSimilarity;
  d.echo_level = 4 * high + 2 * heard;
  d.echo_mid_frames += heard;
  d.echo_frames += heard && high;
}

void MISTRA_EC_DetectHW3A(orvane_aec_t* aec) {
  Detections& d = aec->detections;
  d.hw3a_class = 0;
  if (!d.hw3a_detect_on) return;
  // While the canceller is off, Cancel leaves leak_score at 0, and the echo detector's score takes
  // its place. UpdateFlags ran earlier in the block and still saw the 0.
  if (!aec->ec_active) aec->leak_score = d.echo_score;
  const float score = aec->leak_score;
  d.hw3a_class = score > kHighSimilarity ? 7 : score > kMidSimilarity ? 3 : score > kLowSimilarity;
  if (score > 0.6f && d.hw3a_state == Detections::kOff && aec->far_hyst.flag && aec->delays.delay_ready) {
    d.hw3a_score_sum += Percent(score);
    ++d.hw3a_score_count;
  }
}

void MISTRA_EC_DetectLeakEcho(orvane_aec_t* aec, const int16_t* samples, int count) {
  // Runs before the far-end test so that the voice detector hears every block of output, not just
  // those that are counted.
  MISTRA_TdVAD_ProcessShort(&aec->vad_out, samples, count);
  if (!Talks(aec->vad_far)) return;
  Detections& d = aec->detections;
  d.window.mic += Talks(aec->vad_near);
  d.window.out += !aec->ns_echo_flag && Talks(aec->vad_out);
  d.window.echo_hi += d.echo_level > 3;
  d.window.echo_lo += d.echo_level > 1;
  d.window.corr_hi += d.hw3a_class > 3;
  d.window.corr_mid += d.hw3a_class > 1;
  d.window.corr_lo += d.hw3a_class > 0;
  // Counts blocks with far-end speech, so a window can last much longer than 100 blocks of real
  // time.
  if (++d.window_frames < kWindowLength) return;

  JudgeWindow(*aec, d.window);
  d.percentages[d.window_index] = std::exchange(d.window, {});
  d.window_frames = 0;
  d.window_index = (d.window_index + 1) % d.percentages.size();
  if (d.window_index == 0) Summarise(*aec);
}

int MISTRA_EC_GetMaxAbs(const int16_t* samples, int count, int stride) {
  int peak = std::abs(samples[0]);
  for (int i = 1; i < count; i += stride) peak = std::max(peak, std::abs(samples[i]));
  // The magnitude of -32768 is 32768, which an int holds but a 16-bit sample does not.
  return std::min(peak, INT16_MAX);
}
