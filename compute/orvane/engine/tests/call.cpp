/*
 * Makes the signals for the engine tests and plays them through an engine. Speech and SoxNoise run
 * external programs and read raw 16-bit samples from their output; Echo and Sum build a microphone
 * signal from such pieces. Call::Run then feeds microphone and playout to one engine block by
 * block. The engine lives as long as its Call, so a second Run continues with everything the first
 * one taught it.
 */
#include "compute/orvane/engine/tests/call.h"

#include <cmath>
#include <cstring>

#include "compute/orvane/base/pcm.h"
#include "tests/support/process.h"

namespace orvane::test {
namespace {

// Output that is too short leaves zeros at the end, and output that is too long is cut.
Pcm Samples(const std::string& bytes, size_t count) {
  Pcm samples(count);
  std::memcpy(samples.data(), bytes.data(), std::min(bytes.size(), count * sizeof(int16_t)));
  return samples;
}

}  // namespace

Pcm Speech(Talker talker, int rate, int seconds, double peak_db) {
  const bool far = talker == Talker::kFar;
  const std::string text =
      far ? "Good morning everyone, today we will learn how plants turn sunlight into food. Please open your books and "
            "look at the picture of the leaf, then tell me which colours you can see. Water rises from the roots "
            "through "
            "narrow tubes, while air enters by tiny holes underneath."
          : "I have a question about the homework from last week, because my answer was different. Could you explain "
            "again why we divide both sides by seven before adding the remainder?";
  const std::string wave = test_support::OutputOf({"espeak-ng", "-v", far ? "en" : "en+f2", "--stdout", text});
  // The input is halved to leave headroom for resampling, and `norm` then sets the peak. `repeat
  // 4` gives five passes in a row, so a short text can fill a long request.
  return Samples(test_support::OutputOf({"sox", "-D", "-v", "0.5", "-t", "wav", "-", "-t", "s16", "-", "rate",
                                         std::to_string(rate), "norm", std::to_string(peak_db), "repeat", "4"},
                                        {.input = wave}),
                 rate * seconds);
}

Pcm SoxNoise(const std::string& colour, int rate, int seconds, double rms) {
  // The first half minute is what the voice detector was fitted to.
  Pcm noise = Samples(test_support::OutputOf({"sox", "-R", "-r", std::to_string(rate), "-n", "-t", "s16", "-", "synth",
                                              std::to_string(seconds + 60), colour, "vol", "0.5", "trim", "60"}),
                      rate * seconds);
  // `-R` makes sox repeat the same random numbers, and this scaling sets the exact level, so each
  // run of a test hears the same noise.
  AmplifyBlock(noise.data(), noise.size(), rms / Rms(noise));
  return noise;
}

Pcm Echo(const Pcm& far, int rate, int delay_ms) {
  const int taps = rate / 10;
  const std::vector<float> random = Noise(taps, 7);
  std::vector<double> echo(far.size());
  double energy = 0;
  // A sparse tail keeps the direct sum quick.
  for (int tap = 0; tap < taps; tap += 1 + tap / 50) {
    // Tap 0 is the direct sound at full weight. The power term falls from 1 to 0.001 over the 100
    // ms, which is 60 dB.
    const double weight = (tap == 0 ? 1 : 0.3 * random[tap]) * std::pow(1e-3, 1.0 * tap / taps);
    const size_t lag = delay_ms * rate / 1000 + tap;
    for (size_t i = lag; i < far.size(); ++i) echo[i] += weight * far[i - lag];
  }
  for (const double sample : echo) energy += sample * sample;
  // Half the level of `far`, measured over the whole length with the silent lead-in. `far` must
  // contain some sound, as its echo's energy is the divisor.
  const double scale = 0.5 * Rms(far) / std::sqrt(energy / far.size());
  Pcm result;
  for (const double sample : echo) result.push_back(SaturateToInt16(std::round(sample * scale)));
  return result;
}

// `b` must be at least as long as `a`. The addition is done in int, so it cannot wrap before it is
// clamped.
Pcm Sum(const Pcm& a, const Pcm& b) {
  Pcm sum(a.size());
  for (size_t i = 0; i < a.size(); ++i) sum[i] = SaturateToInt16(a[i] + b[i]);
  return sum;
}

double LevelDb(const Pcm& samples, int rate, int from_second, int to_second) {
  // The small offset keeps the level of pure silence finite.
  return Decibels(Rms(std::span(samples).subspan(from_second * rate, (to_second - from_second) * rate)) + 1e-3);
}

Call::Call(int rate, int channels) : engine(MISTRA_orvane_voip_open(rate, channels)), rate_(rate), channels_(channels) {
  Send(kSetNoStartupMute, 1);
}

Pcm Call::Run(const Pcm& mic, const Pcm& far) {
  // Samples of all channels in 20 ms: 640 for stereo at 16 kHz.
  const int count = rate_ / 50 * channels_;
  Pcm captured = Interleave(std::vector(channels_, mic));
  const Pcm played = Interleave(std::vector(channels_, far.empty() ? Pcm(mic.size()) : far));
  // Playout goes first, so the engine knows what was played before it meets the echo. A remainder
  // shorter than a block comes back unprocessed.
  for (size_t at = 0; at + count <= captured.size(); at += count) {
    MISTRA_orvane_voip_process_render(engine.get(), &played[at], count);
    MISTRA_orvane_voip_process_capture(engine.get(), &captured[at], count);
  }
  Pcm out(mic.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = captured[i * channels_];
  return out;
}

}  // namespace orvane::test
