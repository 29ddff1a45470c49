/*
 * Carries audio through the canceller in blocks of 10 or 20 ms. The far run converts what is about
 * to be played and queues it; the near run converts the microphone signal, subtracts the echo
 * predicted from that queue, suppresses what remains, shows the result to the detectors and
 * converts it for output. Both work on one orvane_aec_t, and flags set late in a near block, such
 * as hold_count, steer the linear stage in the next.
 */
#include <algorithm>
#include <utility>

#include "compute/orvane/base/denormals.h"
#include "compute/orvane/base/log.h"
#include "compute/orvane/echo/aec_state.h"

using namespace orvane;
using namespace orvane::echo;

namespace {

constexpr int kStepsPerSecond = 100;
constexpr int kWarmUpSteps = 100;
constexpr int kHoldBlocks = 20;
constexpr int kPeriodBlocks = 100;
constexpr int kCancellerOffMode = 3;
constexpr int kEchoHintsForNld = 10;

// The 10 ms steps in a block; 0 unless it holds exactly one or two.
int StepCount(int count, int rate) {
  // At 16000 Hz, 160 samples give 1 and 320 give 2, while 200 fit neither. At 22050 Hz a 10 ms
  // step would be 220.5 samples, so there only 441, or 20 ms, is accepted.
  for (const int steps : {1, 2}) {
    if (count * kStepsPerSecond == steps * rate) return steps;
  }
  return 0;
}

// Only the voice detector reads it, so aliasing does no harm.
NarrowBlock MicAtCancellerRate(orvane_aec_t& aec, const int16_t* mic, int count) {
  NarrowBlock narrow;
  // Must stay the same test as in ChooseRates, which opens conv_mic_aec only when it holds. 44100
  // to 16000 needs the converter; 48000 to 16000 takes every third sample.
  if (aec.mic_rate % aec.aec_rate != 0) {
    aec.conv_mic_aec.Run(mic, count, narrow.data());
  } else {
    const int stride = aec.mic_rate / aec.aec_rate;
    for (int i = 0; i < count / stride; ++i) narrow[i] = mic[i * stride];
  }
  return narrow;
}

// Runs after the linear stage in each step, so that stage still sees the flags of the step before.
// The total stops at 101, just past the warm-up limit, and the start-up mute is lifted once about
// one second of far-end activity has been heard.
void WatchFarEnd(orvane_aec_t& aec, const int16_t* far, int count) {
  AecBlockProcessor& filter = *aec.aec;
  filter.far_vad = MISTRA_TdVAD_ProcessShort3(&aec.vad_far, far, count);
  aec.far_frames += aec.vad_far.block_decision;
  filter.far_activity_total = std::min(filter.far_activity_total + filter.far_vad, kWarmUpSteps + 1);
  filter.warm_up = filter.far_activity_total <= kWarmUpSteps;
  if (!filter.warm_up) filter.startup_mute = false;
}

void UpdateFlags(orvane_aec_t& aec) {
  const int far_active = aec.vad_far.block_decision;
  MISTRA_SimpleSmoothFlag_UpdateFlag(&aec.far_hyst, far_active);
  MISTRA_SimpleSmoothFlag_UpdateFlag(&aec.far_fast_hyst, far_active);
  MISTRA_SimpleSmoothFlag_UpdateFlag(&aec.leak_hyst, aec.leak_score > aec.leak_threshold);
  // A fresh hold of 20 is lowered at once to 19. While it is 10 or more, DoubleTalkWeight lets the
  // filter adapt fast, so under steady far-end speech about half the blocks do.
  if (far_active && aec.echo_hold == 0) aec.echo_hold = kHoldBlocks;
  aec.aec->hold_count = aec.echo_hold = std::max(aec.echo_hold - 1, 0);
  // Comes after hold_count has taken its copy, so this mode withholds the hold from the suppressor
  // but not from the filter.
  if (aec.echo_ref_mode == 2) aec.echo_hold = 0;
}

// The harsher treatment waits for proof that there is an echo at all.
void SwitchNonlinearProcessing(orvane_aec_t& aec) {
  const DelayReport& delays = aec.delays;
  // nld_frames is raised later, in Suppress, so the ten hints come from earlier blocks. A ready
  // delay needs no hints.
  const bool proven = delays.delay_ready || (delays.delay_binary > 0 && aec.nld_frames >= kEchoHintsForNld);
  const bool gentle = aec.aec->level == 3 || aec.aec->level == AecBlockProcessor::kSlowLevel;
  aec.nld_state = !proven ? 0 : delays.delay_ready ? 1 : aec.nld_frames + 1;
  MISTRA_ORVANE_Ns_EnableNLD(aec.ns.get(), proven && !gentle ? aec.nld_mode : 0);
  if (!proven || gentle) aec.aec->hold_count = 0;
  if (!proven || gentle || aec.nld_block) aec.echo_hold = 0;
}

void Suppress(orvane_aec_t& aec, int16_t* samples, const int16_t* echo, int count, int* ns_status, bool ns_on) {
  MISTRA_ORVANE_Ns_Set_EchoFlag(aec.ns.get(), aec.far_fast_hyst.flag, aec.echo_hold, aec.near_active, 0,
                                aec.far_hyst.flag);
  // When both tests fail, the block stays as the linear stage left it, and ns_echo_flag and
  // *ns_status keep their earlier values.
  if (ns_on || aec.aec->level != AecBlockProcessor::kSlowLevel) {
    MISTRA_ORVANE_Ns_ProcessEcho(aec.ns.get(), samples, echo, samples, count, &aec.ns_echo_flag);
    if (ns_status) *ns_status = aec.ns_echo_flag;
  }
  aec.nld_frames += aec.ns_echo_flag != 0;
}

// Silences a block only while the far end is active, so near-end speech passes when nothing is
// being played.
void MuteDuringStartUp(orvane_aec_t& aec, int16_t* samples, int count) {
  if (!aec.aec->startup_mute || !aec.aec->far_vad || aec.transparent_mode != 0 || aec.headset) return;
  std::fill_n(samples, count, 0);
  if (!aec.mute_log_pending) return;
  aec.mute_log_pending = false;
  ORVANE_LOG(kTag, "ID=%d:EC:mute data 1 second to avoid echo remained at the begining of each communication.", aec.id);
}

void CountBlock(orvane_aec_t& aec) {
  if (++aec.stat_blocks < kPeriodBlocks) return;
  aec.stat_blocks = 0;
  Detections& d = aec.detections;
  d.invalid_score_last = std::exchange(d.invalid_score_max, -1);
  d.echo_score_last = std::exchange(d.echo_score_max, -1);
  auto& peaks = aec.out_peak;
  if (++aec.out_peak_slot < std::ssize(peaks)) return;
  if (aec.data_log) {
    ORVANE_LOG(kTag, "ecns%d-Out:%d,%d,%d,%d,%d\n", aec.id, peaks[0], peaks[1], peaks[2], peaks[3], peaks[4]);
  }
  peaks = {};
  aec.out_peak_slot = 0;
}

// The linear stage, in place. While it is idle the far end is still consumed, or it would lag by the whole queue
// afterwards.
int Cancel(orvane_aec_t& aec, bool active, int steps, int delay_hint, const NarrowBlock& mic, WideBlock& samples,
           WideBlock& echo) {
  const int narrow = aec.aec_rate / kStepsPerSecond;
  const int wide = aec.ns_rate / kStepsPerSecond;
  // The linear stage writes into samples, so it reads from a copy.
  const WideBlock near = samples;
  aec.far_ref_slot = 0;
  aec.leak_score = 0;
  for (int i = 0; i < steps; ++i) {
    int16_t* far = &aec.far_block[i * narrow];
    aec.near_active = MISTRA_TdVAD_ProcessShort(&aec.vad_near, &mic[i * narrow], narrow);
    if (active) {
      const int at = i * wide;
      // A failure ends the near run at once: *out and *out_count stay unset and no flags or counts
      // are updated.
      if (const int result = MISTRA_iAecm_Find(&aec, &near[at], &samples[at], narrow, delay_hint, &echo[at], far)) {
        return result;
      }
      aec.leak_score = std::max(aec.leak_score, aec.aecm->core.aligner.similarity());
    } else {
      MISTRA_iAecm_SpeedBufferFarend(aec.aecm.get(), aec.aecm->hd, narrow);
    }
    WatchFarEnd(aec, far, narrow);
  }
  // MISTRA_iAecm_Find has not run, so the far end last played serves as the detectors' reference.
  if (!active) aec.far_ref = aec.far_block;
  return 0;
}

}  // namespace

int MISTRA_orvane_aec_far_run(orvane_aec_t* aec, const int16_t* samples, int16_t count) {
  if (!aec || !samples) return kAecMissingArgument;
  if (count <= 0) return kAecBadLength;
  if (aec->invalid) return kAecBadRate;
  const int steps = StepCount(count, aec->ref_rate);
  if (steps == 0) return kAecBadLength;

  const bool hd = aec->hq_mode == kHighQualityOn;
  WideBlock hd_block;
  aec->conv_far.Run(samples, count, aec->far_block.data());
  if (hd) aec->conv_far32k.Run(samples, count, hd_block.data());
  const int step = aec->aec_rate / kStepsPerSecond;
  int result = 0;
  // High quality exists only with a canceller rate of 16000 Hz, so the 32000 Hz copy has exactly
  // two samples for each one here, hence 2 * at.
  for (int at = 0; at < steps * step; at += step) {
    result = MISTRA_iAecm_BufferFarend(aec->aecm.get(), &aec->far_block[at], hd ? &hd_block[2 * at] : nullptr, step);
  }
  return result;
}

int MISTRA_orvane_aec_near_run(orvane_aec_t* aec, const int16_t* mic, int16_t count, int16_t* out, int* out_count,
                               int delay_hint, int* ns_status, int aec_on, int ns_on, int aec_aux) {
  if (count <= 0) return kAecBadLength;
  if (!aec || !mic || !out || !out_count) return kAecMissingArgument;
  if (aec->invalid) {
    if (!aec->conv_out.is_open()) return kAecBadRate;
    // With refused rates the microphone is passed on without any cancelling, through the converter
    // that MISTRA_Aecmaec_Init opened straight from mic_rate to out_rate.
    aec->conv_out.Run(mic, count, out);
    *out_count = static_cast<int>(int64_t{count} * aec->out_rate / aec->mic_rate);
    return 0;
  }
  const int steps = StepCount(count, aec->mic_rate);
  if (steps == 0) return kAecBadLength;

  const ScopedFlushToZero flush;
  const bool bypassed = aec->ec_mode == 0 || (aec->transparent_mode != 0 && aec->hw3a_flag);
  aec->ec_active = bypassed ? 0 : aec_on;
  MISTRA_ORVANE_Ns_Set_OnlyNs(aec->ns.get(), aec->ec_active <= 0);
  MISTRA_ORVANE_Ns_EnableSupressStationaryNoise(aec->ns.get(), ns_on);

  const int length = steps * aec->ns_rate / kStepsPerSecond;
  // Only an aec_on of exactly 1 starts the linear stage; another positive value merely keeps the
  // suppressor out of its noise-only mode.
  const bool cancels = aec->ec_active == 1 && aec->special_mode != kCancellerOffMode;
  WideBlock samples{}, echo{};
  aec->conv_mic.Run(mic, count, samples.data());
  const NarrowBlock narrow = MicAtCancellerRate(*aec, mic, count);
  if (const int result = Cancel(*aec, cancels, steps, delay_hint, narrow, samples, echo)) return result;
  UpdateFlags(*aec);
  SwitchNonlinearProcessing(*aec);

  const bool with_echo = cancels && aec->echo_ref_mode != 0;
  if (with_echo || ns_on) {
    Suppress(*aec, samples.data(), with_echo ? echo.data() : nullptr, length, ns_status, ns_on);
    if (with_echo && !aec_aux) MuteDuringStartUp(*aec, samples.data(), length);
    int& peak = aec->out_peak[aec->out_peak_slot];
    // Strides of 10 at 32000 Hz and 5 at 16000 Hz both look at about 3200 samples a second, enough
    // for a level in the log.
    peak = std::max(peak, MISTRA_EC_GetMaxAbs(samples.data(), length, aec->ns_rate == 32000 ? 10 : 5));
  }
  MISTRA_EC_DetectAll(aec, samples.data(), length);
  aec->conv_out.Run(samples.data(), length, out);
  *out_count = length * aec->out_rate / aec->ns_rate;
  CountBlock(*aec);
  return 0;
}
