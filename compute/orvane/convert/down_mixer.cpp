/*
 * Folds stereo into mono piece by piece, taking either the half-sum or the half-difference of the
 * channels. The run function cuts its input into blocks of up to 20 ms; MixBlock separates the
 * channels into the mixer's two buffers, lets ChooseMode weigh energy and correlation there, and
 * writes the mix. The evidence kept in the mixer carries the decision from block to block, so one
 * mixer should see one stream, in order.
 */
#include "compute/orvane/convert/down_mixer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "compute/orvane/base/log.h"
#include "compute/orvane/math/statistics.h"

using namespace orvane;

namespace {

constexpr char kTag[] = "orvane_stereo2mono";
constexpr int kBlocksPerSecond = 50;
constexpr float kOpposedCorrelation = -0.75f;
constexpr float kAlignedCorrelation = 0.85f;
// How far the half-sum must lead the half-difference to end the latter, and to count as evidence for itself.
constexpr float kDominantDb = 6;
constexpr float kAlignedDb = 10;
constexpr int kBlocksToLock = 5000;
// Each further opposed block within the hold lengthens it.
constexpr int kHoldBlocks[] = {1, 10, 100};
constexpr int kLongestRun = std::size(kHoldBlocks);

struct Evidence {
  int run = 0;
  int hold = 0;
  int64_t opposed_blocks = 0;
  int64_t aligned_blocks = 0;
  std::optional<DownMixMode> lock;
};

}  // namespace

struct DownMixer {
  int rate = 0;
  bool may_lock = false;
  DownMixMode mode = kHalfSum;
  int switches = 0;
  Evidence evidence;
  std::vector<int16_t> left;
  std::vector<int16_t> right;
};

namespace {

// Neither mode overflows: the extremes are (-32768 - 32768) / 2 = -32768 and (32767 + 32768) / 2 =
// 32767. For the pair 1000 and -1000 the half-sum is 0 and the half-difference 1000.
int16_t Mix(DownMixMode mode, int left, int right) {
  return static_cast<int16_t>((mode == kHalfSum ? left + right : left - right) / 2);
}

float EnergyDb(const DownMixer& mixer, DownMixMode mode, int frames) {
  // The tiny start value keeps log10 finite for silence. The result is a sum and not a mean, so
  // two levels compare only over the same number of frames.
  float energy = 1e-12f;
  for (int i = 0; i < frames; ++i) {
    const int sample = Mix(mode, mixer.left[i], mixer.right[i]);
    energy += static_cast<float>(sample * sample);
  }
  return 10 * std::log10(energy);
}

DownMixMode ChooseMode(DownMixer& mixer, int frames) {
  Evidence& evidence = mixer.evidence;
  if (evidence.lock) return *evidence.lock;
  const float lead_db = EnergyDb(mixer, kHalfSum, frames) - EnergyDb(mixer, kHalfDifference, frames);
  const float correlation = MISTRA_CORBEL_rXY(mixer.left.data(), mixer.right.data(), frames);
  const bool sum_dominates = lead_db > kDominantDb;

  if (!sum_dominates && correlation < kOpposedCorrelation) {
    evidence.run = std::min(evidence.run + 1, kLongestRun);
    evidence.hold = kHoldBlocks[evidence.run - 1];
    // These counts add up over the stream, not over an unbroken streak, and grow even while
    // locking is off. After a late change to work mode 0, the next block of that kind can
    // therefore lock at once.
    if (++evidence.opposed_blocks >= kBlocksToLock && mixer.may_lock) {
      evidence.lock = kHalfDifference;
      ORVANE_LOG(kTag, "[stereo2mono] force to oppositive");
    }
    return kHalfDifference;
  }

  const bool aligned = lead_db > kAlignedDb && correlation > kAlignedCorrelation;
  if (aligned && ++evidence.aligned_blocks >= kBlocksToLock && mixer.may_lock) {
    evidence.lock = kHalfSum;
    ORVANE_LOG(kTag, "[stereo2mono] force to positive");
  }
  if (evidence.hold == 0) {
    evidence.run = 0;
    return kHalfSum;
  }
  // The hold runs down even while the sum dominates. After a third opposed block it is 100: up to
  // 99 further blocks stay on the half-difference and the hundredth returns to the half-sum.
  return --evidence.hold > 0 && !sum_dominates ? kHalfDifference : kHalfSum;
}

void MixBlock(DownMixer& mixer, const int16_t* in, int frames, int16_t* out) {
  for (int i = 0; i < frames; ++i) {
    mixer.left[i] = in[2 * i];
    mixer.right[i] = in[2 * i + 1];
  }
  const DownMixMode mode = ChooseMode(mixer, frames);
  if (mode != mixer.mode) {
    ++mixer.switches;
    ORVANE_LOG(kTag, "[stereo2mono] %d to %d\n", mixer.mode, mode);
    mixer.mode = mode;
  }
  for (int i = 0; i < frames; ++i) out[i] = Mix(mode, mixer.left[i], mixer.right[i]);
}

}  // namespace

DownMixer* MISTRA_orvane_stereo2mono_open(int rate) {
  if (rate < kBlocksPerSecond) return nullptr;
  auto* mixer = new DownMixer;
  // A new mixer has rate 0, so reset cannot take its early return for an unchanged rate and does
  // size the buffers.
  MISTRA_orvane_stereo2mono_reset(mixer, rate);
  return mixer;
}

void MISTRA_orvane_stereo2mono_close(DownMixer* mixer) { delete mixer; }

int MISTRA_orvane_stereo2mono_reset(DownMixer* mixer, int rate) {
  if (!mixer || rate < kBlocksPerSecond) return -1;
  if (rate == mixer->rate) return 0;
  mixer->rate = rate;
  // 48000 Hz gives blocks of 960 frames. The least accepted rate, 50, still gives one frame,
  // without which the loop in the run function would not advance.
  mixer->left.resize(rate / kBlocksPerSecond);
  mixer->right.resize(rate / kBlocksPerSecond);
  mixer->evidence = {};
  return 0;
}

void MISTRA_orvane_stereo2mono_run(DownMixer* mixer, const int16_t* in, int total, int16_t* out) {
  if (!mixer || !in || !out) return;
  const int frames = total / 2;
  const int block = static_cast<int>(mixer->left.size());
  for (int done = 0; done < frames; done += block) {
    MixBlock(*mixer, in + 2 * done, std::min(block, frames - done), out + done);
  }
}

void MISTRA_orvane_stereo2mono_set_workmode(DownMixer* mixer, int work_mode) {
  if (mixer) mixer->may_lock = work_mode == 0;
}

int MISTRA_orvane_stereo2mono_get_mix_mode(const DownMixer* mixer) { return mixer ? int{mixer->mode} : -1; }

int MISTRA_orvane_stereo2mono_get_mix_mode_switch_times(const DownMixer* mixer) { return mixer ? mixer->switches : -1; }
