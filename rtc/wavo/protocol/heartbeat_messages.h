/*
 * Defines the statistics that client and server exchange in a heartbeat, with the builder for the
 * request and the reader for the answer. Most records list their members and field numbers in a
 * static Fields method, and one such list serves both writing and reading. AudioStats and
 * VideoStats have none, because their values are spread over nested messages that the builder's
 * setters fill by hand.
 */
#pragma once

#include "rtc/wavo/protocol/request.h"
#include "rtc/wavo/records/media_control.h"
#include "rtc/wavo/stats/channel_stats.h"

// Rates are bits per second, times milliseconds.
namespace wavo {

struct SendRates {
  static void Fields(auto& m, auto field) {
    field(1, m.media);
    field(2, m.fec);
    field(3, m.arq);
  }

  uint32_t media = 0;
  uint32_t fec = 0;
  uint32_t arq = 0;
};

// On the wire the bitrate and frame length share one nested message and the rates have another.
struct AudioStats {
  uint32_t encode_bitrate = 0;
  uint32_t frame_length = 0;
  SendRates rates;
};

// The type stands directly in the stream's message, the three encoder values in a nested one and
// the rates in a second.
struct VideoStats {
  StreamType stream_type = StreamType::kNone;
  uint32_t frame_rate = 0;
  uint32_t encode_bitrate = 0;
  CoderKind encoder_kind = CoderKind::kSoftware;
  SendRates rates;
};

struct NetStats {
  static void Fields(auto& m, auto field) {
    field(1, m.send_rate);
    field(2, m.rtt);
    field(3, m.packets_expected);
    field(4, m.packets_received);
    field(5, m.receive_rate);
  }

  uint32_t send_rate = 0;
  uint32_t rtt = 0;
  uint32_t packets_expected = 0;
  uint32_t packets_received = 0;
  uint32_t receive_rate = 0;
};

struct SysLoadStats {
  static void Fields(auto& m, auto field) { field(1, m.system_cpu); }
  uint32_t system_cpu = 0;
};

// Used both ways with the same layout: field 6 of the request and field 7 of the answer.
struct BandwidthStats {
  static void Fields(auto& m, auto field) { field(1, m.estimate); }
  uint32_t estimate = 0;
};

namespace internal {

// Each side echoes the other's time and says how long it held it, so that both can work out the round trip.
template <class LocalTime>
struct RttExchange {
  static void Fields(auto& m, auto field) {
    field(1, m.echoed_time);
    field(2, m.held_for);
    field(3, m.own_time);
  }

  // The answer has 32 bits for the echo, although the request sends own_time with 64.
  LocalTime echoed_time = 0;
  // Taken off the time elapsed: with an echo of 1000 that arrives at 1080 after being held for 30,
  // the round trip is 80 - 30 = 50.
  uint32_t held_for = 0;
  uint64_t own_time = 0;
};
using RttRequest = RttExchange<uint64_t>;
using RttResponse = RttExchange<uint32_t>;

}  // namespace internal

// What the server should have received of this client, and did.
struct UplinkCounts {
  // The gap between the two is the loss on the way up: 200 expected and 190 received make 5
  // percent.
  uint32_t expected = 0;
  uint32_t received = 0;
};

struct HeartbeatRequest {
  struct Builder : RequestBuilderBase<Builder> {
    Builder() : RequestBuilderBase(kCmdHeartbeat) {}

    Builder& SetVideoStats(const std::vector<VideoStats>& streams);
    Builder& SetAudioStats(const std::optional<AudioStats>& audio);
    Builder& SetNetStats(const NetStats& stats) { return Body(3, stats); }
    Builder& SetRttRequest(const RttRequest& request) { return Body(4, request); }
    Builder& SetSysLoadStats(const SysLoadStats& stats) { return Body(5, stats); }
    Builder& SetBandwidthStats(const BandwidthStats& stats) { return Body(6, stats); }
  };
};

class HeartbeatResponse : public BodyReader {
 public:
  // The answer has no body number of its own; it lies under the one of the request's command.
  HeartbeatResponse() : BodyReader(BodyFieldOf(kCmdHeartbeat)) {}

  RttResponse GetRttResponse() const { return Get<RttResponse>(2); }
  // The two counts lie directly in the body and not in a message of their own, so they are read
  // one by one.
  UplinkCounts GetPacketRecvStats() const { return {U32(3), U32(4)}; }
  RemoteAudioStats GetAudioStats() const { return Get<RemoteAudioStats>(5); }
  std::vector<RemoteVideoStats> GetVideoStats() const;
  BandwidthStats GetBandwidthStats() const { return Get<BandwidthStats>(7); }
  uint32_t GetServerAbility() const;
};

}  // namespace wavo
