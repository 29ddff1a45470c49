#pragma once

#include <sample.pb.h>

#include "rtc/mistra_base/pb/message.h"

// A statistics report twice: as a struct for the wire codec, and copied into protoc's class.
namespace mistra::test {

struct Stream {
  enum class Kind : uint32_t { kAudio = 1, kVideo = 2 };

  uint64_t user = 0;
  Kind kind = Kind::kAudio;
  uint32_t bitrate = 0, packets = 0, lost = 0, jitter = 0;
  int32_t drift = 0;
  uint32_t width = 0, height = 0;
  bool muted = false;
  std::optional<std::string> codec;

  bool operator==(const Stream&) const = default;
  static void Fields(auto& m, auto field) {
    field(1, m.user);
    field(2, m.kind);
    field(3, m.bitrate);
    field(4, m.packets);
    field(5, m.lost);
    field(6, m.jitter);
    field(7, m.drift);
    field(8, m.width);
    field(9, m.height);
    field(10, m.muted);
    field(11, m.codec);
  }
};

struct Report {
  std::string room;
  uint64_t time = 0;
  std::optional<Stream> up;
  std::vector<Stream> down;
  std::vector<uint32_t> round_trips;
  CopyOnWriteBuffer token;

  bool operator==(const Report&) const = default;
  static void Fields(auto& m, auto field) {
    field(1, m.room);
    field(2, m.time);
    field(3, m.up);
    field(4, m.down);
    field(5, m.round_trips);
    field(6, m.token);
  }
};

inline Report SampleReport() {
  Report report{"classroom-4711", 1'700'000'000'123, {}, {}, {31, 280, 45'000}, CopyOnWriteBuffer("\x01\0\xff", 3)};
  report.up = Stream{UINT64_MAX, Stream::Kind::kVideo, 900'000, 8123, 12, 7, -3, 1280, 720, false, "H264"};
  for (uint32_t i = 0; i < 6; ++i) {
    report.down.push_back({144'115'000'000'000u + i, Stream::Kind::kAudio, 48'000, 500 * i, i, 20, 4, 0, 0, true});
  }
  return report;
}

inline void Fill(sample::Stream& out, const Stream& in) {
  out.set_user(in.user);
  out.set_kind(static_cast<uint32_t>(in.kind));
  out.set_bitrate(in.bitrate);
  out.set_packets(in.packets);
  out.set_lost(in.lost);
  out.set_jitter(in.jitter);
  out.set_drift(in.drift);
  out.set_width(in.width);
  out.set_height(in.height);
  out.set_muted(in.muted);
  if (in.codec) out.set_codec(*in.codec);
}

inline std::string EncodeWithProtoc(const Report& in) {
  sample::Report out;
  out.set_room(in.room);
  out.set_time(in.time);
  if (in.up) Fill(*out.mutable_up(), *in.up);
  for (const Stream& stream : in.down) Fill(*out.add_down(), stream);
  for (uint32_t round_trip : in.round_trips) out.add_round_trips(round_trip);
  out.set_token(in.token.data(), in.token.size());
  return out.SerializeAsString();
}

}  // namespace mistra::test
