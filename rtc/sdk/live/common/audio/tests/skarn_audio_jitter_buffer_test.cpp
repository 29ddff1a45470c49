/*
 * Runs the low-latency jitter buffer on a simulated clock with real AAC packets numbered by frame
 * id. Each loop hands over the packets that are due, pulls 10 ms and advances the clock, as
 * network and playout would do side by side. The tests look at the continuity and pitch of the
 * sound, at the callbacks around a gap, and at how cache limits and playout rate are chosen. They
 * need an ffmpeg binary to make the tone.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/task/test_clock.h"
#include "rtc/sdk/live/common/audio/skarn_audio_jitter_buffer.h"
#include "rtc/sdk/live/common/demuxer/flv_demuxer.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace mistra::live::test {
namespace {

using namespace test_support;
using namespace std::chrono_literals;
namespace task = platform::task;

constexpr int kRate = 48000;

struct Events : AudioJitterBuffer::Client {
  void OnStutteringBegin() override { ++begins; }
  void OnStutteringEnd() override { ++ends; }
  void OnDecoderTypeChanged(AudioDecoderType) override {}
  void OnAudioJitterBufferError(AudioJitterBuffer::Error) override {}
  int begins = 0;
  int ends = 0;
};

// A mono 1 kHz tone as the low-latency path delivers it: raw AAC frames with frame ids from 1, after the header.
std::vector<std::unique_ptr<audio::AudioPacket>> TonePackets(double seconds) {
  const auto path = Home() / "tone.flv";
  OutputOf({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
            fmt::format("sine=frequency=1000:sample_rate={}", kRate), "-t", std::to_string(seconds), "-c:a", "aac",
            "-f", "flv", path});
  struct Collector : FLVDemuxer::Client {
    void OnVideoFrame(std::unique_ptr<video::VideoFrame>) override {}
    void OnAudioPacket(std::unique_ptr<audio::AudioPacket> packet) override {
      // The index is the count before the packet is stored, so the first packet out of the demuxer
      // gets 0 and the next one 1.
      packet->packet_index = static_cast<int64_t>(packets.size());
      packets.push_back(std::move(packet));
    }
    std::vector<std::unique_ptr<audio::AudioPacket>> packets;
  } collector;
  const std::string file = ReadFile(path);
  FLVDemuxer(&collector).DeliverBuffer(std::make_unique<CopyOnWriteBuffer>(std::string_view(file)));
  return std::move(collector.packets);
}

std::vector<int16_t> Pull(SkarnAudioJitterBuffer& buffer, int ms = 10) {
  audio::AudioPacket out;
  out.frame_length_ms = ms;
  out.sample_rate = kRate;
  out.channels = 1;
  // The byte count is not needed: before the first packet the payload stays empty, and so does the
  // result.
  buffer.GetFrame(&out);
  const auto samples = audio::AsSamples(out.payload.data(), out.payload.size());
  return {samples.begin(), samples.end()};
}

// Works on mono, so neighbouring samples can be compared directly. At 1 kHz a period is 48
// samples; a window without two rising crossings gives 0, which makes a silent hole fail the pitch
// check.
double FrequencyOf(std::span<const int16_t> samples) {
  int crossings = 0;
  size_t first = 0, last = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      if (crossings++ == 0) first = i;
      last = i;
    }
  }
  return crossings > 1 ? (crossings - 1) * double{kRate} / (last - first) : 0;
}

TEST(SkarnAudioJitterBuffer, PlaysAJitteredStreamWithoutHolesAtItsPitch) {
  task::TestClock clock;
  auto packets = TonePackets(10);
  Events events;
  SkarnAudioJitterBuffer buffer(SkarnAudioJitterBuffer::kSkarnPull, &events,
                                std::make_unique<DefaultAudioDecoderFactory>());
  buffer.SetCacheParams({.force_loading = false, .target = 0, .min = 100, .max = 1000});
  EXPECT_TRUE(Pull(buffer).empty());  // Nothing before the first packet.

  // Each packet up to 60 ms late, in order.
  std::mt19937 random(9);
  const double packet_ms = 1024.0 * 1000 / kRate;
  std::vector<int64_t> arrival;
  for (size_t i = 0; i < packets.size(); ++i)
    arrival.push_back(static_cast<int64_t>(i * packet_ms) + std::uniform_int_distribution<int>(0, 60)(random));
  // Packets start 21.3 ms apart but may be 60 ms late, so the drawn times can overtake each other.
  // Sorting them and dealing them out in stream order keeps the delay uneven and the packets in
  // sequence.
  std::sort(arrival.begin(), arrival.end());
  const int64_t start = task::NowMs();
  size_t next = 0;
  std::vector<int16_t> played;
  uint32_t worst_cache = 0;
  for (int step = 0; step < 1000; ++step) {
    while (next < packets.size() && arrival[next] <= task::NowMs() - start)
      buffer.PutPacket(std::move(packets[next++]));
    const std::vector<int16_t> block = Pull(buffer);
    played.insert(played.end(), block.begin(), block.end());
    // The first second is left out, while the buffer is still finding its depth.
    if (step > 100) worst_cache = std::max(worst_cache, buffer.GetSyncInfo().cache_duration);
    clock.Advance(10ms);
  }
  EXPECT_LE(worst_cache, 1000u);
  EXPECT_EQ(events.begins, 0);
  // Ten seconds hold about 469 frames of 1024 samples, so passing id 400 means that playback got
  // beyond 8.5 s.
  EXPECT_GT(buffer.GetSyncInfo().frame_id, 400u);
  // From the first second on, every 100 ms holds the tone: nothing concealed by silence, nothing sped up audibly.
  for (size_t at = kRate; at + kRate / 10 <= played.size() - kRate; at += kRate / 10) {
    const std::span<const int16_t> window(played.data() + at, kRate / 10);
    // A window of 100 ms holds only 100 periods, so a single concealed or merged stretch weighs
    // much more than over a whole second; hence the wider tolerance of 60 Hz.
    EXPECT_NEAR(FrequencyOf(window), 1000, 60) << "at " << at / double{kRate} << " s";
  }
}

TEST(SkarnAudioJitterBuffer, AnEmptyBufferGivesOneBeginAndTheNextPacketOneEnd) {
  task::TestClock clock;
  auto packets = TonePackets(4);
  Events events;
  SkarnAudioJitterBuffer buffer(SkarnAudioJitterBuffer::kSkarnPull, &events,
                                std::make_unique<DefaultAudioDecoderFactory>());
  buffer.SetCacheParams({.force_loading = false, .target = 0, .min = 50, .max = 500});
  const double packet_ms = 1024.0 * 1000 / kRate;
  const int64_t start = task::NowMs();
  size_t next = 0;
  // Four seconds of steps reach a media time of just under two seconds of the 4 s tone, so the
  // stream does not run out and cause another stall.
  for (int step = 0; step < 400; ++step) {
    const int64_t now = task::NowMs() - start;
    // A second flows, then nothing for two seconds, then the rest.
    const double media = now < 1000 ? now : now < 3000 ? 1000 : now - 2000;
    while (next < packets.size() && next * packet_ms <= media) buffer.PutPacket(std::move(packets[next++]));
    Pull(buffer);
    // Packets stop at 1000 ms, so at 1790 the buffer has been empty for at most 790 ms, below the
    // default threshold of 800.
    if (now == 1790) {
      EXPECT_EQ(events.begins, 0) << "Empty for less than the threshold";
    }
    clock.Advance(10ms);
  }
  EXPECT_EQ(events.begins, 1);
  EXPECT_EQ(events.ends, 1);
  EXPECT_EQ(buffer.GetStats().block_count, 1u);
}

TEST(SkarnAudioJitterBuffer, ClampsItsCacheAndPicksItsPlayoutRate) {
  Events events;
  SkarnAudioJitterBuffer buffer(SkarnAudioJitterBuffer::kRtmpRealtime, &events,
                                std::make_unique<DefaultAudioDecoderFactory>());
  // The maximum of 60 lies above the minimum and is accepted, but the resulting threshold is 50.
  buffer.SetCacheParams({.force_loading = false, .target = 0, .min = 20, .max = 60});
  EXPECT_EQ(buffer.GetStats().balance_threshold, 50u);
  // Refused because the minimum exceeds the maximum, so the 50 from before remains.
  buffer.SetCacheParams({.force_loading = false, .target = 0, .min = 300, .max = 100});
  EXPECT_EQ(buffer.GetStats().balance_threshold, 50u);
  // Before any packet the stream counts as 48 kHz, where one packet spans its own 1024 samples.
  EXPECT_EQ(buffer.playout_rate(), 48000);
  EXPECT_EQ(buffer.frame_length(), 1024);

  auto header = std::make_unique<audio::AudioPacket>(audio::AacPacketType::kSequenceHeader,
                                                     CopyOnWriteBuffer(ByteSpan(std::vector<uint8_t>{0x12, 0x10})), 0);
  header->sample_rate = 44100;
  header->channels = 2;
  header->codec_format = audio::AudioCodecFormat::kAac;
  // The sequence header alone sets the stream format; no audio frame has to follow.
  buffer.PutPacket(std::move(header));
  EXPECT_EQ(buffer.playout_rate(), 48000);
  // The stream is 44.1 kHz but playout stays at 48 kHz, so a packet grows: 1024 * 48000 / 44100 is
  // 1114.6, reported as 1115.
  EXPECT_EQ(buffer.frame_length(), 1115);
}

}  // namespace
}  // namespace mistra::live::test
