/*
 * Plain records for rate control, loss reports, retransmission and messages. Controls come from
 * the server as ControlOptions and go on, perhaps with other rates, to the media channels;
 * statistics and retransmission requests and answers have records of their own. Each Fields() is a
 * template that calls `field` with a number and a member, so one list can serve for both reading
 * and writing. The numbers are the contract with the other side: members may be reordered, numbers
 * may not.
 */
#pragma once

#include <optional>
#include <vector>

#include "platform/task/clock.h"
#include "rtc/wavo/records/room_params.h"

// What passes between the signalling and the media channels. Fields() gives a record's form on the wire.
namespace wavo {

struct AudioQoSControl {
  static void Fields(auto& m, auto field) {
    field(1, m.sample_rate);
    field(2, m.bitrate);
    field(3, m.frame_length);
    field(4, m.fec_percent);
    field(5, m.fec_group_size);
    field(6, m.arq_rate);
  }

  int32_t sample_rate = 0;
  int32_t bitrate = 0;
  int32_t frame_length = 0;
  int32_t fec_percent = 0;
  int32_t fec_group_size = 0;
  int32_t arq_rate = 0;
};

struct VideoQoSControl {
  // For a member where 0 is a value of its own; here unlimited_gop starts with it.
  static constexpr int32_t kNotSet = -1;

  static void Fields(auto& m, auto field) {
    field(1, m.stream_type);
    field(2, m.bitrate);
    field(3, m.frame_rate);
    field(4, m.fec_percent);
    field(5, m.arq_rate);
    field(6, m.rps_enabled);
    field(7, m.width);
    field(8, m.height);
    field(9, m.rps_distance);
    // The numbers jump from 9 to 20 and leave out 26, so a new field must not simply take the next
    // one by count.
    field(20, m.extra_switch);
    field(21, m.pacing_bitrate);
    field(22, m.max_queue_delay_ms);
    field(23, m.padding_multiple);
    field(24, m.unlimited_gop);
    field(25, m.svc_enabled);
    field(27, m.priority_arq_rate);
  }

  StreamType stream_type = StreamType::kNone;
  int32_t bitrate = 0;
  int32_t frame_rate = 0;
  int32_t fec_percent = 0;
  int32_t arq_rate = 0;
  int32_t rps_enabled = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t rps_distance = 0;
  // QosStrategyClientTcp sets this to the same value as bitrate when it has a result for the
  // stream.
  int32_t pacing_bitrate = 0;
  int32_t max_queue_delay_ms = 0;
  int32_t padding_multiple = 0;
  int32_t unlimited_gop = kNotSet;
  int32_t svc_enabled = 0;
  int32_t extra_switch = 0;
  int32_t priority_arq_rate = 0;
};

struct ControlOptions {
  static void Fields(auto& m, auto field) {
    field(1, m.audio);
    field(2, m.video);
  }

  // Empty when the message says nothing about audio; QosStrategyClientTcp then leaves the audio
  // channel alone.
  std::optional<AudioQoSControl> audio;
  // One entry for each stream concerned, told apart by stream_type. A search by type takes the
  // first match.
  std::vector<VideoQoSControl> video;
};

// The server's view of the local audio stream, in packets.
struct RemoteAudioStats {
  static void Fields(auto& m, auto field) {
    field(1, m.expected);
    field(2, m.received);
    field(3, m.fec_recovered);
    field(4, m.arq_recovered);
    field(5, m.lost_after_recovery);
  }

  uint32_t expected = 0;
  uint32_t received = 0;
  uint32_t fec_recovered = 0;
  uint32_t arq_recovered = 0;
  uint32_t lost_after_recovery = 0;
};

// The same of one local video stream.
struct RemoteVideoStats : RemoteAudioStats {
  static void Fields(auto& m, auto field) {
    // This Fields() hides the inherited one, so the base has to be called by name or its five
    // values would be missing. They hold the numbers 1 to 5, hence the start at 6.
    RemoteAudioStats::Fields(m, field);
    field(6, m.frame_rate);
    field(7, m.stream_type);
  }

  uint32_t frame_rate = 0;
  StreamType stream_type = StreamType::kBigStream;
};

namespace internal {

// Also lends its Fields() to records that are not derived from it: the template needs no more than
// members called tiny_id and stream_type.
struct StreamSource {
  static void Fields(auto& m, auto field) {
    field(1, m.tiny_id);
    field(2, m.stream_type);
  }

  uint64_t tiny_id = 0;
  StreamType stream_type = StreamType::kNone;
};

// Acknowledges a frame for reference picture selection.
struct RpsAck {
  uint64_t tiny_id = 0;
  StreamType stream_type = StreamType::kNone;
  int32_t frame_number_high = 0;
  int32_t frame_number_low = 0;
  uint32_t extra = 0;
  uint16_t reference_bitmap = 0;
};

struct ArqRequestData {
  static void Fields(auto& m, auto field) {
    // `field` is passed on as a copy, so what it gathers must lie outside it, for example behind a
    // reference.
    StreamSource::Fields(m, field);
    field(3, m.sequences);
  }

  uint64_t tiny_id = 0;
  StreamType stream_type = StreamType::kNone;
  std::vector<uint32_t> sequences;
};

struct ArqResponseData {
  struct Entry {
    static void Fields(auto& m, auto field) {
      field(1, m.sequence);
      field(2, m.status);
    }

    uint32_t sequence = 0;
    // An entry left at its defaults therefore tells the other side to stop asking.
    uint32_t status = 0;  // 0: gone for good, so stop asking.
  };

  static void Fields(auto& m, auto field) {
    // Takes the numbers 1 and 2, as in the request, so the list follows with 3.
    StreamSource::Fields(m, field);
    field(3, m.entries);
  }

  uint64_t tiny_id = 0;
  StreamType stream_type = StreamType::kNone;
  std::vector<Entry> entries;
};

// `seq` and `tiny_id` are those of the server's request, and go back in the answer.
struct ServerArqRequestData {
  std::vector<ArqRequestData> requests;
  // Has to be kept with the requests until the answer is built, or the server could not match the
  // two.
  uint32_t seq = 0;
  uint64_t tiny_id = 0;
};

struct ServerArqResponseData {
  std::vector<ArqResponseData> responses;
  uint32_t seq = 0;
  uint64_t tiny_id = 0;
};

// Waits to ride on local video frames.
struct SeiMessage {
  // Inside the initialisers `payload` in the brackets is the parameter, which is moved from; the
  // constructor must not read it afterwards.
  SeiMessage(CopyOnWriteBuffer payload, const SeiSendOptions& options)
      : payload(std::move(payload)),
        frame_number(options.frame_number),
        repeat_count(options.repeat_count),
        payload_type(options.payload_type) {}

  CopyOnWriteBuffer payload;
  int32_t frame_number;  // The first frame that may carry it; compared with wrap-around.
  int32_t repeat_count;
  uint32_t payload_type;
  // Starts false for every message, whatever the options say.
  bool encoded = false;
};

// Holds the sender under both ids, next to the data and its time of arrival.
struct RecvCustomMessage {
  uint32_t cmd_id = 0;
  uint32_t seq = 0;
  std::string data;
  task::TimePoint arrival;
  uint64_t tiny_id = 0;
  std::string user_id;
  bool reliable = false;
  bool ordered = false;
  uint32_t missed_count = 0;
};

}  // namespace internal
}  // namespace wavo
