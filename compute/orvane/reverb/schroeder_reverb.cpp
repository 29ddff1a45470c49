/*
 * Reverberates 16-bit audio in short pieces. For each piece the combs read the same input and add
 * up in a scratch buffer, the all-passes work on that buffer one after the other, and the result
 * is mixed with the input and saturated. What a stage needs from earlier pieces lives in its
 * histories, one set per channel. MISTRA_ReverbCalcu_API turns times into the delays and gains
 * that the run calls read, so it has to follow a change of the rate or the times.
 */
#include "compute/orvane/reverb/schroeder_reverb.h"

#include <cmath>

#include "compute/orvane/base/denormals.h"
#include "compute/orvane/base/pcm.h"
#include "compute/orvane/buffers/history.h"
#include "compute/orvane/buffers/pieces.h"

using namespace orvane;

namespace {

using Piece = std::array<float, kPieceFrames>;

int WholeDelay(float samples) { return std::max(static_cast<int>(samples), 1); }

void AddCombs(SchroederState& state, const SchroederParameters& parameters, const int16_t* in, int count, Piece& sum) {
  for (int i = 0; i < SchroederParameters::kCombs; ++i) {
    auto& [inputs, outputs] = state.combs[i];
    const int delay = WholeDelay(parameters.comb_delays[i]);
    // With no input delay the sound enters the comb's output at once; with it, nothing comes out
    // before the first echo.
    const int input_delay = parameters.comb_mode == SchroederParameters::kDelayInputAndFeedback ? delay : 0;
    // The comb takes bare pointers and lengths, so the histories must have their sizes before the
    // call.
    ResizeHistory(inputs, input_delay);
    ResizeHistory(outputs, delay);
    Piece comb;
    CORBELcomb_sindout(comb.data(), in, count, outputs.data(), inputs.data(), input_delay + 1, parameters.comb_gains[i],
                       delay + 1);
    for (int n = 0; n < count; ++n) sum[n] += comb[n];
  }
}

void RunAllPasses(SchroederState& state, const SchroederParameters& parameters, int count, Piece& samples) {
  for (int i = 0; i < SchroederParameters::kAllPasses; ++i) {
    auto& [inputs, outputs] = state.all_passes[i];
    const int delay = WholeDelay(parameters.all_pass_delays[i]);
    ResizeHistory(inputs, delay);
    ResizeHistory(outputs, delay);
    CORBELap_dindout(samples.data(), samples.data(), count, outputs.data(), inputs.data(), delay + 1,
                     parameters.all_pass_gains[i], delay + 1);
  }
}

// mix(index, reverberation) gives the output sample.
template <typename Mix>
void Run(SchroederState& state, const SchroederParameters& parameters, bool with_combs, const int16_t* in, int count,
         int16_t* out, Mix mix) {
  const ScopedFlushToZero flush;
  ForEachPiece(count, kPieceFrames, [&](int offset, int length) {
    // Zeroed for each piece because the combs add to it. Without combs the all-passes get silence,
    // and what they still hold rings out.
    Piece reverberation{};
    if (with_combs) AddCombs(state, parameters, in + offset, length, reverberation);
    RunAllPasses(state, parameters, length, reverberation);
    // This may overwrite the input. By now the combs have read this piece and stored what they
    // need of it, and the mix reads a sample before its place is written.
    for (int n = 0; n < length; ++n) out[offset + n] = SaturateToInt16(mix(offset + n, reverberation[n]));
  });
}

}  // namespace

void CORBELcomb_sindout(float* out, const int16_t* in, int count, float* y_hist, int16_t* x_hist, int x_len, float gain,
                        int y_len) {
  const std::span inputs(x_hist, x_len - 1);
  const std::span outputs(y_hist, y_len - 1);
  for (int n = 0; n < count; ++n) {
    // With y_len 3, x_len 1, a gain of 0.5 and empty histories, the input 1, 0, 0, 0, 0 gives 1,
    // 0, 0.5, 0, 0.25.
    out[n] = gain * Delayed(outputs, out, n, y_len - 1) + Delayed(inputs, in, n, x_len - 1);
  }
  SlideHistory(inputs, in, count);
  SlideHistory(outputs, out, count);
}

void CORBELap_dindout(float* out, const float* in, int count, float* y_hist, float* x_hist, int x_len, float gain,
                      int y_len) {
  const std::span inputs(x_hist, x_len - 1);
  const std::span outputs(y_hist, y_len - 1);
  ForEachPiece(count, kPieceFrames, [&](int offset, int length) {
    // Keeps the original input for the delayed reads and the history, since `out` may be `in`.
    Piece x;
    std::copy_n(in + offset, length, x.begin());
    float* y = out + offset;
    for (int n = 0; n < length; ++n) {
      // With equal delays and a gain of 0.7, a lone 1 gives 0.7 at once, 1 - 0.49 = 0.51 after one
      // delay and -0.357 after two.
      y[n] = (gain * x[n] + Delayed(inputs, x.data(), n, x_len - 1)) - gain * Delayed(outputs, y, n, y_len - 1);
    }
    SlideHistory(inputs, x.data(), length);
    SlideHistory(outputs, y, length);
  });
}

void MISTRA_Schroeder(SchroederState* state, const SchroederParameters* parameters, const int16_t* in, int count,
                      int16_t* out) {
  const bool known_mode = parameters->comb_mode == SchroederParameters::kDelayFeedback ||
                          parameters->comb_mode == SchroederParameters::kDelayInputAndFeedback;
  Run(*state, *parameters, known_mode, in, count, out,
      [=](int n, float reverberation) { return in[n] * parameters->dry + reverberation * parameters->wet; });
}

void MISTRA_Schroeder_VR(SchroederState* state, const SchroederParameters* parameters, const int16_t* in, int count,
                         int16_t* out, const float* dry, const float* wet) {
  Run(*state, *parameters, /*with_combs=*/true, in, count, out,
      [=](int n, float reverberation) { return in[n] * dry[n] + reverberation * wet[n]; });
}

// Drops the histories but keeps the parameters; the next run sizes the histories anew.
void MISTRA_ReverbReset_API(ReverbState* reverb) { reverb->memories = {}; }

void MISTRA_ReverbCalcu_API(ReverbState* reverb) {
  constexpr float kCombMs[SchroederParameters::kCombs] = {30, 35, 40, 45};
  constexpr float kAllPassGain = 0.7f;
  SchroederParameters& parameters = reverb->parameters;
  for (int i = 0; i < SchroederParameters::kCombs; ++i) {
    parameters.comb_delays[i] = reverb->sample_rate * kCombMs[i] / 1000;
    // Solves gain^(decay / delay) = 0.001, so that the combs fade at one rate: for a decay of 3000
    // ms the 30 ms comb gets about 0.933 and the 45 ms comb 0.902. Without a decay time the gain
    // is 0 and the feedback falls silent.
    const double gain = reverb->decay_ms > 0 ? std::pow(10.0, -3.0 * kCombMs[i] / reverb->decay_ms) : 0;
    parameters.comb_gains[i] = static_cast<float>(gain);
  }
  for (int i = 0; i < SchroederParameters::kAllPasses; ++i) {
    parameters.all_pass_delays[i] = reverb->all_pass_ms[i] * reverb->sample_rate / 1000;
    parameters.all_pass_gains[i] = kAllPassGain;
  }
}

void MISTRA_ReverbRun_API(ReverbState* reverb, const int16_t* in, int count, int16_t* out) {
  ProcessChannels(in, count, reverb->channels, out, [=](int channel, int16_t* samples, int frames) {
    MISTRA_Schroeder(&reverb->memories[channel], &reverb->parameters, samples, frames, samples);
  });
}

void MISTRA_ReverbRun_API_VR(ReverbState* reverb, const int16_t* in, int count, int16_t* out, const float* dry,
                             const float* wet) {
  // A channel may arrive in several pieces while the gains run on per frame, so each channel keeps
  // its own place in them. Both start at the first entry.
  std::array<int, 2> done{};
  ProcessChannels(in, count, reverb->channels, out, [&](int channel, int16_t* samples, int frames) {
    MISTRA_Schroeder_VR(&reverb->memories[channel], &reverb->parameters, samples, frames, samples, dry + done[channel],
                        wet + done[channel]);
    done[channel] += frames;
  });
}
