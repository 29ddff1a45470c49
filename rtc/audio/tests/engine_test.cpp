/*
 * Tests the engine with its streams and tracks, and the merging of quality settings. Some tests
 * use a sound server and wait until a known tone turns up where it should; others go without, feed
 * frames in and pull them out by hand, and can compare samples at once. The tones tell sources
 * apart: 1000 Hz is the voice or another program, 500 Hz a remote or external track. Where there
 * is an engine, it is declared before the streams, so that it ends after them.
 */
#include <gtest/gtest.h>
#include <opus.h>

#include <thread>

#include "rtc/audio/audio_quality_manager.h"
#include "rtc/audio/dsp_processing/audio_dsp_config_manager.h"
#include "rtc/audio/tests/engine_rig.h"
#include "rtc/wavo/audio/audio_encoder.h"
#include "rtc/wavo/audio/fec_encoder.h"
#include "rtc/wavo/audio/orvane_packetizer.h"
#include "rtc/wavo/audio/tests/receiver.h"

namespace mistra::audio::test {
namespace {

using enum AudioCaptureType;

// Keeps the processing from changing the levels that the tests measure.
void TurnProcessingOff(const RunningEngine& engine) {
  engine->Get3aControlInterface()->SetAecEnabledByCustom(0);
  engine->Get3aControlInterface()->SetAnsEnabledByCustom(0);
  engine->Get3aControlInterface()->SetAgcEnabledByCustom(0);
}

// Sends groups of four packets with two of parity, and loses the middle two of each.
struct LossyLink : wavo::audio::FecEncoder::Client {
  LossyLink() {
    encoder->Init({});
    fec.SetRatio(4, 2);
  }
  void Send(std::span<const int16_t> block) {
    auto packet = std::make_unique<AudioPacket>();
    packet->payload.SetData(block.data(), block.size_bytes());
    packet->sequence_number = sent.size();
    packet->timestamp = 1000 + kBlockMs * sent.size();
    packet = encoder->Encode(std::move(packet));
    // Stored before Packetize works on the packet, so that the parsed payload can be compared with
    // the bare encoded one. The size of sent also numbers the packets, so the push comes after its
    // use above.
    sent.push_back(packet->payload);
    packetizer.Packetize(packet.get());
    // Lets numbers 0 and 3 of each four through: 5 % 4 % 3 is 1 and is lost, 7 % 4 % 3 is 0 and
    // arrives.
    if (packet->sequence_number % 4 % 3 == 0) receiver.Receive(packet->payload);
    // The parity has to cover the lost packets too. Parity packets come back through
    // OnFecPacketGenerated and all reach the receiver.
    fec.EncodePacket(*packet);
  }
  void OnFecPacketGenerated(std::unique_ptr<AudioPacket> packet) override {
    packetizer.PacketizeFec(packet.get());
    receiver.Receive(packet->payload);
  }

  std::unique_ptr<wavo::audio::AudioEncoder> encoder =
      wavo::audio::DefaultAudioEncoderFactory::CreateEncoder(AudioCodecFormat::kOpus);
  wavo::audio::OrvanePacketizer packetizer;
  wavo::audio::FecEncoder fec{this};
  wavo::audio::test::Receiver receiver;
  std::vector<CopyOnWriteBuffer> sent;
};

TEST(Engine, AToneInTheMicrophoneCrossesALossyLink) {
  SoundServer server;
  RunningEngine engine;
  Publisher publisher;
  TurnProcessingOff(engine);
  ASSERT_TRUE(publisher.stream->PublishVoice(kDevice, kMusicQuality));
  const auto voice = server.Speak(SpokenFile());
  Samples captured;
  ASSERT_TRUE(WaitFor([&] { return IsSpoken(captured = publisher.Sent()) && captured.size() >= 12 * kBlock; }));
  EXPECT_GT(publisher.stream->GetVolumeLevel(), 0);

  // Twelve blocks make three full groups of four, so that there is parity for each lost packet.
  captured = Last(captured, 12 * kBlock);
  LossyLink link;
  for (size_t i = 0; i < 12; ++i) link.Send(std::span(captured).subspan(i * kBlock, kBlock));
  const std::unique_ptr<OpusDecoder, decltype(&opus_decoder_destroy)> decoder(opus_decoder_create(kRate, 1, nullptr),
                                                                              opus_decoder_destroy);
  Samples decoded(captured.size());
  for (uint16_t i = 0; i < 12; ++i) {
    // Numbers 1 and 2 of each group can only come from the parity. Parsing comes before the
    // comparison, which expects the payload as it was encoded.
    ASSERT_TRUE(link.receiver.parser.ParseOrvaneAudio(&link.receiver.packets.at(i)));
    const CopyOnWriteBuffer& payload = link.receiver.packets.at(i).payload;
    EXPECT_TRUE(payload == link.sent[i]) << i;
    // Goes in order, since an Opus decoder carries its state from packet to packet; an error would
    // be negative.
    ASSERT_GT(opus_decode(decoder.get(), payload.data(), payload.size(), &decoded[i * kBlock], kBlock, 0), 0);
  }
  EXPECT_GT(LevelNow(decoded, 1000), 0.15);
}

TEST(Engine, CaptureFollowsTheDefaultMicrophoneAndItsMute) {
  SoundServer server;
  server.AddMicrophone("second");
  RunningEngine engine;
  Publisher publisher;
  TurnProcessingOff(engine);
  publisher.stream->PublishVoice(kDevice, kMusicQuality);
  // Only the second microphone gets the tone, so hearing it proves the switch.
  const auto voice = server.Speak(SpokenFile(), "second");
  OutputOf({"pactl", "set-default-source", "second"});
  EXPECT_TRUE(WaitFor([&] { return IsSpoken(publisher.Sent()); }));
  OutputOf({"pactl", "set-source-mute", "second", "1"});
  EXPECT_TRUE(
      WaitFor([&] { return engine->GetDevice()->IsMicrophoneMute() && LevelNow(publisher.Sent(), 1000) == 0; }));
}

TEST(Engine, SystemSoundReachesTheStreamAndTheSpeakerOnce) {
  SoundServer server;
  RunningEngine engine;
  Publisher publisher;
  TurnProcessingOff(engine);
  // One block holds ten whole cycles, so repeating it gives an unbroken tone.
  const RemoteUser remote(Tone(500, kRate, kBlock), kRate);
  publisher.stream->PublishVoice(kDevice, kMusicQuality);
  // The first request only installs the driver.
  ASSERT_TRUE(WaitFor([&] {
    engine->GetDevice()->AddLoopbackObserver(publisher.stream.get());
    return OutputOf({"pactl", "get-default-sink"}) != "speaker\n";
  }));
  const Recording speaker = server.Listen();
  const ChildProcess other_program({"paplay", SpokenFile()});
  EXPECT_TRUE(WaitFor([&] { return IsSpoken(speaker.Samples()) && LevelNow(speaker.Samples(), 500) > 0.4; }));
  Samples sent;
  EXPECT_TRUE(WaitFor([&] { return IsSpoken(sent = publisher.Sent()); }));
  // The remote user's sound must stay out of the stream, or remote users would hear themselves.
  EXPECT_LT(LevelNow(sent, 500), 0.02);
  engine->GetDevice()->RemoveLoopbackObserver(publisher.stream.get());
  EXPECT_EQ(OutputOf({"pactl", "get-default-sink"}), "speaker\n");
}

TEST(Engine, SharesTheMicrophoneButNotCustomCapture) {
  const NoSoundServer no_server;
  // Starts and ends the engine on another thread meanwhile; the rest holds only if that does not
  // shut it down for this test.
  std::jthread other_user([] { EXPECT_NE(RunningEngine()->GetDevice(), nullptr); });
  RunningEngine engine;
  Publisher first;
  Publisher second;
  EXPECT_TRUE(first.stream->PublishVoice(kDevice, kMusicQuality));
  // Custom capture is refused while another stream holds the microphone, which itself can be
  // shared.
  EXPECT_FALSE(second.stream->PublishVoice(kCustom, kMusicQuality));
  EXPECT_TRUE(second.stream->PublishVoice(kDevice, kMusicQuality));
  // UnpublishVoice names the capture that has come to an end: none while the second stream still
  // uses the microphone.
  EXPECT_EQ(first.stream->UnpublishVoice(), kNone);
  EXPECT_EQ(second.stream->UnpublishVoice(), kDevice);

  EXPECT_TRUE(first.stream->PublishVoice(kCustom, kMusicQuality));
  EXPECT_FALSE(second.stream->PublishVoice(kCustom, kMusicQuality));
  // The stream that holds custom capture may ask for it again.
  EXPECT_TRUE(first.stream->PublishVoice(kCustom, kMusicQuality));
  first.Send(Tone(1000, kRate, kBlock));
  EXPECT_EQ(first.Sent(), Tone(1000, kRate, kBlock));
  EXPECT_EQ(first.stream->UnpublishVoice(), kCustom);
}

TEST(Engine, ForgetsItsSettingsWithTheLastStreamAndTrack) {
  const NoSoundServer no_server;
  RunningEngine engine;
  std::optional<Publisher> publisher(std::in_place);
  std::optional<RemoteUser> remote(std::in_place, Samples(kBlock), kRate);
  engine->SetPlayoutVolume(30);
  publisher.reset();
  // The remote track still keeps the settings alive; once it is gone too, the volume returns to
  // 100.
  EXPECT_EQ(engine->GetPlayoutVolume(), 30u);
  remote.reset();
  EXPECT_EQ(engine->GetPlayoutVolume(), 100u);
}

TEST(LocalStream, ReblocksConvertsAndMutes) {
  const NoSoundServer no_server;
  RunningEngine engine;
  Publisher publisher;
  publisher.stream->DisableCustomDataPreprocessing(true);
  publisher.stream->PublishVoice(kCustom, kMusicQuality);
  publisher.stream->SetCaptureVolume(50);
  const auto speak = [&] {
    // Twenty stereo frames of 10 ms at 44100 must become ten mono blocks of 20 ms at 48000. The
    // volume of 50 halves the tone, down to the 0.25 that IsSpoken expects.
    for (int i = 0; i < 20; ++i) publisher.Send(Tone(1000, 44100, 441, 2), 44100, 2);
  };
  speak();
  EXPECT_EQ(publisher.Sent().size(), 10 * kBlock);
  EXPECT_TRUE(IsSpoken(publisher.Sent()));

  publisher.stream->SetCaptureVolume(0);
  speak();
  EXPECT_TRUE(publisher.LastWasMuted());

  struct Hum : RemoteAudioTrack::Client {
    int GetAudioFrame(AudioFrame* frame, bool*) override {
      *frame = FrameOf(Tone(500, kRate, kBlock, 2), kRate, 2);
      return 0;
    }
  } source;
  publisher.stream->AddExternalTrack(std::make_shared<RemoteAudioTrack>(&source, "external"));
  speak();
  // The capture volume is still 0, so it must not apply to the external track, whereas Mute below
  // silences both.
  EXPECT_GT(LevelNow(publisher.Sent(), 500), 0.45);
  publisher.stream->Mute(true);
  speak();
  EXPECT_EQ(Last(publisher.Sent(), kBlock), Samples(kBlock));
}

TEST(RemoteTrack, IsResampledScaledAndShownReadOnly) {
  const NoSoundServer no_server;
  RunningEngine engine;
  engine->SetCustomAudioRenderingEnabled(kRenderer, true);
  struct Vandal : RemoteAudioStreamDataCallback {
    void OnRemoteAudioStreamData(AudioFrame* frame, const std::string& id) override {
      // Although read_only is set to false, this must not reach the playout: the test still finds
      // the tone, at half of 30000.
      frame->Mute();
      user = id;
    }
    std::string user;
  } vandal;
  RemoteUser remote(Tone(1000, 16000, 320, 1, 0, 30000), 16000);
  remote.track->SetRemoteStreamDataCallback(&vandal);
  remote.track->SetRemoteStreamDataCallbackFormat({.read_only = false});
  remote.track->SetVolume(50);
  Render();
  EXPECT_NEAR(ToneLevel(Render(), 1000), 15000 / 32768.0, 0.01);
  EXPECT_EQ(vandal.user, "remote");

  remote.track->SetVolume(150);
  Render();
  // A volume of 150 would take 30000 to 45000, beyond 16 bits, and the level reads 100. Reading
  // clears it, so the second call gives 0.
  EXPECT_EQ(remote.track->GetVolumeLevel(), 100);
  EXPECT_EQ(remote.track->GetVolumeLevel(), 0);
  remote.track->Mute(true);
  EXPECT_EQ(Render(), Samples(kBlock));
}

TEST(Engine, PadsAShortMixAndDeliversBothSidesMixed) {
  const NoSoundServer no_server;
  RunningEngine engine;
  engine->SetCustomAudioRenderingEnabled(kRenderer, true);
  struct Short : AudioTrack, AudioMixedAllDataCallback {
    AudioFrameInfo GetAudioFrameWithInfo(int rate, AudioFrame* frame) override {
      *frame = FrameOf(Samples(10, 5), rate, 1);
      return AudioFrameInfo::kNormal;
    }
    void OnMixedAllData(AudioFrame* frame) override { mixed = SamplesOf(*frame); }
    std::string Id() const override { return {}; }
    void Mute(bool) override {}
    Samples mixed;
  };
  const auto track = std::make_shared<Short>();
  engine->AddTrack(track);
  engine->GetAudioCallbackInterface()->AddMixAllDataCallback(track.get());
  Publisher publisher;
  publisher.stream->PublishVoice(kCustom, kMusicQuality);
  publisher.Send(Samples(kBlock, 100));
  // Ten samples of 5, then the zeros that the engine must add.
  Samples expected(10, 5);
  expected.resize(kBlock);
  EXPECT_EQ(Render(), expected);
  // The mix has two channels. Its first sample adds 100 from the stream and 5 from the track; at
  // the end the track is only padding, which leaves 100.
  ASSERT_EQ(track->mixed.size(), 2 * kBlock);
  EXPECT_EQ(track->mixed.front(), 105);
  EXPECT_EQ(track->mixed.back(), 100);
}

TEST(QualityManager, MergesByRankAndReportsChanges) {
  struct Client : AudioQualityManager::Client {
    void OnEncodeBitrateChanged(int bitrate) override { heard.push_back(bitrate); }
    void OnAudioMetadataChanged(int rate, int channels) override { heard.insert(heard.end(), {rate, channels}); }
    // Empties the list, so that each check sees just the changes since the last one.
    std::vector<int> Take() { return std::exchange(heard, {}); }
    std::vector<int> heard;
  } client;
  AudioQualityManager manager;
  manager.SetClient(&client);
  manager.SetParamsByScene(AppScene::kVideoCall);
  EXPECT_EQ(client.Take(), std::vector({16384, 16000, 1}));
  manager.SetParamsByQuality(AudioQuality::kMusic);
  manager.SetParamsByScene(AppScene::kLive);
  // The numbers are bitrate, rate and channels. Two setters ran, yet just one set of changes is
  // expected.
  EXPECT_EQ(client.Take(), std::vector({131072, 48000, 2}));
  manager.SetParamsByCloud({.encode_bitrate = 9000});
  manager.SetParamsByCustom({.channels = 1, .encode_bitrate = 7000});
  // The service's 9000 outranks the later custom 7000, whereas the custom channel count holds
  // because the service gave none. The rate appears again, as it is reported together with the
  // channels.
  EXPECT_EQ(client.Take(), std::vector({9000, 48000, 1}));
  manager.Reset();
  EXPECT_EQ(manager.GetQualityParams(), kDefaultAudioQualityParams);
}

}  // namespace
}  // namespace mistra::audio::test
