/*
 * Plays real AAC through the live jitter buffer on a simulated clock and judges the sound that
 * comes out. ffmpeg encodes a tone to FLV, the demuxer splits it into packets, and each test loop
 * hands over the packets that are due, pulls one 10 ms frame and advances the clock by 10 ms.
 * Pitch is measured by counting zero crossings, while stalls show in the client callbacks and the
 * statistics. The tests need an ffmpeg binary.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/task/test_clock.h"
#include "rtc/sdk/live/common/audio/live_audio_jitter_buffer.h"
#include "rtc/sdk/live/common/demuxer/flv_demuxer.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace mistra::live::test {
namespace {

using namespace test_support;
using namespace std::chrono_literals;
namespace task = platform::task;

constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr double kToneHz = 1000;

// Counts the callbacks, so that a test can tell one stall from several or from none.
struct Events : AudioJitterBuffer::Client {
  void OnStutteringBegin() override { ++begins; }
  void OnStutteringEnd() override { ++ends; }
  void OnDecoderTypeChanged(AudioDecoderType) override {}
  void OnAudioJitterBufferError(AudioJitterBuffer::Error) override { ++errors; }
  int begins = 0;
  int ends = 0;
  int errors = 0;
};

// The AAC packets of a tone that ffmpeg encodes into FLV, read by the demuxer as the player would.
std::vector<std::unique_ptr<audio::AudioPacket>> TonePackets(double seconds) {
  const auto path = Home() / "tone.flv";
  // The sine source is mono; "-ac 2" makes the stream match kChannels.
  OutputOf({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
            fmt::format("sine=frequency={}:sample_rate={}", kToneHz, kRate), "-t", std::to_string(seconds), "-ac", "2",
            "-c:a", "aac", "-f", "flv", path});
  struct Collector : FLVDemuxer::Client {
    void OnVideoFrame(std::unique_ptr<video::VideoFrame>) override {}
    void OnAudioPacket(std::unique_ptr<audio::AudioPacket> packet) override { packets.push_back(std::move(packet)); }
    std::vector<std::unique_ptr<audio::AudioPacket>> packets;
  } collector;
  const std::string file = ReadFile(path);
  FLVDemuxer(&collector).DeliverBuffer(std::make_unique<CopyOnWriteBuffer>(std::string_view(file)));
  // The explicit move is required: a member of a local is not moved implicitly on return, and a
  // vector of unique_ptr cannot be copied.
  return std::move(collector.packets);
}

// The tone's frequency, from rising zero crossings of the first channel.
double FrequencyOf(std::span<const int16_t> interleaved) {
  int crossings = 0;
  size_t first = 0, last = 0;
  // Steps by whole frames so that a sample is compared with the one before it in the same channel.
  for (size_t i = kChannels; i < interleaved.size(); i += kChannels) {
    if (interleaved[i - kChannels] < 0 && interleaved[i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  // N crossings enclose N - 1 periods. At 1 kHz, 11 crossings lie 960 samples or 480 frames apart,
  // and 10 * 48000 / 480 gives 1000. Fewer than two crossings, as in silence, give 0.
  return crossings > 1 ? (crossings - 1) * double{kRate} / ((last - first) / kChannels) : 0;
}

std::vector<int16_t> Pull(LiveAudioJitterBuffer& buffer) {
  audio::AudioPacket out;
  out.frame_length_ms = 10;
  out.sample_rate = kRate;
  out.channels = kChannels;
  const int bytes = buffer.GetFrame(&out);
  const auto samples = audio::AsSamples(out.payload.data(), out.payload.size());
  EXPECT_EQ(static_cast<size_t>(bytes), out.payload.size());
  // Copied out, since the samples are a view into the payload of a packet that ends with this
  // function.
  return {samples.begin(), samples.end()};
}

TEST(LiveAudioJitterBuffer, DrainsAJitteredCacheWithoutChangingThePitch) {
  task::TestClock clock;
  auto packets = TonePackets(30);
  Events events;
  LiveAudioJitterBuffer buffer(&events, std::make_unique<DefaultAudioDecoderFactory>());
  buffer.SetCacheParams({.force_loading = false, .target = 500, .min = 500, .max = 1000});

  // Three seconds wait in the cache; the rest arrives in real time, each packet up to 80 ms early or late.
  const double packet_ms = 1024.0 * 1000 / kRate;
  std::mt19937 random(5);
  std::vector<int64_t> arrival(packets.size());
  for (size_t i = 0; i < packets.size(); ++i) {
    // Packets 0 to 140 start before 3000 ms and are there at once. Later ones are shifted by 3000,
    // so the stream runs about three seconds ahead of playback; a slightly negative time just
    // means the first step.
    arrival[i] = i * packet_ms < 3000
                     ? 0
                     : static_cast<int64_t>(i * packet_ms - 3000 + std::uniform_int_distribution<int>(-80, 80)(random));
  }
  std::vector<size_t> order(packets.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return arrival[a] < arrival[b]; });
  // Jitter reorders arrivals but not the stream: the network hands them over in order.
  std::sort(arrival.begin(), arrival.end());

  const int64_t start = task::NowMs();
  size_t next = 0;
  std::vector<int16_t> played;
  uint32_t peak_cache = 0;
  // 2400 steps are 24 s of a 30 s tone whose arrivals last about 27 s, so the stream is still
  // flowing at the end and the cache is not drained by its running out.
  for (int step = 0; step < 2400; ++step) {
    while (next < packets.size() && arrival[next] <= task::NowMs() - start)
      buffer.PutPacket(std::move(packets[next++]));
    const std::vector<int16_t> frame = Pull(buffer);
    played.insert(played.end(), frame.begin(), frame.end());
    peak_cache = std::max(peak_cache, buffer.GetSyncInfo().cache_duration);
    clock.Advance(10ms);
  }
  EXPECT_GT(peak_cache, 2900u);
  // Packets arrive as fast as they are played, so the initial three seconds can shrink only if
  // playback is sped up.
  EXPECT_LT(buffer.GetSyncInfo().cache_duration, 1500u);
  const AudioJitterBuffer::Stats stats = buffer.GetStats();
  EXPECT_GE(stats.speed_change_count, 1u);
  EXPECT_EQ(stats.decode_fail_count, 0u);
  EXPECT_EQ(events.begins, 0);

  // Over each second of the played sound, after the decoder and tempo have settled.
  for (size_t second = 1; second + 1 < played.size() / (kRate * kChannels); ++second) {
    const std::span<const int16_t> window(played.data() + second * kRate * kChannels, kRate * kChannels);
    // Speeding up by plain resampling would shift the tone: a rate of 1.02 would already give 1020
    // Hz and miss the tolerance.
    EXPECT_NEAR(FrequencyOf(window), kToneHz, 10) << "second " << second;
  }
}

TEST(LiveAudioJitterBuffer, AStallGivesOneBeginAndOneEnd) {
  task::TestClock clock;
  auto packets = TonePackets(8);
  Events events;
  LiveAudioJitterBuffer buffer(&events, std::make_unique<DefaultAudioDecoderFactory>());
  buffer.SetCacheParams({.force_loading = false, .target = 1000, .min = 1000, .max = 5000});

  const double packet_ms = 1024.0 * 1000 / kRate;
  const int64_t start = task::NowMs();
  size_t next = 0;
  int silent_after_stall = 0;
  // Nine seconds of steps end at a media time of about 6.5 s, short of the 8 s tone, so the end of
  // the stream cannot cause a second stall.
  for (int step = 0; step < 900; ++step) {
    // The media time starts 500 ms ahead, stands at 2500 ms during the stall, and goes on from
    // there at 5000 without a jump, so no packet is skipped.
    const int64_t now = task::NowMs() - start;
    // Two seconds flow, then three seconds nothing, then the rest.
    const int64_t media = now < 2000 ? now + 500 : now < 5000 ? 2500 : now - 2500;
    while (next < packets.size() && next * packet_ms <= media) buffer.PutPacket(std::move(packets[next++]));
    const std::vector<int16_t> frame = Pull(buffer);
    // The window opens at 3500 ms, a second after the 500 ms lead would have run out. An empty
    // frame counts as silent too, because all_of holds for an empty range.
    if (now > 3500 && now < 5000 && std::all_of(frame.begin(), frame.end(), [](int16_t s) { return s == 0; })) {
      ++silent_after_stall;
    }
    clock.Advance(10ms);
  }
  EXPECT_EQ(events.begins, 1);
  EXPECT_EQ(events.ends, 1);
  // The window holds 149 steps, of which more than 100 have to be silent.
  EXPECT_GT(silent_after_stall, 100);
  const AudioJitterBuffer::Stats stats = buffer.GetStats();
  EXPECT_EQ(stats.block_count, 1u);
  // The cache is empty from about 2500 to 5000 ms, so a block well over two seconds is expected.
  EXPECT_GT(stats.max_block_duration, 2000u);
}

TEST(LiveAudioJitterBuffer, RefusesInvalidCacheParamsAndClampsSmallOnes) {
  Events events;
  LiveAudioJitterBuffer buffer(&events, std::make_unique<DefaultAudioDecoderFactory>());
  // A maximum of 80 is accepted but raised to 100, which the balance threshold shows.
  buffer.SetCacheParams({.force_loading = false, .target = 20, .min = 50, .max = 80});
  EXPECT_EQ(buffer.GetStats().balance_threshold, 100u);
  // A minimum above the maximum is refused as a whole, so the threshold of the previous call
  // stays.
  buffer.SetCacheParams({.force_loading = false, .target = 2000, .min = 3000, .max = 1000});
  EXPECT_EQ(buffer.GetStats().balance_threshold, 100u);

  // Nothing received yet: no bytes at all.
  audio::AudioPacket out;
  out.frame_length_ms = 10;
  out.sample_rate = 16000;
  out.channels = 1;
  EXPECT_EQ(buffer.GetFrame(&out), 0);
  EXPECT_TRUE(out.payload.empty());
}

TEST(LiveAudioJitterBuffer, ResamplesToTheFormatAskedFor) {
  task::TestClock clock;
  auto packets = TonePackets(2);
  Events events;
  LiveAudioJitterBuffer buffer(&events, std::make_unique<DefaultAudioDecoderFactory>());
  buffer.SetCacheParams({.force_loading = false, .target = 100, .min = 100, .max = 5000});
  // The whole two seconds go in at once and only one is pulled, so the cache cannot run dry; the
  // maximum of 5000 lies far above it.
  for (auto& packet : packets) buffer.PutPacket(std::move(packet));
  audio::AudioPacket out;
  out.frame_length_ms = 10;
  out.sample_rate = 16000;
  out.channels = 1;
  std::vector<int16_t> mono;
  for (int i = 0; i < 100; ++i) {
    // 10 ms at 16 kHz mono are 160 samples of 2 bytes.
    EXPECT_EQ(buffer.GetFrame(&out), 320);
    const auto samples = audio::AsSamples(out.payload.data(), out.payload.size());
    mono.insert(mono.end(), samples.begin(), samples.end());
    clock.Advance(10ms);
  }
  // The first channel of a mono stream, read as if stereo, would halve the crossings: count them directly.
  int crossings = 0;
  // Skips the first half second while decoder and resampler settle. The remaining 8000 samples are
  // half a second, so about 500 crossings are expected.
  for (size_t i = 16000 / 2; i + 1 < mono.size(); ++i) crossings += mono[i] < 0 && mono[i + 1] >= 0;
  EXPECT_NEAR(crossings / ((mono.size() - 8000) / 16000.0), kToneHz, 15);
}

TEST(AudioJitterBufferStats, RendersEveryFieldButTheBuckets) {
  AudioJitterBuffer::Stats stats;
  stats.recv_count = 3;
  stats.custom_end_statistics = "x";
  stats.CountBlockTime(59);
  // Exactly 20000 already falls into the last bucket, so its lower bound is inclusive.
  stats.CountBlockTime(20000);
  EXPECT_EQ(stats.block_time_0_60ms_cnt, 1u);
  EXPECT_EQ(stats.block_time_bigger_20000ms_cnt, 1u);
  // Both buckets are non-zero here, yet neither is rendered.
  EXPECT_EQ(stats.ToString(),
            "[recv_count:3][avg_cache_duration:0][cache_duration:0][balance_threshold:0][avg_jitter:0][drop_count:0]"
            "[speed_change_count:0][block_count:0][block_duration:0][max_block_duration:0][decode_bitrate:0]"
            "[sample_rate_received:0][channels_received:0][sample_rate_playout:0][channels_playout:0]"
            "[decode_fail_count:0][custom_interval_statistics:][custom_end_statistics:x]");
}

}  // namespace
}  // namespace mistra::live::test
