/*
 * Plays a known tone through the jitter buffers under a test clock and checks depth, statistics,
 * silence and the shape of the sound. Each step of Run puts in one packet, draws 20 ms and moves
 * the clock by as much, so long stretches need no waiting. A packet is lost by calling Next
 * without Put, and jitter comes from holding packets back. The last two tests drive the channel
 * selector and the mute detector directly.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/task/test_clock.h"
#include "rtc/wavo/playout/tests/speaker.h"

namespace wavo::test {
namespace {

using namespace std::chrono_literals;
using playout::Samples;
using playout::SampleView;

constexpr int kRate = 48000;

// Every stretch of 10 ms must be about as loud as the tone, and no step much steeper than the tone's own.
void ExpectUnbrokenTone(SampleView sound, double hertz) {
  // The steepest step of a sine is its amplitude times 2 pi f / rate: for 440 Hz about 0.058 of
  // the amplitude, so steps up to 0.086 pass.
  const double steepest = Speaker::kAmplitude * 2 * std::numbers::pi * hertz / kRate;
  int rises = 0;
  for (size_t i = 1; i < sound.size(); ++i) {
    ASSERT_LT(std::abs(sound[i] - sound[i - 1]), 1.5 * steepest) << "click at " << i;
    // There is one rise through zero per cycle, so the count gives the pitch: 440 in a second,
    // give or take 1.44.
    rises += sound[i - 1] < 0 && sound[i] >= 0;
  }
  // Each stretch must contain a crest, which calls for a tone of 100 Hz or more: a cycle of 110 Hz
  // takes 9.1 ms.
  for (size_t i = 0; i + kRate / 100 <= sound.size(); i += kRate / 100) {
    ASSERT_GT(std::ranges::max(sound.subspan(i, kRate / 100)), 0.7 * Speaker::kAmplitude) << "hole at " << i;
  }
  EXPECT_NEAR(rises, hertz * sound.size() / kRate, 1 + 0.001 * rises);
}

class PlayoutTest : public testing::Test {
 protected:
  int Play(int ms = 20) {
    const int bytes = listener.Get(ms);
    const SampleView samples = mistra::audio::AsSamples(listener.out.payload.data(), std::max(bytes, 0));
    heard.insert(heard.end(), samples.begin(), samples.end());
    clock.Advance(ms * 1ms);
    return bytes;
  }
  void Run(Speaker& from, int packets) {
    for (int i = 0; i < packets; ++i) {
      listener.Put(from.Next());
      Play();
    }
  }
  void Settle(Speaker& from) {
    // Four seconds of steady input. GetStats then empties the counters and begins a new loss
    // window, so a test sees what follows.
    Run(from, 200);
    heard.clear();
    listener.buffer->GetStats();
  }

  task::TestClock clock;
  Speaker speaker;
  Listener listener;
  Samples heard;
};

TEST_F(PlayoutTest, ReachesItsDepthAndThenLeavesTheSoundAlone) {
  EXPECT_EQ(Play(), 0);
  Settle(speaker);
  Run(speaker, 100);
  // All 100 packets fall into one window, although they take two seconds, because it stays open
  // until this call.
  const AudioJitterBuffer::Stats stats = listener.buffer->GetStats();
  EXPECT_EQ(stats.non_normal_ratio, 0);
  EXPECT_EQ(std::pair(stats.expected_packets, stats.ordinary_packets), std::pair(100, 100));
  EXPECT_NEAR(stats.energy, Speaker::kAmplitude, 1000);
  EXPECT_NEAR(speaker.timestamp - listener.buffer->GetSyncInfo().playing_timestamp, 200, 40);
  listener.buffer->Close();
  EXPECT_EQ(Play(), -1);
}

TEST_F(PlayoutTest, AToneGoesOnThroughALostPacket) {
  // The pitches of voices. On a pure tone far above them the speech decoder itself rings after a loss.
  for (const double hertz : {110, 250, 440}) {
    SCOPED_TRACE(hertz);
    Speaker tone(hertz);
    listener.buffer->Reset();
    Settle(tone);
    // Taken from the speaker but not put in: this is the lost packet.
    tone.Next();
    Play();
    Run(tone, 50);
    ExpectUnbrokenTone(heard, hertz);
    const AudioJitterBuffer::Stats stats = listener.buffer->GetStats();
    EXPECT_EQ(stats.expected_packets - stats.ordinary_packets, 1);
  }
}

TEST_F(PlayoutTest, KeepsPitchAndDepthUnderClockDrift) {
  for (const int sent_per_hundred : {99, 101}) {
    SCOPED_TRACE(sent_per_hundred);
    Settle(speaker);
    for (int block = 0, sent = 0; block < 1500; ++block) {
      // At 99 one tick in a hundred brings no packet, at 101 one brings two. Without stretching,
      // the buffer would run dry or grow to about 490 ms.
      for (; sent * 100 <= block * sent_per_hundred; ++sent) listener.Put(speaker.Next());
      Play();
    }
    // The drift comes to 300 ms.
    ExpectUnbrokenTone(heard, speaker.hertz);
    EXPECT_NEAR(listener.buffer->GetSyncInfo().cache_duration_ms, 190, 60);
  }
}

TEST_F(PlayoutTest, FadesOutInABlackOutAndComesBack) {
  Settle(speaker);
  // This is 12 s without a packet. The last 11 must be all zero, which gives the concealment one
  // second to fade.
  for (int i = 0; i < 600; ++i) {
    speaker.Next();
    Play();
  }
  EXPECT_TRUE(listener.out.is_muted);
  EXPECT_EQ(std::ranges::max(SampleView(heard).last(11 * kRate)), 0);
  Run(speaker, 10);
  ExpectUnbrokenTone(SampleView(heard).last(kRate / 10), speaker.hertz);
}

TEST_F(PlayoutTest, ParityAndRetransmissionEachMendALossyLink) {
  const auto lost_percent = [this](bool fec, bool arq) {
    std::mt19937 random;
    std::bernoulli_distribution lost(0.1);
    std::map<uint32_t, AudioPacket> sent;
    std::multimap<int, AudioPacket> under_way;
    speaker.fec.SetRatio(fec ? 4 : 0, 2);
    listener.buffer->SetCacheParams({300, 1200});
    Settle(speaker);
    for (int tick = 0; tick < 1000; ++tick) {
      const AudioPacket packet = speaker.Next();
      (sent[packet.sequence_number] = packet).type = AudioPacketType::kRetransmitted;
      under_way.emplace(tick, packet);
      for (const AudioPacket& parity : speaker.parity) under_way.emplace(tick, parity);
      for (const uint32_t sequence : std::exchange(listener.nacks, {})) {
        // A retransmission has two chances to be lost, here and on arrival, so one attempt
        // succeeds in 0.9 * 0.9 = 81% of cases. It takes 5 ticks, 100 ms, the round trip reported
        // below.
        if (arq && sent.contains(sequence) && !lost(random)) under_way.emplace(tick + 5, sent[sequence]);
      }
      while (const auto arrived = under_way.extract(tick)) {
        if (!lost(random)) listener.Put(arrived.mapped());
      }
      if (tick % 25 == 0) listener.buffer->OnRttUpdated(100);
      Play();
    }
    const AudioJitterBuffer::Stats stats = listener.buffer->GetStats();
    const int played = stats.ordinary_packets + stats.fec_recovered_packets + stats.arq_recovered_packets;
    return 100.0 * (stats.expected_packets - played) / stats.expected_packets;
  };
  EXPECT_GT(lost_percent(false, false), 8);
  EXPECT_LT(lost_percent(true, false), 2);
  EXPECT_LT(lost_percent(false, true), 1);
}

TEST_F(PlayoutTest, DeepensForJitterLossAndVideo) {
  Settle(speaker);
  const auto target = [this] { return listener.buffer->GetSyncInfo().target_delay_ms; };
  listener.buffer->SetAVSyncDelay(100);
  // The default minimum of 200 plus the 100 for video.
  EXPECT_EQ(target(), 300u);
  listener.buffer->SetAVSyncDelay(0);

  for (int i = 0; i < 50; ++i) {
    Run(speaker, 9);
    speaker.Next();
    Play();
  }
  // OnRttUpdated works from the last finished window, so GetStats has to close it first. One
  // packet in ten was lost in it.
  listener.buffer->GetStats();
  listener.buffer->OnRttUpdated(80);
  EXPECT_EQ(target(), 300u);

  for (int burst = 0; burst < 20; ++burst) {
    // A stall of 400 ms, then 20 packets of 20 ms at once: the target has to grow to about the
    // length of the stall.
    Play(400);
    for (int i = 0; i < 20; ++i) listener.Put(speaker.Next());
  }
  EXPECT_NEAR(target(), 400, 40);
}

TEST_F(PlayoutTest, ASmallCacheShedsABurst) {
  listener.buffer->SetCacheParams({10, 50});
  // With its minimum above its maximum this pair must be ignored, leaving 20 and 60 in force.
  listener.buffer->SetCacheParams({300, 200});
  for (int i = 0; i < 20; ++i) listener.Put(speaker.Next());
  Run(speaker, 20);
  EXPECT_LE(listener.buffer->GetSyncInfo().cache_duration_ms, 60u);
}

TEST_F(PlayoutTest, RestartsAfterTheEndOfStreamAndForANewFormat) {
  Run(speaker, 5);
  const AudioPacket overtaken = speaker.Next();
  listener.Put(speaker.EndOfStream());
  // It belongs to the stream that has ended and must not start it again.
  listener.Put(overtaken);
  EXPECT_EQ(Play(), 0);
  listener.Put(speaker.Next());
  EXPECT_EQ(Play(), 1920);

  Speaker narrow(440, {.channels = 2, .sample_rate = 16000});
  listener.Put(narrow.Next());
  // 20 ms at 16000 Hz are 320 frames, times 2 channels and 2 bytes: the new format applies at
  // once.
  EXPECT_EQ(Play(), 1280);
}

TEST_F(PlayoutTest, IsSilentWhileOthersFillThePlaces) {
  const InnerChannelId other(2, StreamType::kAudio);
  listener.selector->SetServerConfig(1);
  listener.selector->AddChannel(other);
  listener.selector->SetEnergy(other, 20000);
  listener.Put(speaker.Next());
  EXPECT_EQ(Play(), 0);
  listener.buffer->SetDefaultSelected(true);
  listener.Put(speaker.Next());
  EXPECT_EQ(Play(), 1920);
}

TEST_F(PlayoutTest, RecordingEqualsDirectDecodingDespiteReordering) {
  Listener recorder(true);
  const auto decoder = audio::DefaultAudioDecoderFactory().CreateAudioDecoder(audio::AudioCodecFormat::kOpus);
  Samples direct;
  const auto next = [&] {
    const AudioPacket packet = speaker.Next();
    direct.resize(direct.size() + 960);
    decoder->Decode({audio::AudioCodecFormat::kPcm, kRate, 1}, speaker.frame, std::span(direct).last(960));
    return packet;
  };
  for (int pair = 0; pair < 100; ++pair) {
    const AudioPacket first = next();
    recorder.Put(next());
    recorder.Put(first);
    EXPECT_EQ(recorder.Get(10), 0);
    const int bytes = recorder.Get(40);
    const SampleView samples = mistra::audio::AsSamples(recorder.out.payload.data(), bytes);
    heard.insert(heard.end(), samples.begin(), samples.end());
    clock.Advance(40ms);
  }
  // With a target of 200 ms, nine packets stay behind at the end: ten are enough to give one, nine
  // are not.
  ASSERT_EQ(heard.size(), (200u - 9) * 960);
  EXPECT_TRUE(std::equal(heard.begin(), heard.end(), direct.begin()));
}

TEST_F(PlayoutTest, TheSelectorLetsALouderOrAFresherSpeakerIn) {
  AudioChannelSelector& selector = *listener.selector;
  const InnerChannelId ann = listener.id, bob(2, StreamType::kAudio);
  const auto challenge = [&](const InnerChannelId& who, uint16_t energy) {
    for (int i = 0; i < 5; ++i) selector.SetEnergy(who, energy);
    return selector.IsChannelSelected(who);
  };
  selector.AddChannel(bob);
  EXPECT_TRUE(selector.SetServerConfig(1));
  // The single peak must not protect ann: bob gets in with 16000 against the usual 8000, though
  // not with an equal 8000.
  for (const uint16_t energy : {8000, 8400, 30000}) selector.SetEnergy(ann, energy);
  EXPECT_FALSE(challenge(bob, 8000));
  EXPECT_TRUE(challenge(bob, 16000));
  EXPECT_FALSE(challenge(ann, 100));
  // By now bob has reported nothing for over half a second, so even a faint ann gets the place.
  clock.Advance(501ms);
  EXPECT_TRUE(challenge(ann, 100));

  EXPECT_FALSE(selector.SetParams({3, {7}}, false));
  EXPECT_TRUE(selector.SetParams({3, {7}}, true));
  EXPECT_FALSE(selector.SetServerConfig(9));
  EXPECT_EQ(selector.GetMaxSelectedChannelCount(), 2u);
}

TEST_F(PlayoutTest, TheMuteDetectorTellsQuietFromSilent) {
  AudioMuteDetector detector;
  const auto after = [&](int16_t peak, int blocks) {
    for (int i = 0; i < blocks; ++i, clock.Advance(100ms)) detector.Detect({&peak, 1});
    return std::pair(detector.IsLowVolume(), detector.IsMute());
  };
  EXPECT_EQ(after(350, 9), std::pair(false, false));
  EXPECT_EQ(after(349, 9), std::pair(true, false));
  // The blocks are 100 ms apart: the 20th comes 1.9 s after the first and is not yet mute, the
  // 21st comes after 2 s and is.
  EXPECT_EQ(after(9, 20), std::pair(true, false));
  EXPECT_EQ(after(9, 1), std::pair(true, true));
}

}  // namespace
}  // namespace wavo::test
