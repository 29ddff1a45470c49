/*
 * Mixes mono audio with up to four delayed copies of itself, each delay swept by a sine. Calcu
 * writes the preset's values into the voices, converts them to samples and finds the largest
 * delay; Run sizes the history by that delay and works through the block in pieces. The history
 * holds input, not output, so an echo sounds once and does not feed back. Calcu must follow any
 * change of preset or sample rate.
 */
#include "compute/orvane/voice/sine_delay.h"

#include <numbers>

#include "compute/orvane/base/pcm.h"
#include "compute/orvane/buffers/history.h"
#include "compute/orvane/buffers/pieces.h"
#include "compute/orvane/voice/delay_sweep.h"

using namespace orvane;

namespace {

using Gains = std::array<float, SineDelayState::kVoices>;

void WritePreset(SineDelayState& state, bool add_dry, Gains gains, const SineDelayVoice& voice) {
  state.add_dry = add_dry;
  state.gains = gains;
  for (SineDelayVoice& target : state.voices) {
    // The running sweep is kept so that a new set-up does not wipe an oscillator in mid-turn.
    const GeneratorState running_sweep = target.sweep;
    target = voice;
    target.sweep = running_sweep;
  }
}

void ApplyPreset(SineDelayState& state) {
  switch (state.preset) {
    case SineDelayState::kVibrato:
      return MISTRA_default_VibratoOption(&state);
    case SineDelayState::kFlanger:
      return MISTRA_default_FlangeOption(&state);
    case SineDelayState::kChorus:
      return MISTRA_default_ChorusOption(&state);
    case SineDelayState::kSimpleEcho:
      return MISTRA_default_EasyEchoOption(&state);
    default:
      // The gains stay as the owner wrote them, and so decide how many of the four equal voices
      // are heard.
      return WritePreset(state, state.add_dry == 1, state.gains, SineDelayVoice(state.voices[0]));
  }
}

}  // namespace

void MISTRA_default_VibratoOption(SineDelayState* state) {
  WritePreset(*state, /*add_dry=*/false, {1}, {.delay_ms = 7.5f, .rate_hz = 7, .depth_ms = 3});
}

void MISTRA_default_FlangeOption(SineDelayState* state) {
  WritePreset(*state, /*add_dry=*/true, {0.7f}, {.delay_ms = 3, .rate_hz = 1, .depth_ms = 10});
}

void MISTRA_default_ChorusOption(SineDelayState* state) {
  WritePreset(*state, /*add_dry=*/true, {0.5f, 0.4f, 0.4f}, {.delay_ms = 20, .rate_hz = 2, .depth_ms = 10});
  // Set after WritePreset, which gives all voices the same values. The three sweeps then start a
  // quarter turn apart.
  state->voices[1].start_phase = std::numbers::pi_v<float> / 2;
  state->voices[2].start_phase = std::numbers::pi_v<float>;
}

void MISTRA_default_EasyEchoOption(SineDelayState* state) {
  WritePreset(*state, /*add_dry=*/true, {0.7f}, {.delay_ms = 70, .rate_hz = 7});
}

void MISTRA_setdk(SineDelayVoice* voice) {
  // 7.5 ms at 16000 Hz become 120 samples.
  voice->centre = voice->delay_ms * voice->sample_rate / 1000;
  SetUpSweep(voice->sweep, voice->sample_rate, voice->rate_hz, voice->start_phase, voice->depth_ms);
}

void MISTRA_SINEDELAYReset_API(SineDelayState* state) {
  state->history.clear();
  for (SineDelayVoice& voice : state->voices) MISTRA_GeneratorReset_API(&voice.sweep);
}

void MISTRA_SINEDELAYCalcu_API(SineDelayState* state) {
  ApplyPreset(*state);
  state->largest_delay = 0;
  for (SineDelayVoice& voice : state->voices) {
    // The presets leave the voice's rate at 0, so it has to be filled in before MISTRA_setdk uses
    // it.
    voice.sample_rate = state->sample_rate;
    MISTRA_setdk(&voice);
    state->largest_delay = std::max(state->largest_delay, static_cast<int>(voice.sweep.amplitude + voice.centre));
  }
}

void MISTRA_SINEDELAYRun_API(SineDelayState* state, const int16_t* in, int count, int16_t* out) {
  if (state->channels != 1) return;
  // Done before the span is taken, since resizing can move the storage.
  ResizeHistory(state->history, state->largest_delay);
  const std::span history(state->history);
  ForEachPiece(count, kPieceFrames, [&](int offset, int length) {
    const int16_t* x = in + offset;
    std::array<float, kPieceFrames> sum{};
    if (state->add_dry == 1) std::copy_n(x, length, sum.begin());
    // The first voice runs even with a gain of 0. Voices behind the end of the list do not run,
    // and their sweeps stand still.
    for (int k = 0; k < SineDelayState::kVoices && (k == 0 || state->gains[k] != 0); ++k) {
      std::array<int32_t, kPieceFrames> delays;
      MISTRA_GeneratorSINmonoRun_API_f(&state->voices[k].sweep, delays.data(), length, state->voices[k].centre);
      for (int t = 0; t < length; ++t) {
        // The upper limit keeps the read inside the history, which is only largest_delay long.
        sum[t] += state->gains[k] * Delayed(history, x, t, std::clamp(delays[t], 0, state->largest_delay));
      }
    }
    // The history must take the input before the output is written: in place, the next line
    // overwrites it.
    SlideHistory(history, x, length);
    SaturateBlock(sum.data(), length, out + offset);
  });
}
