/*
 * Times a real FFT and a 16-bit mono resampler against their FFmpeg counterparts. Each benchmark
 * synthesises one input, opens both sides for the same size or rates, and hands CompareWithPeer
 * two callables that convert this input into the same output buffer. Opening and closing stay
 * outside the callables, so set-up cost is not part of what they do.
 */
#include <cmath>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/tx.h>
#include <libswresample/swresample.h>
}

#include "compute/orvane/resample/sinc_resampler.h"
#include "compute/orvane/transforms/dsp_fft.h"
#include "tests/support/bench/ratio.h"

namespace {

void RealFft(benchmark::State& state) {
  constexpr int kMaxSize = 1024;
  const int n = static_cast<int>(state.range(0));
  // A real transform of n values yields n / 2 + 1 complex bins, so 1024 values need 513 pairs, or
  // 1026 floats. The alignment matters because the peer is opened without the flag for unaligned
  // buffers.
  alignas(64) float samples[kMaxSize + 2];
  alignas(64) float spectrum[kMaxSize + 2];
  for (int i = 0; i < n; ++i) samples[i] = std::sin(0.01f * i * i);

  AVTXContext* peer = nullptr;
  av_tx_fn transform = nullptr;
  const float scale = 1;
  if (av_tx_init(&peer, &transform, AV_TX_FLOAT_RDFT, 0, n, &scale, 0) < 0) return state.SkipWithError("no peer");
  DspFft* ours = MISTRA_dsp_fft_open(n);
  test_support::CompareWithPeer(
      state, 1000, [&] { MISTRA_dsp_fft_forward(ours, samples, spectrum); },
      [&] { transform(peer, spectrum, samples, sizeof(float)); });
  MISTRA_dsp_fft_close(&ours);
  av_tx_uninit(&peer);
}
BENCHMARK(RealFft)->Arg(512)->Arg(1024);

// Blocks of 10 ms. The peer's cutoff of 1 keeps it from lengthening the filter beyond ours.
void SincResample(benchmark::State& state) {
  const int in_rate = static_cast<int>(state.range(0));
  const int out_rate = static_cast<int>(state.range(1));
  // The output has room for 20 ms, twice the nominal result: 441 samples at 44100 become about 480
  // at 48000, and the buffer holds 960.
  std::vector<int16_t> in(in_rate / 100), out(out_rate / 50);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<int16_t>(10000 * std::sin(0.1 * i));

  AVChannelLayout mono;
  av_channel_layout_default(&mono, 1);
  SwrContext* peer = nullptr;
  swr_alloc_set_opts2(&peer, &mono, AV_SAMPLE_FMT_S16, out_rate, &mono, AV_SAMPLE_FMT_S16, in_rate, 0, nullptr);
  av_opt_set_int(peer, "filter_size", 48, 0);
  av_opt_set_double(peer, "cutoff", 1, 0);
  if (swr_init(peer) < 0) return state.SkipWithError("no peer");
  const auto* source = reinterpret_cast<const uint8_t*>(in.data());
  auto* target = reinterpret_cast<uint8_t*>(out.data());

  SincResampler* ours = MISTRA_tsp_resample_open(in_rate, out_rate);
  test_support::CompareWithPeer(
      state, 200, [&] { MISTRA_tsp_resample_run(ours, in.data(), in.size(), out.data()); },
      [&] { swr_convert(peer, &target, out.size(), &source, in.size()); });
  MISTRA_tsp_resample_close(ours);
  swr_free(&peer);
}
BENCHMARK(SincResample)->Args({48000, 16000})->Args({44100, 48000});

}  // namespace
