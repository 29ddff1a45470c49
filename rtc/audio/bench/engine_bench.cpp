/*
 * Measures what the engine costs in processor time, once for full voice processing with encoding
 * and once for mixing many tracks. Both drive the engine through custom rendering, so each
 * iteration pulls a block itself instead of waiting for a sound device. The input is synthetic and
 * the same on every run.
 */
#include <deque>
#include <random>

#include "rtc/audio/dsp_processing/audio_dsp_config_manager.h"
#include "rtc/audio/tests/engine_rig.h"
#include "rtc/wavo/audio/audio_encoder.h"
#include "tests/support/bench/ratio.h"

namespace mistra::audio::test {
namespace {

// Runs one block of 20 ms for each iteration, and reports the processor time as a share of that.
template <typename Block>
void MeasureLoad(benchmark::State& state, Block block) {
  const auto start = ProcessCpuTime();
  for (auto _ : state) block();
  const std::chrono::duration<double, std::milli> spent = ProcessCpuTime() - start;
  // The counter is divided by the number of iterations: 3000 ms spent on 1500 blocks of 20 ms
  // gives 15000, reported as 10 percent.
  state.counters["percent_of_real_time"] = {100 * spent.count() / kBlockMs, benchmark::Counter::kAvgIterations};
}

// A buzz that swells and fades like syllables, over a little noise.
Samples Babble(double hz, int rate) {
  std::minstd_rand noise;
  Samples samples(2 * rate);
  for (size_t i = 0; i < samples.size(); ++i) {
    const double time = static_cast<double>(i) / rate;
    // The sawtooth stays within 6000 either way before the noise adds 0 to 63. At 120 Hz the
    // envelope turns at 12 radians a second, which makes nearly four swells.
    samples[i] = 12000 * (std::fmod(time * hz, 1) - 0.5) * std::sin(hz / 10 * time) + noise() % 64;
  }
  return samples;
}

// Encodes each frame on delivery and drops the result, so that the encoder's work falls inside the
// measured time.
struct Encoding : LocalAudioStreamInterface::Observer {
  Encoding() { opus->Init({}); }
  void OnLocalAudioFrame(std::unique_ptr<AudioFrame> frame) override {
    opus->Encode(std::make_unique<AudioPacket>(0, AudioPacketType::kAudio, frame->data, 0));
  }
  const std::unique_ptr<wavo::audio::AudioEncoder> opus =
      wavo::audio::DefaultAudioEncoderFactory::CreateEncoder(AudioCodecFormat::kOpus);
};

void CaptureWith3aAndOpus(benchmark::State& state) {
  const NoSoundServer no_server;
  RunningEngine engine;
  Encoding encoding;
  const auto stream = engine->CreateLocalStream(nullptr);
  stream->AddObserver(&encoding);
  // Set before the remote user exists, so that a track added later does not start the speaker.
  engine->SetCustomAudioRenderingEnabled(kRenderer, true);
  AudioDspConfigManager* levels = engine->Get3aControlInterface();
  levels->SetAecEnabledByCustom(kLevelFull);
  levels->SetAnsEnabledByCustom(kLevelFull);
  levels->SetAgcEnabledByCustom(kLevelFull);
  stream->PublishVoice(AudioCaptureType::kCustom, kDefaultAudioQualityParams);
  const RemoteUser remote(Babble(120, kRate), kRate);
  const Samples near = Babble(190, kRate);
  size_t position = 0;
  MeasureLoad(state, [&] {
    // The rendered block is mixed into the near voice and sent back as captured sound, giving the
    // voice processing an echo to remove in every block.
    Samples heard = Render();
    util::MixAudioData(std::span(near).subspan(position), heard);
    // Wraps to the start after the two seconds that Babble produces.
    position = (position + kBlock) % near.size();
    stream->SendCustomAudioData(FrameOf(heard, kRate, 1).Clone());
  });
}
BENCHMARK(CaptureWith3aAndOpus)->Iterations(1500);

void MixSixteenResampledTracks(benchmark::State& state) {
  const NoSoundServer no_server;
  RunningEngine engine;
  engine->SetCustomAudioRenderingEnabled(kRenderer, true);
  // A deque builds its elements in place and does not move them as it grows. The voices run from
  // 100 to 250 Hz in steps of 10.
  std::deque<RemoteUser> users;
  for (int i = 0; i < 16; ++i) users.emplace_back(Babble(100 + 10 * i, 16000), 16000);
  MeasureLoad(state, [] { Render(2); });
}
BENCHMARK(MixSixteenResampledTracks)->Iterations(1500);

}  // namespace
}  // namespace mistra::audio::test
