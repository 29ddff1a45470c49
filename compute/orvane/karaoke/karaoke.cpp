/*
 * Runs one channel of float samples through a voice reverb and then an equaliser. Both parser
 * functions turn a preset number into a pair of stage presets and hand them to Apply, which sets
 * up the two stages and stores the result in the handle. Processing then reads that stored state,
 * or copies the input when the chain is switched off.
 */
#include "compute/orvane/karaoke/karaoke.h"

#include <algorithm>
#include <cstdio>

#include "compute/orvane/equalizer/equalizer.h"
#include "compute/orvane/equalizer/equalizer_api.h"
#include "compute/orvane/reverb/voice_reverb.h"

using namespace orvane;

struct KaraokeHandle {
  std::unique_ptr<VoiceReverb> reverb;
  ApeqXbandState equalizer;
  // False until a reset or a parser sets it, so a new handle only copies its input.
  bool on = false;
};

namespace {

struct Stages {
  int reverb_preset;
  int equalizer_preset;
  bool on = true;
};

Stages StagesOf(int preset) {
  // Row 0 sets up the same stages as row 1 but leaves the chain off. Numbers outside 0 to 8 take
  // kOther, so -1 gives reverb 1 and equaliser 2, the same pair as row 3.
  constexpr Stages kPresets[] = {{2, 1, false}, {2, 1}, {3, 3}, {1, 2}, {2, 5}, {4, 4}, {5, 6}, {6, 7}, {7, 8}};
  constexpr Stages kOther = {1, 2};
  return preset >= 0 && preset < std::ssize(kPresets) ? kPresets[preset] : kOther;
}

int Report(int result, const char* failure) {
  if (result != 0) std::puts(failure);
  return result;
}

int Apply(KaraokeHandle& karaoke, int sample_rate, Stages stages, BandValues frequencies, float* gains_db,
          const float* reverb_values) {
  // A band one octave wide has Q = sqrt(2) / (2 - 1), about 1.4142.
  constexpr float kOctaveQ = 1.4142f;
  BandValues qualities;
  qualities.fill(kOctaveQ);
  // Parsed into a local, so that a refusal by either stage leaves the handle's equaliser and
  // switch as they were.
  ApeqXbandState equalizer;
  if (Report(MISTRA_libApeqXbandParser(&equalizer, frequencies.data(), qualities.data(), gains_db, sample_rate,
                                       stages.equalizer_preset, kWithCompressor),
             "APEQ Parser error")) {
    return -1;
  }
  if (Report(MISTRA_libVoiceReverbParser(karaoke.reverb.get(), sample_rate, stages.reverb_preset, reverb_values),
             "VoiceReverbParser error")) {
    return -1;
  }
  karaoke.equalizer = equalizer;
  karaoke.on = stages.on;
  return 0;
}

}  // namespace

int MISTRA_libKaraokeCreate(KaraokeHandle** handle) {
  if (!handle) return -1;
  // The handle's unique_ptr takes this over, so deleting the handle also frees the reverb.
  VoiceReverb* reverb = nullptr;
  MISTRA_libVoiceReverbCreate(&reverb);
  *handle = new KaraokeHandle{std::unique_ptr<VoiceReverb>(reverb)};
  return 0;
}

int MISTRA_libKaraokeFree(KaraokeHandle* karaoke) {
  if (!karaoke) return -1;
  delete karaoke;
  return 0;
}

int MISTRA_libKaraokeReset(KaraokeHandle* karaoke, int sample_rate, int channels, int frame_length,
                           float max_pre_delay) {
  if (!karaoke) return -1;
  if (Report(MISTRA_libVoiceReverbReset(karaoke->reverb.get(), sample_rate, channels, frame_length, max_pre_delay),
             "VoiceReverbReset error")) {
    return -1;
  }
  // Reached only when the reverb accepts the reset. This undoes the bypass of preset 0, which has
  // to be chosen again afterwards.
  karaoke->on = true;
  return MISTRA_libApeqXbandReset(&karaoke->equalizer);
}

int MISTRA_libKaraokeParser(KaraokeHandle* karaoke, int sample_rate, int preset) {
  if (!karaoke) return -1;
  BandValues frequencies = kOctaveBands;
  // Keeps each band at the same fraction of the sample rate: at half the reference rate, a 1000 Hz
  // band moves to 500 Hz.
  for (float& frequency : frequencies) frequency = frequency * sample_rate / kEqualizerReferenceRate;
  float flat[kKaraokeGains] = {};
  return Apply(*karaoke, sample_rate, StagesOf(preset), frequencies, flat, /*reverb_values=*/nullptr);
}

int MISTRA_libKaraokeParserUserDefinedIF(KaraokeHandle* karaoke, int sample_rate, int preset, float* gains_db,
                                         const float* reverb_values) {
  if (!karaoke || !gains_db) return -1;
  constexpr Stages kUserStages = {VoiceReverb::kUserPreset, ApeqXbandIf::kUserDefined};
  const Stages stages = preset == kKaraokeUserPreset ? kUserStages : StagesOf(preset);
  // The bands stay at their nominal frequencies here, whatever the sample rate.
  return Apply(*karaoke, sample_rate, stages, kOctaveBands, gains_db, reverb_values);
}

int MISTRA_libKaraokeProc(KaraokeHandle* karaoke, const float* in, float* out, int count) {
  if (!karaoke || count < 0) return -1;
  if (!karaoke->on) {
    if (in != out) std::copy_n(in, count, out);
    return 0;
  }
  // The order matters: the equaliser works in place on what the reverb has written to `out`.
  const int result = Report(MISTRA_libVoiceReverbProc(karaoke->reverb.get(), in, out, count), "VoiceReverb Proc error");
  MISTRA_libApeqXbandProc(&karaoke->equalizer, out, count);
  return result;
}

// Starting from the opposite extremes lets the first sample replace both: 5 and then -3 give 5 and
// -3.
void MISTRA_WaveForm(const int16_t* samples, int count, int16_t* largest, int16_t* smallest) {
  *largest = INT16_MIN;
  *smallest = INT16_MAX;
  for (int i = 0; i < count; ++i) {
    *largest = std::max(*largest, samples[i]);
    *smallest = std::min(*smallest, samples[i]);
  }
}
