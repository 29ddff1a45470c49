/*
 * Checks what is done to the voice before it is sent: which echo, noise and gain levels are
 * chosen, what gain control and echo canceller do to speech, how a voice model is fetched, and
 * what the effects change. Speech is synthesised by espeak-ng and levelled by sox, then passed
 * block by block through a processor or a whole engine. Processed speech is judged mainly by its
 * power in dB. Echo is tested both in a computed room and over a sound server in real time.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "rtc/audio/dsp_processing/audio_3a_processor.h"
#include "rtc/audio/dsp_processing/audio_analog_agc_processor.h"
#include "rtc/audio/dsp_processing/voice_model_package.h"
#include "rtc/audio/effects_processing/audio_effects_manager.h"
#include "rtc/audio/tests/engine_rig.h"
#include "rtc/mistra_base/config/server_config.h"
#include "tests/service/sdk_base/sdk_downloads.h"
#include "tests/service/test_service.h"

namespace mistra::audio::test {
namespace {

using enum AudioDeviceType;

// The speech passes through speech.wav, which the next call overwrites. sox then sets the peak to
// peak_db relative to full scale and the rate to 48000.
Samples Speech(const std::string& voice, const std::string& text, const std::string& peak_db) {
  OutputOf({"espeak-ng", "-v", voice, "-w", Home() / "speech.wav", text});
  return SamplesOf(OutputOf({"sox", Home() / "speech.wav", "-r", "48000", "-t", "s16", "-", "norm", peak_db}));
}

// Relative to one step of the 16-bit scale, so a constant 1000 gives about 60 dB. Starting from
// 1.0 sums in double and keeps the logarithm of silence finite. The span must not be empty.
double PowerDb(std::span<const int16_t> samples) {
  return 10 * std::log10(std::inner_product(samples.begin(), samples.end(), samples.begin(), 1.0) / samples.size());
}

// Runs a processor over the samples, block by block.
template <typename Process>
Samples Through(const Samples& input, int rate, Process process) {
  Samples output;
  // A tail shorter than a block is dropped, so the output can be shorter than the input.
  for (size_t block = SamplesPerBlock(rate), i = 0; i + block <= input.size(); i += block) {
    AudioFrame frame = FrameOf(std::span(input).subspan(i, block), rate, 1);
    process(&frame);
    output.insert(output.end(), frame.samples().begin(), frame.samples().end());
  }
  return output;
}

// Closes the loop of the microphone's volume: what the gain control sets in db is what it reads
// back next. Tests change the status directly.
struct Device : AudioDspConfigManager::DeviceStatusProvider {
  AudioDeviceStatus GetCurrentStatus() const override { return status; }
  bool CheckAndResetDspState() override { return false; }
  AudioDeviceAGCInfo GetDeviceAGCInfo() const override {
    return {.mic_volume = 50, .mic_volume_db = db, .volume_gain = {db, -60, 0, 0.5, -42}};
  }
  void SetCalculatedAGCInfoToDevice(const AudioDspConfigManager::CalculatedAGCInfo& info) override {
    db = info.mic_volume_db.value_or(db);
  }
  void SetAnalogAGCEnabled(bool) override {}

  AudioDeviceStatus status{
      .is_playing = true, .is_recording = true, .mic_id = "2", .mic_name = "a", .speaker_name = "a"};
  float db = -20;
};

class Voice : public testing::Test {
 protected:
  Voice() {
    // The provider is set before Start. device_ is declared before config_, so it outlives the
    // manager that was given its address.
    config_->SetDeviceStatusProvider(&device_);
    config_->Start(true);
  }
  std::array<int, 3> Levels() {
    const Audio3aConfig config = config_->GetConfig();
    return {config.aec_level, config.ans_level, config.agc_level};
  }

  Device device_;
  const std::unique_ptr<AudioDspConfigManager> config_ = AudioDspConfigManager::Create();
};

TEST_F(Voice, LevelsSuitTheDevicesAndTheQuality) {
  using enum AudioQuality;
  // Levels are in the order echo, noise, gain. In the music cases gain control is off on each
  // device listed.
  const std::tuple<AudioQuality, AudioDeviceType, std::array<int, 3>, bool> kCases[] = {
      {kMusic, kBuiltIn, {100, 20, 0}, true},        {kMusic, kUsb, {60, 0, 0}, false},
      {kMusic, kLabBuiltIn, {100, 60, 0}, false},    {kDefault, kSoundcard, {60, 20, 100}, false},
      {kDefault, k3Point5mm, {60, 100, 100}, false}, {kSpeech, kUsb, {100, 100, 100}, false},
  };
  for (const auto& [quality, type, levels, separated] : kCases) {
    config_->SetAudioQuality(quality);
    device_.status.mic_type = device_.status.speaker_type = type;
    EXPECT_EQ(Levels(), levels) << DeviceTypeToString(type);
    EXPECT_EQ(config_->GetConfig().separated_ans, separated);
  }
  EXPECT_EQ(Audio3AConfigToString({120, 90, 100}),
            "AudioDspConfig: AEC = kAecLevel_120AI, ANS = AnsLevel Invalid, AGC = kAgcLevel_100");
}

TEST_F(Voice, TheServiceOutranksTheApplication) {
  config_->SetAecEnabledByCustom(60);
  config_->SetAnsEnabledByCustom(50);
  // The application's 60 is taken as it is, while its 50 for noise suppression ends up as 100.
  EXPECT_EQ(Levels(), (std::array{60, 100, 100}));
  config_->SetServerConfig({.common = {.aec_level = 30, .enable_ai_3a = 1}});
  config_->SetAecEnabledByCustom(100);
  // The service's 30 stays although the application asks for 100 afterwards, and the AI switch
  // lifts noise suppression from 100 to 120.
  EXPECT_EQ(Levels(), (std::array{30, 120, 100}));
  // Overload takes noise suppression back from 120 to 100. With nothing playing there is no echo
  // to cancel, so that level drops to 0.
  config_->Notify3AProcessOverloaded();
  device_.status.is_playing = false;
  EXPECT_EQ(Levels(), (std::array{0, 100, 100}));

  struct Strategy : Audio3aStrategyInterface {
    Audio3aConfig GetConfig(const AudioDeviceStatus&) override { return {1, 2, 99}; }
  };
  // Creation and deletion are handed over as a pair, so the strategy can be freed by the side that
  // allocated it. Its levels then replace even the service's 30.
  config_->SetCustom3aImplement([]() -> Audio3aStrategyInterface* { return new Strategy; },
                                [](Audio3aStrategyInterface* strategy) { delete strategy; });
  config_->Start(true);
  EXPECT_EQ(Levels(), (std::array{1, 2, 99}));
}

TEST_F(Voice, GainControlLiftsQuietSpeechAndTurnsAClippingMicrophoneDown) {
  const auto processor = Audio3aBaseProcessor::Create(config_.get());
  processor->SetConfig({.agc_level = 100, .vad_enabled = true});
  int voiced = 0;
  const auto process = [&](AudioFrame* frame) {
    processor->ProcessRecordedData(frame);
    voiced += frame->GetVadValue();
  };
  // While the microphone is not known to run, its volume is left alone.
  device_.status.is_recording = false;
  const Samples speech =
      Speech("en", "Please open your books and read along with me, slowly, from the very top.", "-30");
  // The samples themselves have to come out 6 dB louder, since the device volume must stay at -20.
  EXPECT_GT(PowerDb(Through(speech, kRate, process)), PowerDb(speech) + 6);
  EXPECT_GT(voiced, 50);
  EXPECT_EQ(device_.db, -20);

  device_.status.is_recording = true;
  // Two seconds near full scale lower the device volume by 3 dB.
  Through(Tone(300, kRate, 2 * kRate, 1, 0, 32000), kRate, process);
  EXPECT_EQ(device_.db, -23);
}

TEST(AnalogGain, StepsByTheDistanceAndRaisesOnlyQuietSpeech) {
  const auto at = [](float db) {
    AudioAnalogAGCProcessor control;
    control.InitDeviceVolumeGainInfo(0, {db, -10, 30, 0, 2}, {});
    return control;
  };
  // The steps shrink towards 2, the last of the values given above: from 18 away the step is 3,
  // from 1 away it is 0.5, and from 0.2 away it lands on 2 itself.
  for (const auto& [from, to] : {std::pair{20.f, 17.f}, {3, 2.5}, {2.2, 2}}) {
    AudioAnalogAGCProcessor control = at(from);
    control.AdjustVolumeDB(DeviceVolumeDBAdjust::kVolumeDown);
    EXPECT_EQ(control.GetVolumeDB(), to);
  }
  // Peaks of 3900 and 4100 bracket the loudness above which nothing is raised. The quiet case with
  // 60 voiced blocks, 1.2 s, shows that little speech is not enough, while 100 blocks, 2 s, are. A
  // raise is 3 dB; without a change there is no value.
  for (const auto& [peak, voiced_blocks, raised] :
       {std::tuple{3900, 100, true}, {4100, 100, false}, {100, 60, false}}) {
    AudioAnalogAGCProcessor control = at(20);
    // Of the 201 blocks the last voiced_blocks count as voice: with 100, those from 101 to 200.
    for (int i = 0; i <= 200; ++i)
      control.ProcessAfterAecAnsData(FrameOf(Samples(320, peak), 16000, 1), i > 200 - voiced_blocks);
    EXPECT_EQ(control.GetVolumeDB(), raised ? std::optional(23.f) : std::nullopt) << peak;
  }
}

// Of what is sent once the echo canceller has had six seconds, before the near talker speaks at ten.
double EchoDb(const Samples& sent) { return PowerDb(std::span(sent).subspan(6 * kRate, 4 * kRate)); }
// The 10 s here are the 500 blocks of 20 ms in SentFromEchoingRoom, so the two must change
// together.
double NearDb(const Samples& sent) { return PowerDb(std::span(sent).subspan(10 * kRate)); }

// What is sent in a room where the speaker reaches the microphone 80 ms late, and where `near` is said at the end.
Samples SentFromEchoingRoom(int aec_level, const Samples& far, const Samples& near) {
  constexpr size_t kEchoBlocks = 500;
  const NoSoundServer no_server;
  RunningEngine engine;
  Publisher publisher;
  engine->SetCustomAudioRenderingEnabled(kRenderer, true);
  engine->Get3aControlInterface()->SetAecEnabledByCustom(aec_level);
  publisher.stream->PublishVoice(AudioCaptureType::kCustom, kDefaultAudioQualityParams);
  const RemoteUser remote(far, kRate);
  // Four silent blocks make the 80 ms delay: what is rendered in pass 0 is heard in pass 4, a
  // third as loud. A block is added before one is read, so the read stays inside air.
  Samples air(4 * kBlock);
  for (size_t block = 0; block < kEchoBlocks + near.size() / kBlock; ++block) {
    for (const int16_t sample : Render()) air.push_back(sample / 3);
    Samples heard(air.begin() + block * kBlock, air.begin() + (block + 1) * kBlock);
    if (block >= kEchoBlocks) util::MixAudioData(std::span(near).subspan((block - kEchoBlocks) * kBlock), heard);
    publisher.Send(heard);
  }
  return publisher.Sent();
}

TEST(EchoCancellation, RemovesThePlayoutAndKeepsTheNearTalker) {
  const Samples far = Speech(
      "en", "Today we are going to look at how rivers shape the land around them, and why valleys are wide.", "-6");
  const Samples near = Speech("en+f3", "Excuse me, could you say that once more, a little slower?", "-6");
  // The same room with the canceller off gives the level of the bare echo, from which the 20 dB
  // are counted.
  const Samples raw = SentFromEchoingRoom(0, far, near);
  const Samples cleaned = SentFromEchoingRoom(100, far, near);
  EXPECT_GT(EchoDb(raw) - EchoDb(cleaned), 20);
  // A canceller that muted everything would pass the check above, but not this one.
  EXPECT_NEAR(NearDb(cleaned), PowerDb(near), 10);
}

// Echo through real devices, while the speaker's sound reaches the microphone 60 ms late and 9 dB down. The devices
// keep real time, so on a busy machine capture and playout reach the engine late or in bursts: it sees the two drift
// 100 ms apart and resets the canceller, which then learns the room again.
// So the echo is not measured at a fixed time but in the best stretch sent since the canceller had time to settle,
// against what the microphone heard in the same stretch. Any two stretches of the looping far speech differ by under
// 3 dB, so even a stretch lined up badly cannot pass for cancellation: an echo canceller that does not cancel finds
// none.
struct EchoingDevices {
  // Stretches of 2 s start every 0.25 s from 3 s on, so there is nothing to measure until 5 s have
  // been sent.
  static constexpr size_t kStretch = 2 * kRate;
  static constexpr size_t kStep = kRate / 4;
  static constexpr size_t kSettle = 3 * kRate;

  explicit EchoingDevices(int aec_level) {
    OutputOf({"pactl", "load-module", "module-loopback", "source=speaker.monitor", "sink=microphone_feed",
              "latency_msec=60", "adjust_time=0"});
    // The sound server's volume scale is cubic: 0.7 cubed is 0.343, about 9 dB down.
    OutputOf({"pactl", "set-source-volume", "speaker.monitor", "70%"});
    AudioDspConfigManager* levels = engine->Get3aControlInterface();
    levels->SetAecEnabledByCustom(aec_level);
    // Noise suppression and gain control change the level too, and the measure could not tell
    // their share from the canceller's.
    levels->SetAnsEnabledByCustom(kLevelOff);
    levels->SetAgcEnabledByCustom(kLevelOff);
    publisher.stream->PublishVoice(AudioCaptureType::kDevice, kDefaultAudioQualityParams);
  }

  // In dB, the most that a stretch sent so far lies below what the microphone heard meanwhile.
  double BestReductionDb() {
    const Samples sent = publisher.Sent();
    const Samples heard = microphone.Samples();
    // Both grow in real time, so the difference of their lengths lines them up, give or take the buffering.
    const size_t lead = heard.size() - std::min(heard.size(), sent.size());
    // Stays 0 when too little was sent or no stretch is quieter than what the microphone heard.
    double best = 0;
    for (size_t from = kSettle; from + kStretch <= sent.size() && lead + from + kStretch <= heard.size();
         from += kStep) {
      best = std::max(best, PowerDb(std::span(heard).subspan(lead + from, kStretch)) -
                                PowerDb(std::span(sent).subspan(from, kStretch)));
    }
    return best;
  }

  // Declared first, so the sound server is there before the engine starts and outlives it.
  SoundServer server;
  const Recording microphone = server.Listen("microphone_feed");
  RunningEngine engine;
  Publisher publisher;
  const RemoteUser remote{Speech("en",
                                 "Today we are going to look at how rivers shape the land around them, and why "
                                 "valleys are wide.",
                                 "-6"),
                          kRate};
};

TEST(EchoCancellation, WorksBetweenARealSpeakerAndMicrophone) {
  const Samples near = Speech("en+f3", "Excuse me, could you say that once more, a little slower?", "-6");
  // Must come before a room is made, because the room's far speech overwrites speech.wav. The peak
  // is the same as that of near, so their powers can be compared.
  OutputOf({"sox", Home() / "speech.wav", Home() / "near.wav", "rate", "48000", "norm", "-6"});
  {
    // Without the canceller, no stretch is much quieter than the microphone: the measure itself lowers nothing.
    EchoingDevices room(kLevelOff);
    EXPECT_TRUE(WaitFor([&] { return room.publisher.Sent().size() >= room.kSettle + 3 * room.kStretch; },
                        std::chrono::seconds(30)));
    EXPECT_LT(room.BestReductionDb(), 10);
  }
  EchoingDevices room(100);
  double reduction = 0;
  // The best stretch is sought again on each poll, so a reset of the canceller costs time but does
  // not by itself fail the test.
  EXPECT_TRUE(WaitFor([&] { return (reduction = room.BestReductionDb()) > 20; }, std::chrono::seconds(90)))
      << "the echo came down by " << reduction << " dB at best";

  // Marks where the near talker begins, which keeps the earlier echo out of the measure.
  const size_t before = room.publisher.Sent().size();
  const auto voice = room.server.Speak(Home() / "near.wav");
  EXPECT_TRUE(WaitFor([&] { return room.publisher.Sent().size() >= before + near.size() + kRate / 2; },
                      std::chrono::seconds(30)));
  const Samples sent = room.publisher.Sent();
  EXPECT_NEAR(PowerDb(std::span(sent).subspan(before)), PowerDb(near), 6);
}

TEST(VoiceModels, AreFetchedAndVerified) {
  service::TestService service;
  service::SdkDownloads downloads(service);
  downloads.PublishModel("/sdkres/wavo/AiVoiceEnhancement/Mac/VQN_MAC_1.26_9.2.zip",
                         {{kGruBinFile32K, "wide"}, {kGruBinFile16K, "narrow"}}, "vqn.sign.en");
  const VoiceModelPackage package;
  ASSERT_TRUE(WaitFor([&] { return !package.Directory().empty(); }));
  // The two model files differ in content, so a mix-up of wide and narrow would show.
  EXPECT_EQ(ReadFile(Home() / "Documents/mistra/ai_audio_enhancement/1.26_9.2/gru_16k.bin"), "narrow");
}

TEST(VoiceEffects, ShiftEchoAndChangeTheVoice) {
  const auto effects = AudioEffectsManager::Create();
  const auto run = [&](const Samples& input, int rate = kRate) {
    return Through(input, rate, [&](AudioFrame* frame) { effects->Process(frame); });
  };
  const Samples tone = Tone(500, kRate, kRate);
  effects->SetReverbType(AudioReverbType{12});
  EXPECT_EQ(run(tone), tone);
  effects->SetPitch(1);
  EXPECT_GT(LevelNow(run(tone), 1000), 0.4);
  effects->Reset();

  // With a single sample as input, whatever sounds after 100 ms is the reverb's tail.
  Samples click(kRate / 2);
  click[0] = 20000;
  effects->SetReverbType(AudioReverbType{3});
  const Samples hall = run(click);
  EXPECT_NE(Samples(hall.begin() + kRate / 10, hall.end()), Samples(hall.size() - kRate / 10));
  run(click, 16000);
  EXPECT_EQ(run(click), hall) << "a low rate must not change the preset";
  effects->Reset();

  Samples speech = Speech("en", "Good morning, children.", "-10");
  // One second is 50 whole blocks, so input and output have the same length and a difference must
  // lie in the samples.
  speech.resize(kRate);
  // There is no reset in between, so a type also has to take over from the one before it.
  for (int type = 1; type <= 11; ++type) {
    effects->SetChangerType(AudioChangerType{type});
    const Samples changed = run(speech);
    EXPECT_NE(changed, speech) << type;
    // The wide margin leaves room for a changed timbre and bars near silence or runaway gain.
    EXPECT_NEAR(PowerDb(changed), PowerDb(speech), 25) << type;
  }
}

}  // namespace
}  // namespace mistra::audio::test
