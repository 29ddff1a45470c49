extern "C" {
#include <libswresample/swresample.h>
}

#include "rtc/audio/common_audio/resampler/resampler_wrapper.h"
#include "rtc/audio/common_audio/tests/signals.h"
#include "tests/support/bench/ratio.h"

namespace mistra::audio::test {
namespace {

// One stereo block of 20 ms, against libswresample.
void Resample(benchmark::State& state) {
  const int from = state.range(0);
  const int to = state.range(1);
  const AudioFrame input = FrameOf(Tone(1000, from, SamplesPerBlock(from), 2), from, 2);
  AudioFrame output;
  ResamplerWrapper ours;
  ours.Config(from, 2, to, 2);

  SwrContext* peer = nullptr;
  AVChannelLayout stereo;
  av_channel_layout_default(&stereo, 2);
  swr_alloc_set_opts2(&peer, &stereo, AV_SAMPLE_FMT_S16, to, &stereo, AV_SAMPLE_FMT_S16, from, 0, nullptr);
  swr_init(peer);
  // Twice the nominal block, because libswresample holds back some input and may give out more
  // than one block in a later call. At 48000 Hz that is room for 1920 samples a channel, the count
  // that swr_convert gets below.
  std::vector<uint8_t> room(2 * BytesPerBlock(to, 2));
  uint8_t* peer_output = room.data();
  // Packed S16 keeps both channels in one plane, so the address of a single pointer serves as the
  // plane array.
  const uint8_t* peer_input = input.data.data();

  test_support::CompareWithPeer(
      state, 50, [&] { ours.Resample(input, &output); },
      [&] { swr_convert(peer, &peer_output, 2 * SamplesPerBlock(to), &peer_input, SamplesPerBlock(from)); });
  swr_free(&peer);
}
BENCHMARK(Resample)->Args({44100, 48000})->Args({48000, 16000})->Args({16000, 48000});

}  // namespace
}  // namespace mistra::audio::test
