#include "compute/orvane/voice/echo_effect.h"

#include <cmath>

#include "compute/orvane/base/denormals.h"
#include "compute/orvane/base/pcm.h"
#include "compute/orvane/buffers/history.h"
#include "compute/orvane/buffers/pieces.h"
#include "compute/orvane/voice/delay_sweep.h"

using namespace orvane;

namespace {

template <typename DelayAt>
void RunComb(int16_t* out, const int16_t* in, int count, std::span<float> echoes, std::span<int16_t> inputs,
             const EchoState::Setting& gains, DelayAt delay_at) {
  const ScopedFlushToZero flush;
  ForEachPiece(count, kPieceFrames, [&](int offset, int length) {
    std::array<int16_t, kPieceFrames> x;
    std::array<float, kPieceFrames> v{};  // Without a delay, the feedback reads this zero.
    std::copy_n(in + offset, length, x.begin());
    for (int t = 0; t < length; ++t) {
      const int delay = std::clamp<int>(delay_at(offset + t), 0, inputs.size());
      v[t] = Delayed(inputs, x.data(), t, delay) + gains.feedback * Delayed(echoes, v.data(), t, delay);
      out[offset + t] = SaturateToInt16(gains.dry * x[t] + gains.wet * v[t]);
    }
    SlideHistory(inputs, x.data(), length);
    SlideHistory(echoes, v.data(), length);
  });
}

}  // namespace

void Corbeliir_xDyD_2(int16_t* out, const int16_t* in, int count, float* echo_history, int16_t* input_history,
                      int delay, float wet, float feedback) {
  RunComb(out, in, count, std::span(echo_history, delay), std::span(input_history, delay), {wet, feedback, 1},
          [=](int) { return delay; });
}

void Corbeliir_xyD_Dn_2(int16_t* out, const int16_t* in, int count, float* echo_history, int16_t* input_history,
                        const int32_t* delays, float wet, float feedback, float dry, int depth) {
  RunComb(out, in, count, std::span(echo_history, depth), std::span(input_history, depth), {wet, feedback, dry},
          [=](int t) { return delays[t]; });
}

void MISTRA_EchoReset_API(EchoState* echo) {
  echo->histories = {};
  MISTRA_GeneratorReset_API(&echo->sweep);
}

void MISTRA_EchoCalcu_API(EchoState* echo) {
  echo->delay = std::max(static_cast<int>(echo->sample_rate * double{echo->setting.delay_ms} / 1000), 0);
  SetUpSweep(echo->sweep, echo->sample_rate, echo->setting.rate_hz, /*start_phase=*/0, echo->setting.depth_ms);
}

void MISTRA_EchoRun_API(EchoState* echo, const int16_t* in, int count, int16_t* out) {
  const EchoState::Setting& setting = echo->setting;
  const bool swept = setting.depth_ms != 0;
  const int depth = echo->delay + (swept ? static_cast<int>(std::abs(echo->sweep.amplitude)) : 0);
  std::array<int32_t, kPieceFrames> delays;
  ProcessChannels(in, count, echo->channels, out, [&](int channel, int16_t* samples, int frames) {
    auto& [inputs, echoes] = echo->histories[channel];
    ResizeHistory(inputs, depth);
    ResizeHistory(echoes, depth);
    if (!swept) {
      return Corbeliir_xDyD_2(samples, samples, frames, echoes.data(), inputs.data(), depth, setting.wet,
                              setting.feedback);
    }
    if (channel == 0) MISTRA_GeneratorSINmonoRun_API_f(&echo->sweep, delays.data(), frames, echo->delay);
    Corbeliir_xyD_Dn_2(samples, samples, frames, echoes.data(), inputs.data(), delays.data(), setting.wet,
                       setting.feedback, setting.dry, depth);
  });
}
