/*
 * Reports the CPU time of a voice call as a percentage of real time. FarEnd synthesises five
 * seconds of speech-like sound once. The timed loop walks through it in 20 ms blocks, wrapping at
 * the end, and gives the render side the sound that the capture side receives at half level five
 * blocks later.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "compute/orvane/engine/voip.h"
#include "tests/support/bench/ratio.h"

namespace {

constexpr int kBlocks = 250;
constexpr int kEchoBlocks = 5;
constexpr double kBlockSeconds = 0.02;

// A buzz in syllables over a little noise, heard again 100 ms later.
std::vector<int16_t> FarEnd(int rate, int channels) {
  std::minstd_rand random;
  std::vector<int16_t> samples(kBlocks * rate / 50 * channels);
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i / channels) / rate;
    // A sawtooth from -0.5 to 0.5 whose pitch sways between 115 and 145 Hz. The sine below, cut at
    // zero, opens it about three times a second.
    const double buzz = std::fmod(130 * t + 3 * std::sin(5 * t), 1.0) - 0.5;
    samples[i] = static_cast<int16_t>(12000 * buzz * std::max(std::sin(19 * t), 0.0) + random() % 200);
  }
  return samples;
}

// Echo cancellation, noise suppression and gain control.
void Call(benchmark::State& state, int rate, int channels) {
  orvane_voip_t* engine = MISTRA_orvane_voip_open(rate, channels);
  int on = 1;
  MISTRA_orvane_voip_ctrl(engine, orvane::kSetGainControl, &on);
  const std::vector<int16_t> far = FarEnd(rate, channels);
  const int count = rate / 50 * channels;
  std::vector<int16_t> mic(count);
  int block = 0;

  const auto start = test_support::ProcessCpuTime();
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) mic[i] = far[block % kBlocks * count + i] / 2;
    // Render runs ahead: in round 0 it gets block 5 while the microphone holds block 0, and block
    // 5 reaches the microphone in round 5.
    MISTRA_orvane_voip_process_render(engine, &far[(block++ + kEchoBlocks) % kBlocks * count], count);
    MISTRA_orvane_voip_process_capture(engine, mic.data(), count);
  }
  const double seconds = (test_support::ProcessCpuTime() - start).count();
  state.counters["percent_of_real_time"] = 100 * seconds / (state.iterations() * kBlockSeconds);
  MISTRA_orvane_voip_close(engine);
}
BENCHMARK_CAPTURE(Call, stereo_48k, 48000, 2);
BENCHMARK_CAPTURE(Call, mono_16k, 16000, 1);

}  // namespace
