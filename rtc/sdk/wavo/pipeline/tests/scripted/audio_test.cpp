/*
 * Drives the pipeline's audio with tone blocks of 20 ms on a test clock and looks at what comes
 * out at the far ends: packets at the scripted engine, events and volumes at the client, raw
 * frames at a data client. Time passes only when a test advances it, so delays and buffer lengths
 * can be checked to the block. The last two tests work on the tracks directly, without a room.
 */
#include "rtc/sdk/wavo/pipeline/audio/audio_custom_track.h"
#include "rtc/sdk/wavo/pipeline/tests/scripted/fixture.h"
#include "tests/support/sound_server.h"

namespace mistra::wavo::test {
namespace {

using audio::AudioFrameInfo;

// Reads what the pipeline sent from the scripted engine's audio channel. Sent needs that channel
// to exist, since `at` throws otherwise, and SentLevel also needs at least one packet. The level
// is that of the 1000 Hz tone in the newest packet alone, whose payload is read as plain samples.
class AudioTest : public ScriptedTest {
 protected:
  std::vector<audio::AudioPacket>& Sent() { return engine->channels.at(StreamType::kAudio)->audio; }
  double SentLevel() {
    const auto samples = audio::AsSamples(Sent().back().payload.data(), Sent().back().payload.size());
    return test_support::ToneLevel({samples.begin(), samples.end()}, 1000);
  }
};

TEST_F(AudioTest, HalfASecondWaitsForALateChannelButNotForTheNextRoom) {
  engine->announces_channels = false;
  Enter();
  pipeline->EnableCustomAudioCapture(true);
  // 50 blocks are a whole second, of which the newest 25 or so are kept for the channel. With the
  // block spoken after it appears, 26 to 28 packets go out, the kept ones first, as the timestamps
  // show.
  Speak(50);
  EXPECT_EQ(Heard(), Lines{"captured audio"});
  engine->client->OnLocalChannelAdded(engine->channels.at(StreamType::kAudio));
  Speak(1);
  EXPECT_NEAR(Sent().size(), 27, 1);
  EXPECT_TRUE(std::ranges::is_sorted(Sent(), {}, &audio::AudioPacket::timestamp));

  pipeline->EnableCustomAudioCapture(false);
  pipeline->EnableCustomAudioCapture(true);
  Speak(10);
  pipeline->ExitRoom(true);
  EXPECT_TRUE(engine->channels.empty());
  // The ten blocks before the exit must not surface here: with them there would be far more than
  // three packets.
  engine->announces_channels = true;
  Enter();
  pipeline->EnableCustomAudioCapture(true);
  Speak(3);
  EXPECT_LE(Sent().size(), 3u);
}

TEST_F(AudioTest, TheCaptureVolumeAppliesAFifthOfASecondLater) {
  Enter();
  pipeline->EnableCustomAudioCapture(true);
  Speak(5);
  pipeline->SetAudioCaptureVolume(30);
  pipeline->SetAudioCaptureVolume(0);
  EXPECT_EQ(pipeline->GetAudioCaptureVolume(), 0);
  // 8 blocks are 160 ms, still short of the 200 ms delay, so the tone is heard. Another 8 make 320
  // ms and the volume of 0 has taken hold, although the getter gave 0 at once.
  Speak(8);
  EXPECT_GT(SentLevel(), 0.3);
  Speak(8);
  EXPECT_EQ(SentLevel(), 0);
}

TEST_F(AudioTest, ReportsVolumesUntilTheExit) {
  Enter();
  pipeline->EnableCustomAudioCapture(true);
  pipeline->EnableAudioVolumeEvaluation(30, false);
  Speak(25);
  pipeline->ExitRoom(true);
  clock.Advance(1s);
  // 25 blocks last 500 ms, so five reports mean one every 100 ms, although 30 was asked for. The
  // second after the exit adds none.
  ASSERT_EQ(client->volumes.size(), 5u);
  ASSERT_EQ(client->volumes.back().size(), 1u);
  EXPECT_GT(client->volumes.back()[0].volume, 20u);
}

TEST_F(AudioTest, RawFramesReachTheDataClientAlsoInTheNextRoom) {
  struct Counter : AudioDataClient {
    void OnLocalAudioStreamData(audio::AudioFrame*) override { ++frames; }
    int frames = 0;
  };
  const auto counter = std::make_shared<Counter>();
  const auto frames_of_a_visit = [&] {
    Enter();
    pipeline->EnableCustomAudioCapture(true);
    Speak(5);
    pipeline->ExitRoom(true);
    return std::exchange(counter->frames, 0);
  };
  pipeline->SetAudioDataClient(counter);
  // A data client alone gets nothing; the notification has to be switched on, and then stays on
  // from one room to the next.
  EXPECT_EQ(frames_of_a_visit(), 0);
  pipeline->EnableAudioFrameNotification(true);
  EXPECT_GE(frames_of_a_visit(), 4);
  EXPECT_GE(frames_of_a_visit(), 4);
}

TEST_F(AudioTest, DeviceEventsKeepMicrophoneAndSpeakerApart) {
  audio::AudioDevice::StateObserver& observer = static_cast<Pipeline&>(*pipeline);
  const audio::AudioEventMsg event("text", " detail");
  observer.OnAudioCaptureDeviceVolumeChanged(event, 70);
  observer.OnAudioPlayoutDeviceMuteStateChanged(event, false);
  // Drops the lines of the first two events, but the pipeline remembers their values. Each later
  // line joins both: the mute comes with the earlier volume as "input 70 1", the volume 30 with
  // the earlier unmuted state as "output 30 0".
  Heard();
  observer.OnAudioCaptureDeviceMuteStateChanged(event, true);
  observer.OnAudioPlayoutDeviceVolumeChanged(event, 30);
  observer.OnAudioDevicesRemoved(event, {{"4", "", audio::DeviceDirection::kCapture}, {"5", ""}});
  observer.OnAudioError(audio::VykMistraError::kMicrophoneNotAuthorized, event);
  EXPECT_EQ(Heard(),
            (Lines{"input 70 1", "output 30 0", "device 4 0 1", "device 5 1 1", "error -1317 AudioDevice: text"}));
  EXPECT_EQ(engine->events.back().id, EventID::kMediaError);
}

TEST_F(AudioTest, MixesExternalAudioIntoWhatIsSent) {
  Enter();
  pipeline->EnableCustomAudioCapture(true);
  EXPECT_EQ(pipeline->MixExternalAudioFrame(ToneBlock()), -1);
  pipeline->EnableMixExternalAudioFrame(true, false);
  // Answers with the milliseconds now waiting. The clock stands, so nothing is drawn off and ten
  // blocks reach 200.
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(pipeline->MixExternalAudioFrame(ToneBlock(i, 16000)), 20 * i);
  // The captured sound is silence, so the tone in the packets can only come from the mix.
  audio::AudioFrame silence = ToneBlock();
  silence.SetSilence(silence.data.size());
  for (int i = 0; i < 5; ++i) pipeline->SendCustomAudioData(silence);
  clock.RunUntilIdle();
  EXPECT_GT(SentLevel(), 0.3);
}

TEST(AudioCommonTrack, BuffersPausesAndRefills) {
  AudioCommonTrack track(102400);
  const auto pull = [&] {
    audio::AudioFrame frame(0, 48000, 2);
    // 1920 samples are 20 ms: 960 for each of two channels at 48000.
    return track.GetAudioFrameWithInfo(48000, &frame) == AudioFrameInfo::kNormal && frame.samples().size() == 1920;
  };
  track.WriteData(ToneBlock(0, 48000, 2));
  track.WriteData(ToneBlock(0, 16000, 1));
  EXPECT_EQ(track.GetSizeInMS(), 20u) << "Another format drops the old.";
  for (const auto& [rate, channels] : {std::pair{0, 1}, {16000, 0}, {-1, 2}, {16000, 9}}) {
    audio::AudioFrame bad = ToneBlock();
    bad.sample_rate = rate;
    bad.channels = channels;
    EXPECT_EQ(track.WriteData(bad), 0u);
  }
  track.Pause();
  EXPECT_FALSE(pull());
  track.Resume();
  // Playing starts again only with enough in store: 40 ms don't suffice, 60 do. Then all three
  // blocks come out, down to the last, and the track must fill up anew.
  track.WriteData(ToneBlock(1, 16000, 1));
  EXPECT_FALSE(pull());
  track.WriteData(ToneBlock(2, 16000, 1));
  EXPECT_TRUE(pull() && pull() && pull());
  EXPECT_FALSE(pull());

  // A block takes 960 * 2 * 2 = 3840 bytes, so 26 of them need 99840 and fit into 102400, while
  // the 27th would make 103680. The track then drops all it has and keeps that one.
  for (int i = 0; i < 27; ++i) track.WriteData(ToneBlock(i, 48000, 2));
  EXPECT_EQ(track.GetSizeInMS(), 20u) << "The newest wins.";
}

TEST_F(AudioTest, ALaggingPlayoutTrackIsSpedUpAndDetachesWithItsOwner) {
  pipeline->EnableCustomAudioRendering(true);
  const auto buffered_after_a_second = [](bool accelerated) {
    AudioCustomTrack track(nullptr, audio::AudioEngine::GetInstance());
    track.SetAccelerationEnabled(accelerated);
    track.EnableMixExternalAudioFrame(false, true);
    int buffered = 0;
    for (int i = 0; i < 50; ++i) buffered = track.MixExternalAudioFrame(ToneBlock(i));
    return buffered;
  };
  // Nothing plays the track, so 50 blocks stay a full 1000 ms. Speeding up shortens what waits.
  EXPECT_EQ(buffered_after_a_second(false), 1000);
  EXPECT_THAT(buffered_after_a_second(true), testing::AllOf(testing::Gt(700), testing::Lt(980)));

  // Starts as a tone, so the zeros prove that the frame was written and that the tracks above are
  // no longer mixed in.
  audio::AudioFrame rendered = ToneBlock();
  pipeline->GetCustomAudioRenderingFrame(&rendered);
  EXPECT_THAT(audio::test::SamplesOf(rendered), testing::Each(0));
}

}  // namespace
}  // namespace mistra::wavo::test
