/*
 * Two benchmarks of the media paths. The first sends video through packetizing, encryption, loss
 * and repair and measures the processor time. The second compares the whole audio playout with a
 * bare Opus decoder on the same frames.
 */
#include "platform/task/test_clock.h"
#include "rtc/wavo/crypto/packet_crypto.h"
#include "rtc/wavo/playout/tests/speaker.h"
#include "rtc/wavo/video/tests/video_link.h"
#include "tests/support/bench/ratio.h"

namespace wavo::test {
namespace {

using namespace std::chrono_literals;

// A second of 2 Mbit/s with 20% parity: packetized, sealed, one packet in twenty lost, opened, rebuilt and played.
void VideoStream(benchmark::State& state) {
  constexpr int kFps = 20;
  task::TestClock clock;
  VideoSender sender;
  VideoReceiver receiver;
  PacketCrypto crypto;
  crypto.SetKey(std::string(16, 'k'), 8);
  sender.packetizer.SetFecRatio(20, 20);

  size_t frames = 0, packets = 0;
  const auto start = test_support::ProcessCpuTime();
  for (auto _ : state) {
    for (int index = 0; index < kFps; ++index, ++frames) {
      // Frame 45 gets 1 + 2 = 3, index 5, time 2250 ms and 12500 bytes. The first argument runs
      // from 1 to 255 and never becomes 0.
      const auto frame = MakeFrame(1 + frames / kFps % 255, index, 1000 * frames / kFps, 2'000'000 / 8 / kFps);
      for (CopyOnWriteBuffer& packet : sender.Send(*frame)) {
        // The loss comes after encryption, so a dropped packet costs the sender its full work and
        // the receiver none.
        if (crypto.Encrypt(&packet) && ++packets % 20 != 0 && crypto.Decrypt(&packet)) receiver.Receive(packet);
      }
      clock.Advance(1000ms / kFps);
    }
    receiver.depacketizer.CleanupObsoleteCache();
  }
  if (receiver.released.size() != frames) state.SkipWithError("frames were lost");
  // An iteration is one second of stream time, so processor time per iteration is the share of a
  // core.
  state.counters["percent_of_a_core"] = 100 * (test_support::ProcessCpuTime() - start).count() / state.iterations();
}
BENCHMARK(VideoStream);

void PlayoutAgainstBareOpus(benchmark::State& state) {
  constexpr int kBatch = 100;
  task::TestClock clock;
  Speaker speaker;
  std::vector<AudioPacket> packets;
  std::vector<CopyOnWriteBuffer> frames;
  // The lambdas step through these vectors without an end check, so everything is made beforehand:
  // 100 * 60 = 6000 entries.
  for (int i = 0; i < kBatch * state.max_iterations; ++i) {
    packets.push_back(speaker.Next());
    frames.push_back(speaker.frame);
  }

  Listener listener;
  const auto decoder = audio::DefaultAudioDecoderFactory().CreateAudioDecoder(audio::AudioCodecFormat::kOpus);
  // 20 ms of mono at 48 kHz.
  playout::Samples pcm(960);
  auto packet = packets.begin();
  auto frame = frames.begin();
  test_support::CompareWithPeer(
      state, kBatch,
      [&] {
        listener.Put(*packet++);
        listener.Get(20);
      },
      [&] {
        decoder->Decode({audio::AudioCodecFormat::kPcm, 48000, 1}, *frame++, pcm);
      });
}
BENCHMARK(PlayoutAgainstBareOpus)->Iterations(60);

}  // namespace
}  // namespace wavo::test
