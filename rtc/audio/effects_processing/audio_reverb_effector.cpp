/*
 * Adds equaliser and reverb to mono frames by way of the karaoke library, using a table row chosen
 * by the reverb type. The library instance is built at the first frame and dropped by each change
 * of type, so a new preset takes effect at the next frame. Samples pass through a float buffer
 * that is kept between frames. The rate is read at set-up, so a new rate calls for Restart.
 */
#include "rtc/audio/effects_processing/audio_reverb_effector.h"

#include "rtc/audio/effects_processing/float_samples.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {
namespace {

constexpr float kMaxPreDelaySeconds = 1;

struct Preset {
  float gains_db[kKaraokeGains];  // Ten octave bands from 32 Hz, then the whole.
  float reverb[7];
};

// Row 0 belongs to type 1, so the order must follow AudioReverbType. The last row is all zeros but
// still counts as a preset, so its type is enabled.
constexpr Preset kPresets[] = {
    {{0, 0, 2, 2, 2, 2, 2, 2, 2, 0, 2}, {0.3, 0.2, 0.2, 0.1, 0.6, 0.8, 0.1}},     // KTV
    {{0, 0, 2, 2, 2, 2, 2, 2, 2, 0, 0}, {0.3, 0.2, 0.2, 0.1, 0.6, 0.4, 0}},       // Small room
    {{2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0}, {0.5, 0.2, 0.5, 0.4, 0.7, 0.8, 0.2}},     // Great hall
    {{1, 2, 2, 2, 1, 1, 0, 0, 0, 0, 1}, {0.1, 0.3, 1, 0.2, 0.6, 0.5, 0.1}},       // Deep
    {{0, -1, -1, 0, 0, 0, 1, 1, 0, 0, 2}, {0.7, 0.1, 0, 0.2, 0.4, 0.5, 0.1}},     // Loud
    {{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0}, {0.3, 0.1, 0.2, 0.2, 0.1, 0.5, 0}},       // Metallic
    {{0, 3, 3, 5, 5, 3, 3, 3, 3, 1, -5}, {0.1, 0.1, 0.1, 0.1, 0.2, 0.17, 0.17}},  // Magnetic
    {{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 12}, {0.1, 0.1, 0, 0.1, 0.8, 0.07, 0.03}},    // Ethereal
    {{3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0}, {0.1, 0.2, 0.3, 0.1, 0.5, 0.17, 0.1}},    // Studio
    {{3, 4, 5, 6, 6, 6, 6, 3, 3, 3, -6}, {0.1, 0.2, 0.15, 0.15, 0.1, 0.1, 0.1}},  // Melodious
    {},
};

// Type 0 wraps round to the largest size_t, so the one comparison in IsEnabled rejects it along
// with types past the table.
size_t IndexOf(AudioReverbType type) { return static_cast<size_t>(type) - 1; }

bool Succeeded(const char* function, int code) {
  if (code != 0) MISTRA_LOG(kError, "{} error, code={}", function, code);
  return code == 0;
}

}  // namespace

void AudioReverbEffector::SetReverbType(AudioReverbType type) {
  Restart();
  type_ = type;
}

bool AudioReverbEffector::IsEnabled() const { return IndexOf(type_) < std::size(kPresets); }

void AudioReverbEffector::Process(AudioFrame* mono) {
  if (!IsEnabled()) return;
  // Restart matters after a failure: SetUp may already have stored the instance, and the next
  // frame would then use it half configured. Without it, set-up is tried again at the next frame,
  // and this one passes unchanged.
  if (!karaoke_ && !SetUp(mono->sample_rate)) return Restart();
  ToFloat(mono->samples(), floats_);
  // Works in place; an error is logged and the buffer is written back all the same.
  Succeeded("libKaraokeProc",
            MISTRA_libKaraokeProc(karaoke_.get(), floats_.data(), floats_.data(), mono->SamplesPerChannel()));
  FromFloat(floats_, mono->MutableSamples());
}

bool AudioReverbEffector::SetUp(int sample_rate) {
  KaraokeHandle* karaoke = nullptr;
  if (!Succeeded("libKaraokeCreate", MISTRA_libKaraokeCreate(&karaoke))) return false;
  karaoke_.reset(karaoke);
  const int block = SamplesPerBlock(sample_rate);
  if (!Succeeded("libKaraokeReset", MISTRA_libKaraokeReset(karaoke, sample_rate, 1, block, kMaxPreDelaySeconds))) {
    return false;
  }
  Preset preset = kPresets[IndexOf(type_)];  // A copy: the bands that the rate lacks are zeroed in it.
  return Succeeded(
      "libKaraokeParserUserDefinedIF",
      MISTRA_libKaraokeParserUserDefinedIF(karaoke, sample_rate, kKaraokeUserPreset, preset.gains_db, preset.reverb));
}

void AudioReverbEffector::Free(KaraokeHandle* karaoke) { Succeeded("libKaraokeFree", MISTRA_libKaraokeFree(karaoke)); }

}  // namespace mistra::audio
