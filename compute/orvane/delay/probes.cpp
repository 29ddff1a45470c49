/*
 * Runs the fingerprint matcher for three purposes: to follow the delay of an echo, to score how
 * much a signal resembles a reference, and to notice a signal that repeats its own past. The
 * detectors add faint noise, run the matcher and read its results. From mode 2 up, the delay probe
 * also watches the similarity and adapts the matcher's factors, at most once for each stage
 * between resets. The loop detector takes its far signal from `line`, a queue of earlier audio.
 * Calcu must follow the choice of mode and rates and precede the runs.
 */
#include "compute/orvane/delay/probes.h"

#include <algorithm>
#include <cmath>

#include "compute/orvane/math/statistics.h"

namespace {

constexpr float kProbeNoiseDb = -85;
constexpr float kLoopNoiseDb = -60;
constexpr float kTargetBMs = 2000;
constexpr float kLeastSimilarityA = 0.57f;
constexpr float kLeastSimilarityB = 0.578f;
constexpr int kAudibleSample = 600;
constexpr int kJumpConfirmations = 5;

void Configure(DitheredMatcher& m, int far_rate, int near_rate, float noise_db) {
  m.far_rate = far_rate;
  m.near_rate = near_rate;
  MISTRA_FPAUTHENTICATECalcu_API(&m);
  m.generator.signalType = orvane::kWhiteUniform;
  m.generator.levelDb = noise_db;
  m.generator.sampleRate = far_rate;
  m.generator.channels = 1;
  MISTRA_GeneratorCalcu_API(&m.generator);
}

void Reset(DitheredMatcher& m) {
  MISTRA_FPAUTHENTICATEReset_API(&m);
  MISTRA_GeneratorReset_API(&m.generator);
}

// Digital silence gives prints of all 0 bits, so two silent ends would agree fully; noise on the
// signal prevents that. The result lives in `m.dithered` until the next call.
const int16_t* Dither(DitheredMatcher& m, const int16_t* samples, int count) {
  m.dithered.resize(std::max(count, 0));
  MISTRA_GeneratorRun_API(&m.generator, samples, count, m.dithered.data());
  return m.dithered.data();
}

bool Ripe(const EchoDelayProbe::Tuning& stage, float target_ms, float least_similarity) {
  return stage.tuned_ms >= target_ms && stage.best_similarity >= least_similarity;
}

// Time counts for a stage only while the matcher uses that stage's length. In mode 2 the 25 prints
// used after a long pause count for neither; in mode 3 the lengths start equal and both stages
// gather at once. A ripe stage is frozen, while one with enough time but too little similarity
// goes on.
void Gather(EchoDelayProbe& probe, float block_ms) {
  const auto gather = [&](EchoDelayProbe::Tuning& stage, int length) {
    if (probe.current_length != length) return;
    stage.tuned_ms += block_ms;
    stage.best_similarity = std::max(stage.best_similarity, MISTRA_FPAUTHENTICATE_samerate_API(&probe));
  };
  if (!Ripe(probe.stage_a, probe.target_a_ms, kLeastSimilarityA)) gather(probe.stage_a, probe.settings.length);
  if (!Ripe(probe.stage_b, kTargetBMs, kLeastSimilarityB)) gather(probe.stage_b, probe.settings.short_length);
}

void TuneLockedFactor(EchoDelayProbe& probe) {
  const float similarity = probe.stage_a.best_similarity;
  float& factor = probe.settings.b_factor;
  if (probe.mode == 2) {
    if (similarity < 0.625f) factor = std::max(similarity - 0.035f, 0.565f);
    if (similarity < 0.59f) probe.settings.length = 14;
  } else if (probe.mode == 3) {
    if (similarity < 0.64f) factor = similarity - 0.025f;
    if (similarity > 0.65f) factor = similarity - 0.03f;
    factor = std::clamp(factor, 0.57f, 0.64f);
  }
  // The length may be unchanged, and without the flag the matcher would then keep the old limits.
  // They change in the next run.
  probe.reapply_locked = probe.stage_a.done = true;
}

void TuneUnlockedFactor(EchoDelayProbe& probe) {
  const float similarity = probe.stage_b.best_similarity;
  float& factor = probe.settings.unlocked_b_factor;
  if (probe.mode == 2 && similarity < 0.62f) factor = std::max(similarity - 0.02f, 0.56f);
  if (probe.mode == 3 && similarity < 0.63f) factor = std::max(similarity - 0.02f, 0.57f);
  probe.reapply_unlocked = probe.stage_b.done = true;
}

void Tune(EchoDelayProbe& probe, const int16_t* reference, int count) {
  // Tuning the locked factor ends all tuning, even when stage B is not done.
  if (probe.stage_a.done) return;
  // Only loud blocks count: 160 samples at 16000 Hz add 10 ms, so mode 2 needs at least 300 of
  // them for stage A.
  if (std::sqrt(MISTRA_CORBEL_EXY(reference, reference, count)) > probe.loudness_threshold) {
    Gather(probe, 1000.0f * count / probe.reference_rate);
  }
  if (Ripe(probe.stage_a, probe.target_a_ms, kLeastSimilarityA)) {
    TuneLockedFactor(probe);
  } else if (!probe.stage_b.done && Ripe(probe.stage_b, kTargetBMs, kLeastSimilarityB)) {
    TuneUnlockedFactor(probe);
  }
}

int MatchAgainstLine(LoopDetector& d, const int16_t* samples, int count, float* similarity, float* delay_ms) {
  std::vector<int16_t> delayed(std::max(count, 0));
  const auto available = std::min(delayed.size(), d.line.size());
  // If the line runs short, the rest of `delayed` stays zero, and the matcher still gets `count`
  // far samples.
  std::copy_n(d.line.begin(), available, delayed.begin());
  d.line.erase(d.line.begin(), d.line.begin() + available);
  const int match = MISTRA_FPAUTHENTICATERun_API(&d, delayed.data(), count, samples, count);
  *similarity = MISTRA_FPAUTHENTICATE_samerate_API(&d);
  *delay_ms = MISTRA_FPAUTHENTICATE_delayRealtime_API(&d);
  // The matcher knows nothing of the line: 300 ms found behind a line of 1000 ms makes 1300 ms. A
  // negative value still means no delay.
  if (*delay_ms >= 0) *delay_ms += d.line_delay_ms;
  return match;
}

}  // namespace

void MISTRA_ECDelayCalcu_API(EchoDelayProbe* probe) {
  MISTRA_ECDelayCalcu_Small_API(probe, FingerprintSettings().history_ms);
}

void MISTRA_ECDelayCalcu_Small_API(EchoDelayProbe* probe, int history_ms) {
  if (probe->mode == 0 || probe->mode == 2) {
    MISTRA_FPAUTHENTICATEecdelaySettings_Small_API(probe, history_ms);
    probe->loudness_threshold = 2000;
    probe->target_a_ms = 3000;
  } else if (probe->mode == 1 || probe->mode == 3) {
    MISTRA_FPAUTHENTICATEecdelayhowlingSettings_API(probe);
    probe->loudness_threshold = 4000;
    probe->target_a_ms = 4000;
  } else {
    MISTRA_FPAUTHENTICATEecdelaySettings_API(probe);
    probe->loudness_threshold = 5000;
    probe->target_a_ms = 7000;
  }
  Configure(*probe, probe->reference_rate, probe->probe_rate, kProbeNoiseDb);
}

// Tuning starts over, but from the factors it has already changed; Calcu puts the settings back.
void MISTRA_ECDelayReset_API(EchoDelayProbe* probe) {
  Reset(*probe);
  probe->stage_a = probe->stage_b = {};
}

float MISTRA_ECDelayRun_API(EchoDelayProbe* probe, const int16_t* reference, int reference_count,
                            const int16_t* samples, int count) {
  const int16_t* dithered = Dither(*probe, reference, reference_count);
  if (probe->mode < 2) {
    MISTRA_FPAUTHENTICATERun_API_ecdelay(probe, dithered, reference_count, samples, count, probe->mode);
  } else {
    MISTRA_FPAUTHENTICATERun_API_ecdelay_v1(probe, dithered, reference_count, samples, count);
    Tune(*probe, reference, reference_count);
  }
  return MISTRA_FPAUTHENTICATE_delayRealtime_API(probe);
}

void MISTRA_EchoDetectCalcu_API(EchoDetector* detector) {
  MISTRA_FPAUTHENTICATEechodetectSettings_API(detector);
  Configure(*detector, detector->rate, detector->rate, kProbeNoiseDb);
}

void MISTRA_EchoDetectReset_API(EchoDetector* detector) { Reset(*detector); }

EchoScore MISTRA_EchoDetectRun_API(EchoDetector* detector, const int16_t* reference, int reference_count,
                                   const int16_t* samples, int count) {
  const int16_t* dithered = Dither(*detector, reference, reference_count);
  MISTRA_FPAUTHENTICATERun_API_ecdelay(detector, dithered, reference_count, samples, count, 0);
  const float similarity = MISTRA_FPAUTHENTICATE_samerate_API(detector);
  const bool audible = std::any_of(samples, samples + count, [](int16_t sample) { return sample > kAudibleSample; });
  return {audible ? similarity : 0, similarity};
}

void MISTRA_LOOP_DETECTCalcu_API(LoopDetector* detector) {
  detector->settings = {.length = 50,
                        .a_factor = 0.58f,
                        .level_gate_db = -40,
                        .near_gate_db = -40,
                        .activity_threshold = 0.4f,
                        .history_ms = detector->history_ms,
                        .largest_jump_ms = static_cast<int>(detector->line_delay_ms * 0.92)};
  Configure(*detector, detector->sample_rate, detector->sample_rate, kLoopNoiseDb);
  // The product needs 64 bits: 48000 Hz times 60000 ms is too large for an int.
  detector->line_length = std::max<int64_t>(int64_t{detector->sample_rate} * detector->line_delay_ms / 1000, 0);
  // The zeros stand for the time before the first sample. They make the far signal lag by
  // `line_delay_ms`, so that the signal is not simply matched with itself.
  detector->line.assign(detector->line_length, 0);
}

void MISTRA_LOOP_DETECTReset_API(LoopDetector* detector) {
  Reset(*detector);
  detector->line.assign(detector->line_length, 0);
  detector->confirmed_delay_ms = FingerprintMatcher::kNoDelay;
  detector->jump_count = 0;
}

int MISTRA_LOOP_DETECTRun_API(LoopDetector* detector, const int16_t* samples, int count, float* similarity,
                              float* delay_ms) {
  const int16_t* dithered = Dither(*detector, samples, count);
  // Feeding the line first and then taking the same count from it keeps its length constant.
  MISTRA_LOOP_DETECTRun_API_2(detector, dithered, count);
  return MatchAgainstLine(*detector, dithered, count, similarity, delay_ms);
}

int MISTRA_LOOP_DETECTRun_API_1(LoopDetector* detector, int16_t* samples, int count, float* similarity,
                                float* delay_ms) {
  // Writes the noise into the caller's own samples. The line is not fed here; that is left to
  // MISTRA_LOOP_DETECTRun_API_2.
  MISTRA_GeneratorRun_API(&detector->generator, samples, count, samples);
  const int match = MatchAgainstLine(*detector, samples, count, similarity, delay_ms);
  float& confirmed = detector->confirmed_delay_ms;
  // A rise by the line's delay or more must be seen in five runs. Other positive delays are taken
  // at once and clear the count.
  const bool jumps = confirmed >= 0 && *delay_ms - confirmed >= detector->line_delay_ms;
  if (*delay_ms > 0 && (!jumps || ++detector->jump_count >= kJumpConfirmations)) {
    confirmed = *delay_ms;
    detector->jump_count = 0;
  }
  *delay_ms = confirmed;
  return match;
}

void MISTRA_LOOP_DETECTRun_API_2(LoopDetector* detector, const int16_t* reference, int count) {
  // A second more than the delay; a reference that nobody reads must not grow for ever.
  if (count <= 0 || std::ssize(detector->line) > detector->line_length + detector->sample_rate) return;
  detector->line.insert(detector->line.end(), reference, reference + count);
}
