#include "compute/orvane/resample/fixed_resampler.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "compute/orvane/resample/fixed_point.h"
#include "compute/orvane/resample/windowed_sinc.h"

namespace orvane {
namespace {

constexpr int kMaxCoreRate = 48000;
constexpr int kMaxSteepDoublingRate = 24000;
// The most that one piece gives: a batch at the steepest ratio, and a little for rounding up.
constexpr int kMaxPieceOutput = (kMaxBatch + 2) * kMaxCoreRate / FixedResampler::kMinRate;

// Two poles in Q14, then the first half of each phase's taps; the second half is the opposite phase's, reversed.
constexpr int16_t kDown3To4[] = {-18249, -12532, -97,  284,   -495, 309, 10268, 20317, -94,  156,
                                 -48,    -720,   5984, 18278, -45,  -4,  237,   -847,  2540, 14662};
constexpr int16_t kDown2To3[] = {-11891, -12486, 20, 211, -657, 688, 8423, 15911, -44, 197, -152, -653, 3855, 13015};
constexpr int16_t kDown1To2[] = {2415, -13101, 158, -295, -400, 1265, 4832, 7968};
constexpr int16_t kDown3To8[] = {13270, -13738, -294, -123, 747, 2043, 3339, 3995, -151, -311,
                                 414,   1583,   2947, 3877, -33, -389, 143,  1141, 2503, 3653};
constexpr int16_t kDown1To3[] = {16643, -14000, -331, 19, 581, 1421, 2290, 2845};

struct Decimation {
  int out;  // Also the number of phases.
  int in;
  const int16_t* coefficients;
  bool halves = false;
};

constexpr Decimation kDecimations[] = {{3, 4, kDown3To4},      {2, 3, kDown2To3}, {1, 2, kDown1To2},
                                       {3, 8, kDown3To8},      {1, 3, kDown1To3}, {1, 4, kDown1To2, true},
                                       {1, 6, kDown1To3, true}};

// The low-passes for going down from 44.1 kHz and its fractions.
struct LowPass {
  int out_per_441;
  int16_t coefficients[7];
};

constexpr LowPass kLowPasses[] = {
    {320, {31454, 24746, -9706, -3386, -17911, -13243, 24797}},
    {240, {28721, 11254, 3189, -2546, -1495, -12618, 11562}},
    {160, {23492, -6457, 14358, -4856, 14654, -13008, 4456}},
    {120, {19311, -15569, 19489, -6950, 21441, -13559, 2370}},
    {80, {13248, -23849, 24126, -9486, 26806, -14286, 1065}},
};

constexpr int kInterpolatorPhases = 144;
using InterpolatorRow = std::array<int16_t, 6>;

// Taps in Q15 with unit gain, for a point `fraction` past the third sample.
InterpolatorRow DesignInterpolator(double fraction) {
  constexpr double kCutoff = 0.916;
  constexpr double kBeta = 5.55;
  std::array<double, 6> taps;
  for (int j = 0; j < 6; ++j) {
    const double x = 2 - j + fraction;
    taps[j] = LowPassSinc(kCutoff, x) * Kaiser(kBeta, x / 3);
  }
  const double scale = kFullScale / std::accumulate(taps.begin(), taps.end(), 0.0);
  InterpolatorRow row;
  std::ranges::transform(taps, row.begin(), [=](double tap) { return static_cast<int16_t>(std::lround(tap * scale)); });
  return row;
}

const auto& InterpolatorTable() {
  static const auto table = [] {
    std::array<InterpolatorRow, kInterpolatorPhases> rows;
    for (int i = 0; i < kInterpolatorPhases; ++i) rows[i] = DesignInterpolator((i + 0.5) / kInterpolatorPhases);
    return rows;
  }();
  return table;
}

int OuterFactor(int rate) {
  if (rate > 2 * kMaxCoreRate) return 4;
  return rate > kMaxCoreRate ? 2 : 1;
}

// 10 ms, or else as many whole cycles of the ratio as fit.
int BatchSize(int in_rate, int out_rate) {
  if (in_rate % 100 == 0) return in_rate / 100;
  const int cycle = in_rate / std::gcd(in_rate, out_rate);
  return cycle > kMaxBatch ? kMaxBatch : kMaxBatch / cycle * cycle;
}

int PhaseOf(int32_t position_q16, int phases) { return MulQ16(position_q16 & 0xFFFF, phases); }

}  // namespace

FixedResampler::FixedResampler(int in_rate, int out_rate)
    : in_rate_(in_rate), out_rate_(out_rate), pre_factor_(OuterFactor(in_rate)), post_factor_(OuterFactor(out_rate)) {
  PlanCore(in_rate / pre_factor_, out_rate / post_factor_);
}

void FixedResampler::PlanCore(int in_rate, int out_rate) {
  batch_ = BatchSize(in_rate, out_rate);
  if (out_rate == in_rate) {
    core_ = &FixedResampler::Copy;
  } else if (out_rate == 2 * in_rate) {
    core_ = &FixedResampler::Double;
  } else if (!PlanReduction(in_rate, out_rate)) {
    core_ = &FixedResampler::Interpolate;
    doubler_ = in_rate <= kMaxSteepDoublingRate ? MISTRA_icm_resampler_private_up2_HQ : MISTRA_icm_resampler_up2;
  }

  // Rounded up, so that a batch never gives a sample too many.
  const int64_t inputs = int64_t{in_rate} << (doubler_ ? 17 : 16);
  const int64_t outputs = halves_ ? 2 * out_rate : out_rate;
  step_q16_ = static_cast<int32_t>((inputs + outputs - 1) / outputs);
}

bool FixedResampler::PlanReduction(int in_rate, int out_rate) {
  for (const Decimation& decimation : kDecimations) {
    if (out_rate * decimation.in != in_rate * decimation.out) continue;
    core_ = &FixedResampler::Decimate;
    coefficients_ = decimation.coefficients;
    phases_ = decimation.out;
    halves_ = decimation.halves;
    return true;
  }
  for (const LowPass& low_pass : kLowPasses) {
    if (out_rate * 441 != in_rate * low_pass.out_per_441) continue;
    core_ = &FixedResampler::Interpolate;
    coefficients_ = low_pass.coefficients;
    return true;
  }
  return false;
}

void FixedResampler::Run(const int16_t* in, int count, int16_t* out) {
  int16_t* const end = out + int64_t{count} * out_rate_ / in_rate_;
  const int piece = pre_factor_ * post_factor_ > 1 ? in_rate_ / 100 : batch_;
  int16_t converted[kMaxPieceOutput];
  int16_t last = 0;
  for (int done = 0; done < count; done += piece) {
    const int produced = RunPiece(in + done, std::min(piece, count - done), converted);
    if (produced > 0) last = converted[produced - 1];
    out = std::copy_n(converted, std::min<int64_t>(produced, end - out), out);
  }
  // A block that does not fit the ratio can leave the stages a few samples short.
  std::fill(out, end, last);
}

int FixedResampler::RunPiece(const int16_t* in, int count, int16_t* out) {
  int16_t reduced[kMaxBatch];
  if (pre_factor_ > 1) {
    FixedStage* pre = pre_factor_ == 2 ? MISTRA_icm_resampler_down2 : MISTRA_icm_resampler_private_down4;
    pre(pre_state_, reduced, in, count);
    in = reduced;
    count /= pre_factor_;
  }

  int16_t unraised[2 * kMaxBatch];
  int16_t* const core_out = post_factor_ > 1 ? unraised : out;
  int16_t* core_end = core_out;
  for (int done = 0; done < count; done += batch_) {
    core_end = (this->*core_)(in + done, std::min(batch_, count - done), core_end);
  }
  const int produced = static_cast<int>(core_end - core_out);

  if (post_factor_ > 1) {
    FixedStage* post = post_factor_ == 2 ? MISTRA_icm_resampler_up2 : MISTRA_icm_resampler_private_up4;
    post(post_state_, out, unraised, produced);
  }
  return produced * post_factor_;
}

int16_t* FixedResampler::Copy(const int16_t* in, int count, int16_t* out) { return std::copy_n(in, count, out); }

int16_t* FixedResampler::Double(const int16_t* in, int count, int16_t* out) {
  MISTRA_icm_resampler_private_up2_HQ(iir_state_, out, in, count);
  return out + 2 * count;
}

int16_t* FixedResampler::Decimate(const int16_t* in, int count, int16_t* out) {
  constexpr int kHalf = kDecimatorTaps / 2;
  int16_t halved[kMaxBatch / 2];
  if (halves_) {
    MISTRA_icm_resampler_down2(halving_state_, halved, in, count);
    in = halved;
    count /= 2;
  }
  int32_t work[kDecimatorTaps + kMaxBatch];
  std::ranges::copy(decimator_history_, work);
  MISTRA_icm_resampler_private_AR2(iir_state_, work + kDecimatorTaps, in, coefficients_, count);

  for (int32_t position = 0; position < count << 16; position += step_q16_) {
    const int32_t* x = work + (position >> 16);
    const int phase = PhaseOf(position, phases_);
    const int16_t* rising = coefficients_ + 2 + kHalf * phase;
    const int16_t* falling = coefficients_ + 2 + kHalf * (phases_ - 1 - phase);
    int32_t sum = 0;
    for (int tap = 0; tap < kHalf; ++tap) {
      const int32_t early = x[tap];
      const int32_t late = x[kDecimatorTaps - 1 - tap];
      sum += phases_ == 1 ? MulQ16(early + late, rising[tap]) : MulQ16(early, rising[tap]) + MulQ16(late, falling[tap]);
    }
    *out++ = RoundToPcm(sum, 6);
  }
  std::copy_n(work + count, kDecimatorTaps, decimator_history_);
  return out;
}

int16_t* FixedResampler::Interpolate(const int16_t* in, int count, int16_t* out) {
  int16_t work[kInterpolatorTaps + 2 * kMaxBatch];
  std::ranges::copy(interpolator_history_, work);
  if (doubler_) {
    doubler_(iir_state_, work + kInterpolatorTaps, in, count);
    count *= 2;
  } else {
    MISTRA_icm_resampler_private_ARMA4(iir_state_, work + kInterpolatorTaps, in, coefficients_, count);
  }

  const auto& table = InterpolatorTable();
  for (int32_t position = 0; position < count << 16; position += step_q16_) {
    const InterpolatorRow& taps = table[PhaseOf(position, kInterpolatorPhases)];
    *out++ = RoundToPcm(std::inner_product(taps.begin(), taps.end(), work + (position >> 16), 0), 15);
  }
  std::copy_n(work + count, kInterpolatorTaps, interpolator_history_);
  return out;
}

}  // namespace orvane
