// How the server and the connection steer what a sending engine puts on the wire.
#include <gtest/gtest.h>

#include "rtc/wavo/engine/tests/call.h"

namespace wavo::test {
namespace {

using service::rooms::MediaPacket;

// The video that reaches the relay from each sender, as the relay sees it.
class Wire {
 public:
  explicit Wire(service::rooms::MediaRelay& relay) {
    relay.on_packet = [this](const MediaPacket& packet) {
      if (packet.stream_type != service::rooms::kBigVideo) return;
      const std::lock_guard lock(mutex_);
      Stream& stream = streams_[packet.tiny_id];
      const size_t size = packet.payload.size();
      (packet.command == MediaPacket::kParity ? stream.parity : stream.media) += size;
      // The busiest 100 ms says how the packets are paced.
      stream.recent.emplace_back(task::Now(), size);
      stream.recent_bytes += size;
      while (task::Now() - stream.recent.front().first >= 100ms) {
        stream.recent_bytes -= stream.recent.front().second;
        stream.recent.pop_front();
      }
      stream.busiest = std::max(stream.busiest, stream.recent_bytes);
    };
  }

  struct Figures {
    double parity_share = 0;  // Of the media's bytes.
    double media_bitrate = 0;
    size_t busiest_100ms = 0;  // Bytes.
  };
  // Since the last call.
  std::vector<Figures> Take(task::Duration period) {
    const std::lock_guard lock(mutex_);
    std::vector<Figures> figures;
    for (auto& [tiny_id, stream] : streams_) {
      figures.push_back({stream.media == 0 ? 0 : double(stream.parity) / stream.media,
                         8.0 * stream.media / std::chrono::duration<double>(period).count(), stream.busiest});
      stream = {};
    }
    return figures;
  }

 private:
  struct Stream {
    size_t media = 0;
    size_t parity = 0;
    std::deque<std::pair<task::TimePoint, size_t>> recent;
    size_t recent_bytes = 0;
    size_t busiest = 0;
  };
  std::mutex mutex_;
  std::map<uint64_t, Stream> streams_;
};

TEST(SteeredCall, AQosPushSetsTheSourcesRateTheParityAndThePace) {
  // The pace is less than the stream with its parity needs, so that some frames have to go.
  constexpr uint32_t kBitrate = 300'000, kParityPercent = 50, kPacingBitrate = 400'000;
  constexpr size_t kPacedBytes = kPacingBitrate / 8 / 10 + 1500;  // In 100 ms, with a packet to spare.
  Call call;
  Wire wire(call.rooms.access().relay());
  // The server paces cameras as well as screens.
  call.rooms.signal().config.mutable_qos()->set_pacing_strategy(1 | 4);
  call.ShapeBoth({});
  call.Begin();
  call.clock.Advance(10s);
  for (const Wire::Figures& figures : wire.Take(10s)) {
    // A tenth, rounded up for each frame.
    EXPECT_LT(figures.parity_share, 0.25);
    EXPECT_NEAR(figures.media_bitrate, kVideoBitrate, 0.25 * kVideoBitrate);
    EXPECT_GT(figures.busiest_100ms, 2 * kPacedBytes);
  }

  call.rooms.access().relay().edit_qos = [](const std::string&, room_wire::Qos& qos) {
    for (auto& video : *qos.mutable_video()) {
      video.set_bitrate(kBitrate);
      video.set_fec_percent(kParityPercent);
      video.set_pacing_bitrate(kPacingBitrate);
    }
  };
  call.clock.Advance(6s);
  EXPECT_EQ(call.ann->camera().bitrate(), kBitrate);
  EXPECT_EQ(call.bob->camera().bitrate(), kBitrate);
  wire.Take(6s);
  call.clock.Advance(10s);
  const std::vector<Wire::Figures> steered = wire.Take(10s);
  ASSERT_EQ(steered.size(), 2u);
  for (const Wire::Figures& figures : steered) {
    EXPECT_NEAR(figures.parity_share, kParityPercent / 100.0, 0.1);
    EXPECT_NEAR(figures.media_bitrate, kBitrate, 0.25 * kBitrate);
    // Key frames are many times the size of the rest, yet leave no faster than the pace.
    EXPECT_LT(figures.busiest_100ms, kPacedBytes);
  }
  for (const auto& [from, to] : call.ways) {
    const Verdict verdict = Judge(*from, *to);
    EXPECT_EQ(verdict.forged + verdict.out_of_order + verdict.broken, 0u) << verdict;
    EXPECT_GT(verdict.frame_share(), 0.7) << verdict;
    EXPECT_EQ(verdict.audio_share(), 1.0) << verdict;
  }
}

TEST(CallOverTcp, CarriesMediaWhenUdpIsBlockedAndYieldsToAThrottledConnection) {
  Call call;
  for (Member* member : {call.ann.get(), call.bob.get()}) {
    call.rooms.ports().link(member->name()).SetUdp({.black_out = true});
    call.rooms.ports().link(member->name()).SetTcp({.delay = 50ms});
  }
  call.Begin(30s);
  call.clock.Advance(20s);
  for (const auto& [from, to] : call.ways) {
    const Verdict verdict = Judge(*from, *to);
    EXPECT_EQ(verdict.forged + verdict.out_of_order + verdict.broken, 0u) << verdict;
    EXPECT_GT(verdict.frame_share(), 0.99) << verdict;
    EXPECT_GT(verdict.audio_share(), 0.99) << verdict;
  }

  // Ann's connection carries less than her camera makes. Her socket's buffers hold half a megabyte, so it takes a
  // while before she feels it.
  call.rooms.ports().link(call.ann->name()).tcp_up.Set({.delay = 50ms, .bits_per_second = 350'000});
  call.Forget();
  call.ann->camera().TakeLowestBitrate();
  call.clock.Advance(60s);
  // Once it gets through again, it climbs back step by step.
  EXPECT_LT(call.ann->camera().TakeLowestBitrate(), 350'000);
  const Verdict throttled = Judge(*call.ann, *call.bob);
  EXPECT_EQ(throttled.forged + throttled.out_of_order + throttled.broken, 0u) << throttled;
  EXPECT_LT(throttled.frame_share(), 0.9) << throttled;
  const Received received = call.bob->received();
  EXPECT_GT(std::ranges::count_if(received.frame_times, [](task::TimePoint t) { return t > task::Now() - 5s; }), 10)
      << throttled;
}

}  // namespace
}  // namespace wavo::test
