/*
 * Feeds known samples through the delay lines, the reframing buffer and the window framing, and
 * checks order, padding and limits. The reframing buffer is used through two families of calls, a
 * plain queue and a ring, and each test keeps to one of them. Delay and framing states must be set
 * up by their calculation call before they run.
 */
#include <gtest/gtest.h>

#include <memory>

#include "compute/orvane/buffers/delay_line.h"
#include "compute/orvane/buffers/reframe_buffer.h"
#include "compute/orvane/buffers/window_framing.h"
#include "compute/orvane/tests/signals.h"

namespace orvane::test {
namespace {

TEST(DelayLine, DelaysAStreamWhateverItsBlocks) {
  DelayState state{.delay_ms = 10, .channels = 2, .sample_rate = 48000};
  MISTRA_DelayCalcu_API_timein(&state);
  // 10 ms at 48 kHz is 480 frames, or 960 samples for two channels.
  ASSERT_EQ(state.total_delay, 960);
  Pcm expected = PcmNoise(5000);
  Pcm stream = expected;
  int done = 0;
  // The blocks add up to 5000 samples and cover those shorter than, equal to and longer than the
  // delay, as well as an empty one. They run in place, so input must be saved before it is
  // overwritten.
  for (const int block : {2, 958, 960, 2500, 0, 580}) {
    MISTRA_DelayRun_API(&state, &stream[done], block, &stream[done]);
    done += block;
  }
  expected.insert(expected.begin(), 960, 0);
  expected.resize(stream.size());
  EXPECT_EQ(stream, expected);
}

TEST(DelayLine, CutsADelayToItsHistory) {
  DelayIntState state{.delay_frames = 500, .channels = 2};
  // The delay is clamped at both ends: 500 comes back as 40 and -1 as 0.
  EXPECT_EQ(MISTRA_DelayIntCalcu_API(&state), 40);
  state.delay_frames = -1;
  EXPECT_EQ(MISTRA_DelayIntCalcu_API(&state), 0);
}

TEST(ReframeBuffer, PadsOrRefusesWhenShortAndDropsWhenFull) {
  const auto buffer = std::make_unique<ReframeBuffer>();
  const float in[] = {1, -1, 0.99999f, -0.00001f, 0.5f};
  MISTRA_putin_iNormalizeAPI(buffer.get(), in, 5);
  Pcm out(8, 7);
  // Only five of the eight samples are there, so this call gives out nothing and leaves the 7s in
  // place. The next one pads with zeros and returns how many it added.
  EXPECT_EQ(MISTRA_putoutAPI_ForReframe(buffer.get(), out.data(), 8), 0);
  EXPECT_EQ(out, Pcm(8, 7));
  EXPECT_EQ(MISTRA_putoutAPI(buffer.get(), out.data(), 8), 3);
  // 0.99999 * 32768 = 32767.67 is cut to 32767, and -0.33 to 0.
  EXPECT_EQ(out, (Pcm{32767, -32768, 32767, 0, 16384, 0, 0, 0}));

  const Pcm plenty(kReframeCapacity + 10);
  MISTRA_putinAPI(buffer.get(), plenty.data(), plenty.size());
  EXPECT_EQ(buffer->count, kReframeCapacity);
}

TEST(ReframeBuffer, RingKeepsItsOrderAcrossTheSeam) {
  const auto ring = std::make_unique<ReframeBuffer>();
  const Pcm in = {5, 6, 7};
  MISTRA_putinAPI_loop(ring.get(), in.data(), 3);
  ASSERT_EQ(MISTRA_fastmoveAPI_loop(ring.get(), -2), 0);
  ASSERT_EQ(MISTRA_insert0frontAPI_loop(ring.get(), 2), 0);
  ASSERT_EQ(MISTRA_insert0behindAPI_loop(ring.get(), 1), 0);
  ASSERT_EQ(MISTRA_fastmoveAPI_loop(ring.get(), 1), 0);
  const auto copy = std::make_unique<ReframeBuffer>();
  MISTRA_copyAPI_loop(copy.get(), ring.get());
  Pcm out(7);
  // The ring holds six samples, so the seventh is a zero and the result is 1.
  EXPECT_EQ(MISTRA_putoutAPI_loop(copy.get(), out.data(), 7), 1);
  EXPECT_EQ(out, (Pcm{-440, -440, 5, 6, 7, -40, 0}));

  const Pcm plenty(kReframeCapacity);
  MISTRA_putinAPI_loop(ring.get(), plenty.data(), plenty.size());
  // The ring holds one sample fewer than the plain queue; once full, it refuses an insertion with
  // -1.
  EXPECT_EQ(MISTRA_queuehave_API(ring.get()), kReframeCapacity - 1);
  EXPECT_EQ(MISTRA_insert0frontAPI_loop(ring.get(), 1), -1);
}

TEST(WindowFraming, HalfOverlappingFramesAddUpToTheStreamAHopLater) {
  constexpr int kHop = 320;
  for (const int window : {OwasState::kHann, OwasState::kTriangle}) {
    OwasState state{.frame_length = 2 * kHop, .hop = kHop, .window_type = window};
    MISTRA_OWASCalcu_API(&state);
    const Pcm in = PcmNoise(4 * kHop, 10000);
    Pcm out(in.size());
    for (size_t at = 0; at < in.size(); at += kHop) {
      float frame[2 * kHop];
      MISTRA_OWASAnalysisRun_API(&state, &in[at], frame);
      MISTRA_OWASSynthesisRun_API(&state, frame, &out[at]);
    }
    // Each sample lies in two frames, and their windowed shares must add up to the input. The
    // first hop of output is skipped because the stream appears one hop late.
    for (size_t i = kHop; i < in.size(); ++i) ASSERT_NEAR(out[i], in[i - kHop], 30) << i;
  }
}

}  // namespace
}  // namespace orvane::test
