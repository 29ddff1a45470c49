/*
 * Generates test signals: white, coloured and speech-shaped noise, sines and chirps, written alone
 * or, for noise and sines, combined with an input. Reset prepares the memories and Calcu turns the
 * level, rate and type into an amplitude, a phase step and filter pointers; both must precede the
 * first Run, and Calcu must be repeated when a setting changes. Seed, phase, chirp position and
 * filter histories stay in the state, so consecutive blocks join without a break.
 */
#include "compute/orvane/signal/generator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <type_traits>

#include "compute/orvane/base/pcm.h"
#include "compute/orvane/filters/direct_form.h"
#include "compute/orvane/signal/noise_shapes.h"

using namespace orvane;

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

// Table entries come in pairs with one filter, because NextNoise draws Gaussian numbers for even
// types and uniform ones for odd types. The first pair has empty spans, as white noise returns
// before the filter. A new entry must keep this parity.
struct NoiseColour {
  float offset_db;
  std::span<const float> numerator, denominator;
};

// By signal type.
constexpr NoiseColour kColours[] = {
    {-10},
    {0},
    {-7.6f, MISTRA_bpink, MISTRA_apink},
    {-2.3f, MISTRA_bpink, MISTRA_apink},
    {-14.3f, MISTRA_bbrown, MISTRA_abrown},
    {-13, MISTRA_bbrown, MISTRA_abrown},
    {-4, MISTRA_bbut, MISTRA_abut},
    {3, MISTRA_bbut, MISTRA_abut},
};

// The denominator and amplitude belong to one sample rate; the numerator is common to all rates.
struct SpeechShape {
  int rate;
  float amplitude;
  std::span<const float> denominator;
};

constexpr SpeechShape kSpeechShapes[] = {
    {8000, 266.506805f, MISTRA_a8},   {16000, 50.8064308f, MISTRA_a16},  {24000, 6.70393515f, MISTRA_a24},
    {32000, 3.16729784f, MISTRA_a32}, {44100, 2.25870585f, MISTRA_a441}, {48000, 2.2808063f, MISTRA_a48},
};

float Gain(float decibels) { return static_cast<float>(std::pow(10.0, decibels / 20)); }

// Stores pointers and not copies, so the tables must outlive the state.
void SetShape(GeneratorState& state, std::span<const float> numerator, std::span<const float> denominator, float gain) {
  state.numerator = numerator.data();
  state.numeratorCount = static_cast<int32_t>(numerator.size());
  state.denominator = denominator.data();
  state.denominatorCount = static_cast<int32_t>(denominator.size());
  state.shapedGain = gain;
}

// Steps a congruential sequence and returns a value from 0 up to but not including 1. From seed
// 13579 the product plus 1 is 27769056, which leaves 506080 modulo 2^20, or about 0.483. The
// unsigned product may wrap at 2^32 without harm, since 2^20 divides that. The sequence repeats
// after 2^20 draws.
float NextRandom(GeneratorState& state) {
  constexpr uint32_t kMultiplier = 2045, kPeriod = 1 << 20;
  state.seed = static_cast<int32_t>((static_cast<uint32_t>(state.seed) * kMultiplier + 1) % kPeriod);
  return static_cast<float>(state.seed) / kPeriod;
}

float NextNoise(GeneratorState& state) {
  const bool gaussian = state.signalType % 2 == 0;
  const float white = (gaussian ? MISTRA_gauss(&state, 0, 1) : MISTRA_uniform(&state, -1, 1)) * state.amplitude;
  if (state.signalType <= kWhiteUniform) return white;

  // The filter takes 16-bit samples, so peaks are clipped before it and not only at the output. It
  // then runs in place on this one sample, with its memory in the state.
  int16_t sample = SaturateToInt16(white);
  MISTRA_iirtmp(&sample, &sample, 1, state.outputHistory, state.inputHistory, state.numerator,
                static_cast<int16_t>(state.numeratorCount), state.denominator,
                static_cast<int16_t>(state.denominatorCount));
  return gaussian ? sample * state.shapedGain : sample;
}

float NextChirp(GeneratorState& state) {
  const float seconds = static_cast<float>(state.chirpPosition) * (1.0f / state.sampleRate);
  // For a chirp startPhase serves as the length in seconds: at 8000 Hz a value of 2 lasts about
  // 16000 samples. After that the position stands still and silence follows until Reset. The
  // negated comparison also ends the signal for NaN.
  if (!(seconds <= state.startPhase)) return 0;
  ++state.chirpPosition;
  return static_cast<float>(std::sin(double{state.phaseStep * seconds * seconds}) * state.amplitude);
}

// The sine for the length of one block, at the end of which the phase is wrapped.
class Oscillator {
 public:
  // Only the first block after Reset starts from startPhase; later ones resume where the last one
  // ended.
  explicit Oscillator(GeneratorState& state) : state_(state) {
    if (!state.phaseStarted) state.phase = state.startPhase;
    state.phaseStarted = 1;
  }
  // Without the wrap a long-running phase would grow until the float could no longer resolve a
  // single step.
  ~Oscillator() { state_.phase = static_cast<float>(std::fmod(state_.phase, kTurn)); }

  double Next() {
    // The step is added first, so the opening sample lies one step past startPhase.
    state_.phase += state_.phaseStep;
    return std::sin(double{state_.phase});
  }

 private:
  GeneratorState& state_;
};

// Draws one signal value per frame and gives it to both channels. `count` is in samples over all
// channels: with two channels and a count of 5, samples 0 to 3 are written and the last is left
// alone. With an input and an unknown mode nothing is written; without an input the mode does not
// matter.
template <typename Sample, typename Source>
void Mix(int channels, int mode, const Sample* input, int count, Sample* output, Source next) {
  if (input && mode != kMixAdd && mode != kMixMultiply) return;
  const int width = channels == 1 ? 1 : 2;
  for (int frame = 0; frame + width <= count; frame += width) {
    const float signal = next();
    for (int i = frame; i < frame + width; ++i) {
      float value = signal;
      if (input) value = mode == kMixAdd ? input[i] + signal : input[i] * signal;
      // Integer output saturates, while float output is left unclipped.
      output[i] = std::is_integral_v<Sample> ? SaturateToInt16(value) : static_cast<Sample>(value);
    }
  }
}

template <typename Sample>
void MixSine(GeneratorState& state, const Sample* input, int count, Sample* output) {
  // Must live until Mix has finished, since its destructor stores the wrapped phase.
  Oscillator sine(state);
  if (state.signalType != kSine) return;
  Mix(state.channels, state.mixMode, input, count, output,
      [&] { return static_cast<float>(sine.Next()) * state.amplitude; });
}

}  // namespace

// Leaves the settings and the values from Calcu alone. As the seed is fixed, every reset brings
// back the same noise.
void MISTRA_GeneratorReset_API(GeneratorState* state) {
  constexpr int32_t kFirstSeed = 13579;
  state->seed = kFirstSeed;
  state->chirpPosition = 0;
  std::ranges::fill(state->inputHistory, 0);
  std::ranges::fill(state->outputHistory, 0.0f);
  state->phase = 0;
  state->phaseStarted = 0;
}

void MISTRA_GeneratorCalcu_API(GeneratorState* state) {
  if (state->signalType < kSine) {
    const NoiseColour& colour = kColours[state->signalType];
    // The table offset is added in decibels: type 0 at a level of -10 gives -20 dB, a tenth of
    // full scale.
    state->amplitude = Gain(state->levelDb + colour.offset_db) * kFullScale;
    SetShape(*state, colour.numerator, colour.denominator, 1);
  } else if (state->signalType == kSine) {
    state->amplitude = Gain(state->levelDb) * kFullScale;
    // The advance in radians per sample: 1000 Hz at 48000 Hz is about 0.131.
    state->phaseStep = static_cast<float>(1.0f / state->sampleRate * kTurn * state->frequencyHz);
  } else if (state->signalType == kChirp) {
    state->amplitude = Gain(state->levelDb) * kFullScale;
    state->phaseStep = static_cast<float>(kTurn / 4 / state->startPhase / state->sampleRate);
  } else if (state->signalType == kSpeechShaped) {
    constexpr float kShapedLevelDb = -30;
    // The rate must match exactly. Any other, such as 22050, gets an amplitude of 0 and an empty
    // denominator.
    const auto* found = std::ranges::find(kSpeechShapes, state->sampleRate, &SpeechShape::rate);
    const SpeechShape shape = found != std::end(kSpeechShapes) ? *found : SpeechShape{};
    state->amplitude = shape.amplitude;
    // The amplitude is fixed by the table here, so the level goes into the gain after the filter
    // instead: -30 gives 1 and -10 gives 10.
    SetShape(*state, MISTRA_ball, shape.denominator, Gain(state->levelDb - kShapedLevelDb));
  }
}

void MISTRA_GeneratorRun_API(GeneratorState* state, const int16_t* input, int count, int16_t* output) {
  if (state->signalType == kSine) {
    MixSine(*state, input, count, output);
  } else if (state->signalType == kChirp) {
    // A chirp ignores the input and is written for one channel only; otherwise the output stays as
    // it was.
    for (int i = 0; i < count && state->channels == 1; ++i) output[i] = SaturateToInt16(NextChirp(*state));
  } else if (state->signalType <= kSpeechShaped) {
    // Noise is always added to the input, whatever mixMode says.
    Mix(state->channels, kMixAdd, input, count, output, [state] { return NextNoise(*state); });
  }
}

void MISTRA_GeneratorSINRun_API_f(GeneratorState* state, const float* input, int count, float* output) {
  MixSine(*state, input, count, output);
}

// Ignores the signal type, channel count and mix mode. The sum with the offset is truncated toward
// zero and not saturated, so the caller must keep it within 32 bits.
void MISTRA_GeneratorSINmonoRun_API_f(GeneratorState* state, int32_t* output, int count, float offset) {
  Oscillator sine(*state);
  for (int i = 0; i < count; ++i) output[i] = static_cast<int32_t>(sine.Next() * state->amplitude + offset);
}

// Leaves out the amplitude, so values lie in -1..1, but advances the same phase as the other sine
// calls.
void MISTRA_GeneratorNormalizeSINmonoRun_API_f(GeneratorState* state, float* output, int count) {
  Oscillator sine(*state);
  for (int i = 0; i < count; ++i) output[i] = static_cast<float>(sine.Next());
}

float MISTRA_uniform(GeneratorState* state, float low, float high) { return low + NextRandom(*state) * (high - low); }

float MISTRA_gauss(GeneratorState* state, float mean, float sigma) {
  // The sum of twelve uniform draws has a variance of 1.
  constexpr int kDraws = 12;
  float sum = 0;
  for (int i = 0; i < kDraws; ++i) sum += NextRandom(*state);
  // Twelve draws average 6, which is subtracted to centre the result. It therefore stays within 6
  // sigma of the mean, and each call moves the seed on by twelve steps.
  return (sum - kDraws / 2) * sigma + mean;
}

void MISTRA_iirtmp(int16_t* output, const int16_t* input, int count, float* outputHistory, int16_t* inputHistory,
                   const float* numerator, int16_t numeratorCount, const float* denominator, int16_t denominatorCount) {
  // Only borrows the coefficients and histories. Both histories must hold kHistorySize entries and
  // be passed again on the next call for the filter to run on.
  const DirectForm<int16_t, float> form{.b = numerator,
                                        .b_count = numeratorCount,
                                        .a = denominator,
                                        .a_count = denominatorCount,
                                        .inputs = {inputHistory, GeneratorState::kHistorySize},
                                        .outputs = {outputHistory, GeneratorState::kHistorySize}};
  form.Run(input, count, output);
}
