// Runs the models for a frame, and merges their gain into the classic one.

#include <algorithm>
#include <cmath>

#include "compute/orvane/base/clocks.h"
#include "compute/orvane/base/decibels.h"
#include "compute/orvane/base/log.h"
#include "compute/orvane/suppressor/ns_state.h"

using namespace orvane;
using namespace orvane::ns;

namespace {

// The extraction models have to give this many gains. The float right after them, at index 257, is
// read as their score.
constexpr int kExtractionBins = 257;
constexpr int kCappedBins = 112;
constexpr int kReportFrames = 100;
constexpr uint64_t kBudgetUs = 20000;

// The mean from 300 to 3700 Hz.
float TelephoneMean(const NsState& ns, const Bins& gain) {
  return MISTRA_ORVANE_ns_mean(&gain[ns.Bin(300) + 1], ns.Bin(3700) - ns.Bin(300));
}

nn_model_t* ChooseModel(NsState& ns) {
  // Cleared in the state and not just passed over, because RunModel and the fill above 8 kHz read
  // the same flag and must agree with the model returned here.
  if (!ns.nn_model_16k || !ns.resampler) ns.use_16k_model = false;
  if (ns.bt_mode && ns.nn_model_bt && ns.sample_rate == 16000) return ns.nn_model_bt.get();
  return ns.use_16k_model ? ns.nn_model_16k.get() : ns.nn_model.get();
}

// A power spectrum gives the gain in one call, while at 32 kHz or with a positive nn_run_mode the
// model takes samples and its gain is fetched afterwards. On null the caller keeps a gain of 1.
const float* RunModel(NsState& ns, nn_model_t* model, const int16_t* near, const float* power) {
  if (ns.sample_rate != 32000 && ns.nn_run_mode <= 0) return MISTRA_orvane_nn_ns_calc_gain(model, power, ns.num_bins);
  std::array<int16_t, kMaxTransform / 2> halved;
  if (ns.use_16k_model) MISTRA_orvane_resample_run(ns.resampler.get(), near, ns.frame_len, halved.data());
  const int count = ns.use_16k_model ? ns.frame_len / 2 : ns.frame_len;
  MISTRA_orvane_nn_ns_run(model, ns.use_16k_model ? halved.data() : near, count, nullptr);
  return MISTRA_orvane_nn_ns_get_gain(model);
}

// The ratio of the chosen speaker to the other speech that extraction removes.
void ReportExtraction(NsState& ns, const float* power, const Bins& speaker_gain) {
  constexpr float kLowSdrDb = 20;
  Extraction& e = ns.neural.extraction;
  for (int k = ns.Bin(300) + 1; k <= ns.Bin(3700); ++k) {
    const float kept = std::min(speaker_gain[k], ns.neural.nn_gain[k]);
    const float removed = ns.neural.nn_gain[k] - kept;
    e.sdr_acc_main += power[k] * kept * kept;
    e.sdr_acc_diff += power[k] * removed * removed;
  }
  if (++e.sdr_count < kReportFrames) return;
  const float sdr_db = DbFromPower(e.sdr_acc_main) - DbFromPower(e.sdr_acc_diff);
  e.sdr_count = 0;
  e.sdr_acc_main = e.sdr_acc_diff = e.kEmpty;
  e.sdr_low += sdr_db <= kLowSdrDb;
  e.sdr_low_ratio = e.sdr_low / (++e.sdr_total + 1.0f);
  e.sdr_hist[e.sdr_hist_idx++] = static_cast<int>(sdr_db);
  if (e.sdr_hist_idx < std::ssize(e.sdr_hist)) return;
  const auto& h = e.sdr_hist;
  ORVANE_LOG(kCoreTag, "spex sdr:%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7], h[8],
             h[9]);
  e.sdr_hist_idx = 0;
}

// Returns the mean of the history.
float PushScore(std::array<float, 5>& history, float score) {
  *std::shift_left(history.begin(), history.end(), 1) = score;
  return MISTRA_ORVANE_ns_mean(history.data(), history.size());
}

void ExtractSpeaker(NsState& ns, const float* power) {
  const float* a = MISTRA_orvane_nn_ns_calc_gain(ns.spex_models[0].get(), power, ns.num_bins);
  const float* b = MISTRA_orvane_nn_ns_calc_gain(ns.spex_models[1].get(), power, ns.num_bins);
  if (!a || !b) return;
  Bins speaker_gain{};
  for (int k = 0; k < kExtractionBins; ++k) speaker_gain[k] = 0.5f * (a[k] + b[k]);

  Extraction& e = ns.neural.extraction;
  const float score = PushScore(e.spex_score_a, a[kExtractionBins]) + PushScore(e.spex_score_b, b[kExtractionBins]);
  (e.spex_flags <<= 1).set(0, score >= 0.05f);
  // Ten frames in a row must score under 0.05 before the rest is lowered. The histories start as
  // ones, so with scores of 0 from the start the means reach 0 at frame 5, and this can first hold
  // at frame 14.
  if (e.spex_flags.none() && TelephoneMean(ns, speaker_gain) < 0.5f) {
    for (float& gain : speaker_gain) gain *= kMinus20Db;
  }
  // Has to come before the next loop, since it compares the speaker gain with the neural gain not
  // yet lowered.
  ReportExtraction(ns, power, speaker_gain);
  for (int k = 0; k < kExtractionBins; ++k) ns.neural.nn_gain[k] = std::min(ns.neural.nn_gain[k], speaker_gain[k]);
}

// The table needs 112 entries. Those of 0 or less, and those above 1, leave their bin alone; the
// slack over 1 lets an entry of exactly 1 count, which trims larger gains.
void CapGain(const float* cap, Bins& gain) {
  for (int k = 0; k < kCappedBins; ++k) {
    if (cap[k] > 0 && cap[k] < 1.000001f) gain[k] = std::min(gain[k], cap[k]);
  }
}

bool NearTalksAlone(const NsState& ns) { return ns.flags.near_active > 0 && ns.flags.far_talk_fast == 0; }

// Counts frames in which the model all but silences the band while the classic gain keeps it open,
// so `gain` must not be merged yet. The slot takes every such frame, the totals only those where
// the near end talks alone.
void CountBetterFrames(NsState& ns, const Bins& gain) {
  NeuralGain& neural = ns.neural;
  const int count = ns.Bin(3700) - ns.Bin(300);
  const float* first = &neural.nn_gain[ns.Bin(300) + 1];
  const auto shut = std::count_if(first, first + count, [](float g) { return g < kMinus20Db; });
  const bool mostly_shut = 2 * shut > count || TelephoneMean(ns, neural.nn_gain) < kMinus25Db;
  const bool better = mostly_shut && TelephoneMean(ns, gain) > kMinus15Db;
  neural.nn_frames += NearTalksAlone(ns);
  neural.nn_better_frames += better && NearTalksAlone(ns);
  neural.nn_better_slots[neural.nn_better_slot] += better;
}

// False when a whole stretch is shut, which is the removal of noise and not damage to a voice.
bool MarkShutBins(const Bins& gain, std::bitset<VoiceChange::kColumns>& marks) {
  constexpr int kFirstBin = 3;
  constexpr int kGroup = 20;
  constexpr int kFullGroup = 15;
  for (int group = 0; group < VoiceChange::kColumns; group += kGroup) {
    int shut = 0;
    for (int j = group; j < group + kGroup; ++j) {
      marks[j] = gain[kFirstBin + j] < kMinus15Db;
      shut += marks[j];
    }
    if (shut >= kFullGroup) return false;
  }
  return true;
}

void DetectVoiceChange(NsState& ns) {
  constexpr int kRearmFrames = 500;
  VoiceChange& change = ns.neural.voice_change;
  if (!change.vc_armed || !NearTalksAlone(ns) || TelephoneMean(ns, ns.neural.nn_gain) <= kMinus15Db) {
    change.vc_row = 0;
    // Counts up despite its name: from 1, it takes 499 more frames to reach 500 and arm the
    // detector again. While disarmed, each call ends in this branch.
    if (change.vc_countdown > 0 && ++change.vc_countdown == kRearmFrames) {
      change.vc_armed = true;
      change.vc_countdown = 0;
    }
    return;
  }
  if (!MarkShutBins(ns.neural.nn_gain, change.vc_marks[change.vc_row])) {
    change.vc_row = 0;
    return;
  }
  const int rows = std::ssize(change.vc_marks);
  change.vc_row = (change.vc_row + 1) % rows;
  auto always_shut = change.vc_marks[0];
  for (const auto& marks : change.vc_marks) always_shut &= marks;
  // The count is of columns shut in all 20 rows, and 21 to 39 of the 100 are needed. A row not yet
  // written is clear and holds the count at 0.
  if (ns.frame_counter <= rows || always_shut.count() < 21 || always_shut.count() > 39) return;
  change.vc_armed = false;
  change.vc_countdown = 1;
  ORVANE_LOG(kCoreTag, "ID=%d,voice is changed by LSTM", ns.instance_id);
}

// Levels 3 and 4: while the classic gain has lately heard speech, the model takes at most 10 dB.
void MergeGently(NsState& ns, Bins& gain) {
  constexpr int kHoldFrames = 25;
  int& hold = ns.neural.nn_hold;
  // Has to be settled before the loop, which overwrites the gain it is measured on. One open frame
  // protects itself and the next 24.
  hold = TelephoneMean(ns, gain) > kMinus10Db ? kHoldFrames : std::max(0, hold - 1);
  for (int k = 0; k < ns.num_bins; ++k) {
    const float amplitude = std::sqrt(ns.neural.nn_gain[k]);
    // With nn_gain at 0.0001 the amplitude is 0.01. A classic gain of 0.2 falls to 0.01 once the
    // hold is over but stays during it, when one of 0.8 stops at 0.31. The first case also lifts
    // gains under 0.01 to 0.01.
    gain[k] = hold == 0 && gain[k] < kMinus10Db ? std::max(std::min(gain[k], amplitude), kMinus40Db)
                                                : std::min(gain[k], std::max(amplitude, kMinus10Db));
  }
}

// Level 2 while the outside detector hears a voice.
void MergeAmplitudes(const NsState& ns, Bins& gain) {
  for (int k = 0; k < ns.num_bins; ++k) {
    const float amplitude = std::sqrt(ns.neural.nn_gain[k]);
    gain[k] = std::min(gain[k], amplitude);
    if (amplitude < kMinus10Db) gain[k] = std::max(gain[k], kMinus40Db);
  }
}

// Takes the neural gain as an amplitude, without the root that the other merges use: 0.25 caps the
// gain at 0.25 here and at 0.5 there.
void MergeFully(const NsState& ns, bool with_echo, Bins& gain) {
  const bool deepens = ns.ai_level != 1 && ns.ai_level != 2;
  const int first_echo_bin = with_echo ? ns.Bin(500) + 1 : ns.num_bins;
  for (int k = 0; k < ns.num_bins; ++k) {
    gain[k] = std::min(gain[k], ns.neural.nn_gain[k]);
    // A bin below 0.1 drops all the way to a floor: nr_gain, or the -70 dB one above 500 Hz when
    // there is echo. The minimum keeps a bin that is already deeper.
    if (deepens && gain[k] < kMinus20Db) gain[k] = std::min(gain[k], k < first_echo_bin ? ns.nr_gain : kEchoFloorGain);
  }
}

}  // namespace

void MISTRA_ORVANE_NS_run_rnn_process(NsState* state, const int16_t* near, const float* power) {
  NsState& ns = *state;
  NeuralGain& neural = ns.neural;
  neural.valid = ns.rnn_state > 0 && ns.nn_model;
  if (!neural.valid) return;

  const uint64_t start = MISTRA_dsp_get_timestamp();
  nn_model_t* model = ChooseModel(ns);
  int length = 0;
  MISTRA_orvane_nn_ns_ctrl(model, nn_model_t::kGainLength, &length);
  // A neural gain of 1 holds no open bin down, so it stands for bins past the model's length and
  // for a model that gives no gain.
  neural.nn_gain.fill(1);
  if (const float* gain = RunModel(ns, model, near, power)) {
    // A damaged model may give anything, and NaN would stay in the noise estimate for good.
    std::transform(gain, gain + std::clamp(length, 0, ns.num_bins), neural.nn_gain.begin(),
                   [](float g) { return std::isfinite(g) ? std::max(g, 0.0f) : 1.0f; });
  }
  const bool extracts = ns.spex_enabled == 1 && ns.spex_models[0] && ns.spex_models[1];
  if (extracts && ns.sample_rate == 16000 && length == kExtractionBins) ExtractSpeaker(ns, power);
  if (ns.nn_gain_cap) CapGain(ns.nn_gain_cap, neural.nn_gain);
  // Samples at 16 kHz carry nothing above 8 kHz, so the model can say nothing of those bins, and a
  // 1 left there would let them through.
  if (ns.use_16k_model) std::fill(neural.nn_gain.begin() + ns.Bin(8000), neural.nn_gain.end(), 0.001f);

  MISTRA_orvane_nn_ns_ctrl(model, nn_model_t::kModelTime, &neural.nn_model_us);
  const uint64_t elapsed = MISTRA_dsp_get_timestamp() - start;
  // The time spent outside the main model. Clipping keeps the unsigned difference from wrapping:
  // 5000 less 6000 gives 0.
  neural.nn_elapsed_us = elapsed - std::min(elapsed, neural.nn_model_us);
  if (elapsed > kBudgetUs) {
    ORVANE_LOG(kCoreTag, "orvane_nn_ns_calc_gain timeout: %u ms", static_cast<unsigned>(elapsed / 1000));
  }
}

void orvane::ns::MergeNeuralGain(NsState& ns, bool with_echo, Bins& gain) {
  if (ns.neural.valid) {
    CountBetterFrames(ns, gain);
    DetectVoiceChange(ns);
    if (ns.ai_level == 3 || ns.ai_level == 4) {
      MergeGently(ns, gain);
    } else if (ns.ai_level == 2 && ns.external_vad != 0) {
      MergeAmplitudes(ns, gain);
    } else {
      MergeFully(ns, with_echo, gain);
    }
  }
  // Runs without a neural gain too. A bin at 1 ends at 0.01, and one at 0.01 ends at 0.003.
  for (const int k : {0, 1, 2}) gain[k] = std::min(0.3f * gain[k], kMinus40Db);
}

void MISTRA_ORVANE_NS_run_rnn_report(NsState* state) {
  NeuralGain& neural = state->neural;
  const bool running = state->rnn_state == kNeuralOn;
  if (running) neural.nn_better_ratio = neural.nn_better_frames / (neural.nn_frames + 1.0f);
  if (++neural.report_count < kReportFrames) return;
  neural.report_count = 0;
  auto& slots = neural.nn_better_slots;
  // The finished slot is read before the index moves on. After five slots, or 500 calls, the index
  // returns to 0.
  neural.nn_better_last = slots[neural.nn_better_slot++];
  if (neural.nn_better_slot < std::ssize(slots)) return;
  neural.nn_better_slot = 0;
  if (!running) return;
  if (state->report_log) {
    ORVANE_LOG(kCoreTag, "ecns%d:LSTM-Better:%d, %d, %d, %d, %d\n", state->instance_id, slots[0], slots[1], slots[2],
               slots[3], slots[4]);
  }
  slots = {};
}
