#include "compute/orvane/resample/fixed_stages.h"

#include <algorithm>

#include "compute/orvane/resample/fixed_point.h"

namespace orvane {
namespace {

// Samples pass the all-pass sections with this many fraction bits.
constexpr int kFraction = 10;

// Coefficients in Q16, for the even and the odd samples.
constexpr int32_t kHalving[2] = {39809, 9872};
constexpr int32_t kDoubling[2] = {8102, 36783};
constexpr int32_t kSteepDoubling[2][2] = {{4280, 33727}, {16295, 54015}};
constexpr int32_t kNotchZero = 7864;
constexpr int32_t kNotchPoles[2] = {-3604, 13107};
constexpr int32_t kNotchGain = 28508;

// Two poles, then the taps.
constexpr int16_t kThreeToTwo[] = {-2797, -6507, 4697, 10739, 1567, 8276};
constexpr int16_t kThreeToOne[] = {16777, -9792, 890, 1614, 2148};

int32_t AllPass(int32_t& state, int32_t x, int32_t coefficient) {
  const int32_t step = MulQ16(x - state, coefficient);
  const int32_t y = state + step;
  state = x + step;
  return y;
}

int16_t Halve(int32_t* state, int32_t even, int32_t odd) {
  return RoundToPcm(AllPass(state[0], even, kHalving[0]) + AllPass(state[1], odd, kHalving[1]), kFraction + 1);
}

template <int kCopies>
void Double(int32_t* state, int16_t* out, const int16_t* in, int count) {
  for (int i = 0; i < count; ++i) {
    for (int branch = 0; branch < 2; ++branch) {
      const int32_t y = AllPass(state[branch], in[i] << kFraction, kDoubling[branch]);
      out = std::fill_n(out, kCopies, RoundToPcm(y, kFraction));
    }
  }
}

// Runs the poles, then calls emit(filtered samples) for every third one. The state is the history, then the poles'.
template <int kHistory, typename Emit>
void ForEveryThird(int32_t* state, const int16_t* in, int count, const int16_t* poles, Emit emit) {
  int32_t filtered[kHistory + kMaxBatch];
  for (int done = 0; done < count; done += kMaxBatch) {
    const int batch = std::min(count - done, kMaxBatch);
    std::copy_n(state, kHistory, filtered);
    MISTRA_icm_resampler_private_AR2(state + kHistory, filtered + kHistory, in + done, poles, batch);
    for (int i = 0; i + 3 <= batch; i += 3) emit(filtered + i);
    std::copy_n(filtered + batch, kHistory, state);
  }
}

}  // namespace
}  // namespace orvane

using namespace orvane;

void MISTRA_icm_resampler_down2(int32_t* state, int16_t* out, const int16_t* in, int count) {
  for (int i = 0; i < count / 2; ++i, in += 2) out[i] = Halve(state, in[0] << kFraction, in[1] << kFraction);
}

void MISTRA_icm_resampler_private_down4(int32_t* state, int16_t* out, const int16_t* in, int count) {
  for (int i = 0; i < count / 4; ++i, in += 4) {
    out[i] = Halve(state, (in[0] + in[1]) << (kFraction - 1), (in[2] + in[3]) << (kFraction - 1));
  }
}

void MISTRA_icm_resampler_up2(int32_t* state, int16_t* out, const int16_t* in, int count) {
  Double<1>(state, out, in, count);
}

void MISTRA_icm_resampler_private_up4(int32_t* state, int16_t* out, const int16_t* in, int count) {
  Double<2>(state, out, in, count);
}

void MISTRA_icm_resampler_private_up2_HQ(int32_t* state, int16_t* out, const int16_t* in, int count) {
  for (int i = 0; i < count; ++i) {
    for (int branch = 0; branch < 2; ++branch) {
      int32_t y = AllPass(state[2 * branch], in[i] << kFraction, kSteepDoubling[branch][0]);
      y = AllPass(state[2 * branch + 1], y, kSteepDoubling[branch][1]);

      // The notch runs at the output rate, so its two words trade places with every sample.
      const int32_t newer = state[4 + branch];
      int32_t& older = state[5 - branch];
      y += MulQ16(older, kNotchPoles[1]) + MulQ16(newer, kNotchPoles[0]);
      *out++ = RoundToPcm(MulQ16(y + MulQ16(newer, kNotchZero), kNotchGain), kFraction - 1);
      older = y - older;
    }
  }
}

void MISTRA_icm_resampler_down2_3(int32_t* state, int16_t* out, const int16_t* in, int count) {
  const int16_t* taps = kThreeToTwo + 2;
  const auto phase = [taps](int32_t a, int32_t b, int32_t c, int32_t d) {
    return RoundToPcm(MulQ16(a, taps[0]) + MulQ16(b, taps[1]) + MulQ16(c, taps[3]) + MulQ16(d, taps[2]), 6);
  };
  ForEveryThird<4>(state, in, count, kThreeToTwo, [&](const int32_t* x) {
    *out++ = phase(x[0], x[1], x[2], x[3]);
    *out++ = phase(x[4], x[3], x[2], x[1]);
  });
}

void MISTRA_icm_resampler_down3(int32_t* state, int16_t* out, const int16_t* in, int count) {
  const int16_t* taps = kThreeToOne + 2;
  ForEveryThird<6>(state, in, count, kThreeToOne, [&](const int32_t* x) {
    *out++ = RoundToPcm(MulQ16(x[0] + x[5], taps[0]) + MulQ16(x[1] + x[4], taps[1]) + MulQ16(x[2] + x[3], taps[2]), 6);
  });
}

void MISTRA_icm_resampler_private_AR2(int32_t* state, int32_t* out, const int16_t* in, const int16_t* poles,
                                      int count) {
  for (int i = 0; i < count; ++i) {
    const int32_t y = state[0] + (in[i] << 8);
    out[i] = y;
    state[0] = state[1] + MulQ16(y << 2, poles[0]);
    state[1] = MulQ16(y << 2, poles[1]);
  }
}

void MISTRA_icm_resampler_private_ARMA4(int32_t* state, int16_t* out, const int16_t* in, const int16_t* coefficients,
                                        int count) {
  const auto biquad = [=](int section, int32_t x) {
    int32_t* memory = state + 2 * section;
    const int16_t* poles = coefficients + 2 + 2 * section;
    const int32_t y = x + (memory[0] << 2);
    memory[0] = memory[1] + MulQ16(x, coefficients[section]) + MulQ16(y, poles[0]);
    memory[1] = (x >> 2) + MulQ16(y, poles[1]);
    return y;
  };
  for (int i = 0; i < count; ++i) out[i] = RoundToPcm(MulQ16(biquad(1, biquad(0, in[i] << 8)), coefficients[6]), 8);
}
