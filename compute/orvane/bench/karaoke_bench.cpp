/*
 * Reports the CPU time of the karaoke effect as a percentage of the playing time of the audio. The
 * handle is created, reset and given its preset, gains and reverb values, in that order, before
 * one 20 ms block is run through it repeatedly. The cases differ in preset and in whether that
 * block is silent.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "compute/orvane/karaoke/karaoke.h"
#include "tests/support/bench/ratio.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = kRate / 50;
constexpr double kBlockSeconds = 0.02;

// With all ten bands at work. In silence the tails decay toward the subnormal numbers.
void Karaoke(benchmark::State& state, int preset, bool silent) {
  float gains_db[kKaraokeGains] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0};
  const float reverb[] = {0.3f, 0.1f, 0.2f, 0.2f, 0.1f, 0.5f, 0.1f};
  KaraokeHandle* karaoke = nullptr;
  MISTRA_libKaraokeCreate(&karaoke);
  MISTRA_libKaraokeReset(karaoke, kRate, 1, kBlock, 1);
  MISTRA_libKaraokeParserUserDefinedIF(karaoke, kRate, preset, gains_db, reverb);

  std::minstd_rand random;
  std::vector<float> in(kBlock);
  std::vector<float> out(kBlock);
  for (float& sample : in) sample = std::uniform_real_distribution(-0.3f, 0.3f)(random);
  // Fills the effect with noise before the clock starts, so that the silent case has a tail to
  // decay.
  MISTRA_libKaraokeProc(karaoke, in.data(), out.data(), kBlock);
  if (silent) in.assign(kBlock, 0);

  const auto start = test_support::ProcessCpuTime();
  for (auto _ : state) MISTRA_libKaraokeProc(karaoke, in.data(), out.data(), kBlock);
  const double seconds = (test_support::ProcessCpuTime() - start).count();
  // 1000 blocks are 20 s of audio, so 0.1 s of CPU time reads as 0.5.
  state.counters["percent_of_real_time"] = 100 * seconds / (state.iterations() * kBlockSeconds);
  MISTRA_libKaraokeFree(karaoke);
}

BENCHMARK_CAPTURE(Karaoke, room, kKaraokeUserPreset, false);
BENCHMARK_CAPTURE(Karaoke, room_in_silence, kKaraokeUserPreset, true);
BENCHMARK_CAPTURE(Karaoke, echo_and_network, 6, false);

}  // namespace
