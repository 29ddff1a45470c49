/*
 * Reads packet headers and feeds audio and parity into FEC groups, which are keyed by the sequence
 * number of their first audio packet. ParsePacket runs first and already stores the parity of an
 * FEC packet; once audio is buffered, TryRecoverPackets adds it to the open groups and decodes
 * those with enough rows. Rebuilt packets wait in recovered_ until they are taken, and
 * ParseOrvaneAudio strips the header when a packet leaves for the decoder. The order matters,
 * because completeness checks and the filling of new groups look packets up in the buffer.
 * Sequence numbers wrap, so they are compared with IsNewer.
 */
#include "rtc/wavo/audio/orvane_parser.h"

#include <algorithm>

#include "rtc/mistra_base/log/log.h"

namespace wavo::audio {
namespace {

using namespace vykmistra;

constexpr int kFecLifetimeMs = 500;
// Far more than are ever open at once; it bounds what a hostile sender can make us hold.
constexpr size_t kMaxGroups = 128;

// Compares numbers that wrap: for 16 bits, 2 is newer than 65534 because the distance is 4, below
// the half of 32768. At exactly half the range both directions would look alike, so the larger
// value wins and just one of the two is newer.
template <typename Serial>
bool IsNewer(Serial a, Serial b) {
  constexpr Serial kHalf = std::numeric_limits<Serial>::max() / 2 + 1;
  const Serial distance = a - b;
  return distance == kHalf ? a > b : distance != 0 && distance < kHalf;
}

std::span<const uint8_t> PayloadOf(const AudioPacket& packet) { return {packet.payload.data(), packet.payload.size()}; }

bool DecodeHeader(const AudioPacket& packet, frame_s* frame) {
  if (packet.payload.empty()) return false;
  if (fmt_decode(PayloadOf(packet), frame) == kFormatOk) return true;
  MISTRA_LOG(kError, "Parse ORVANE header failed");
  return false;
}

// Timestamp, sequence number and channels are set before the first check and stay set after a
// refusal. ParseOrvaneEos relies on this: it ignores the result and keeps the packet.
bool ParseMetadata(AudioPacketMetadata& metadata, const frame_s& frame) {
  const auto refuse = [](std::string_view reason) {
    MISTRA_LOG(kWarning, "{}", reason);
    return false;
  };
  metadata.sample_timestamp = frame.timestamp;
  metadata.sequence_number = frame.sequence;
  metadata.channels = frame.channels;

  const uint8_t rate = frame.sample_rate_code;
  metadata.sample_rate = rate == kRate8000 || rate == kRate16000 || rate == kRate48000 ? fmt_samplerate(rate) : 0;
  if (metadata.sample_rate == 0) return refuse("Invalid sample rate observed");

  if (frame.codec_code != kCodecOpus && frame.codec_code != kCodecAac) return refuse("Not supported codec");
  metadata.codec_format = frame.codec_code == kCodecOpus ? AudioCodecFormat::kOpus : AudioCodecFormat::kAac;

  // Durations come in units of 100 ns, so 200000 becomes 20 ms.
  constexpr int kUnitsPerMs = 10000;
  const int duration = fmt_dur_100n(frame.frame_size_code);
  if (duration == 0) return refuse("Invalid frame size observed");
  metadata.frame_length_ms = duration / kUnitsPerMs;
  return true;
}

bool ConvertOrvaneAudioInfo(AudioPacket* packet, const frame_s& frame) {
  if (!ParseMetadata(packet->metadata(), frame)) return false;
  packet->energy = frame.level;
  packet->has_level = frame.has_level;
  return true;
}

bool ParseOrvaneEos(AudioPacket* packet, const frame_s& frame) {
  packet->payload.Clear();
  packet->extra_data.Clear();
  ConvertOrvaneAudioInfo(packet, frame);
  packet->type = AudioPacketType::kEndOfStream;
  return true;
}

// The FEC packet has the transport time of its group's last packet; the others' follow from their sample counts.
uint32_t TransportTime(uint32_t sample_timestamp, const AudioPacketMetadata& last, uint32_t last_transport_time) {
  const uint32_t last_timestamp = last.sample_timestamp;
  // A rate of zero, left by a header that ParseMetadata refused, must not reach the divisions
  // below.
  if (last.sample_rate == 0 || (last_transport_time == 0 && last_timestamp == 0)) return last_timestamp;
  const uint32_t rate = last.sample_rate;
  // With the last packet at sample 3840 and time 1060, sample 1920 at 48000 Hz lies 40 ms earlier,
  // at 1020. The subtraction is turned round for older packets to keep the unsigned difference
  // small.
  return IsNewer(sample_timestamp, last_timestamp)
             ? last_transport_time + (sample_timestamp - last_timestamp) * 1000 / rate
             : last_transport_time - (last_timestamp - sample_timestamp) * 1000 / rate;
}

template <typename T>
void PushBounded(std::deque<T>& queue, T item) {
  if (queue.size() == kMaxGroups) queue.pop_front();
  queue.push_back(std::move(item));
}

}  // namespace

bool OrvaneParser::ParsePacket(AudioPacket* packet) {
  frame_s frame;
  if (!DecodeHeader(*packet, &frame)) return false;
  // Tested before audio because the packetizer builds end-of-stream packets on the audio header.
  if (fmt_is_eos(frame)) return ParseOrvaneEos(packet, frame);
  if (fmt_is_merge(frame)) return ParseOrvaneMerge(packet, frame);
  if (fmt_is_audio(frame)) return ParseAudioHeader(packet, frame);
  if (!fmt_is_fec(frame)) return true;
  packet->type = AudioPacketType::kFec;
  return ParseOrvaneFec(frame, packet->timestamp);
}

bool OrvaneParser::ParseAudioHeader(AudioPacket* packet, const frame_s& frame) {
  if (!ConvertOrvaneAudioInfo(packet, frame)) return false;
  last_frame_ms_ = packet->frame_length_ms;
  // A late packet must not move the newest sequence number back or decide whether the FEC state
  // has expired.
  if (!last_sequence_ || IsNewer(packet->sequence_number, *last_sequence_)) {
    last_sequence_ = packet->sequence_number;
    // With 20 ms frames the state lives for 25 packets: base 100 gives 125, and packet 126 clears
    // it, which makes GetFecRatio return 0.
    const uint16_t expiry = last_fec_.base_sequence + kFecLifetimeMs / last_frame_ms_;
    if (IsNewer(packet->sequence_number, expiry)) last_fec_ = {};
  }
  return true;
}

bool OrvaneParser::ParseOrvaneAudio(AudioPacket* packet) {
  frame_s frame;
  // The buffered packet still has its header, so it is decoded again. Having passed ParsePacket it
  // is not newer than last_sequence_, and the FEC state stays as it is. Rebuilt packets are
  // accepted too, since the header is tested and not the packet's type.
  if (!DecodeHeader(*packet, &frame) || !fmt_is_audio(frame) || !ParseAudioHeader(packet, frame)) return false;
  std::span<const uint8_t> payload;
  fmt_payload(&frame, &payload);
  if (packet->codec_format == AudioCodecFormat::kAac) {
    // The upper four bits of the first byte count the bytes to skip after it: 0x20 drops three
    // bytes in all. An empty payload gets a lead of 1 and so fails the check below.
    const size_t lead = payload.empty() ? 1 : (payload[0] >> 4) + 1;
    if (payload.size() < lead) {
      MISTRA_LOG(kError, "Invalid AAC payload length observed");
      return false;
    }
    payload = payload.subspan(lead);
  }
  packet->SetPayload(payload.data(), payload.size());
  return true;
}

// An audio packet with an FEC packet behind it. It leaves as the plain audio packet that the sender protected.
bool OrvaneParser::ParseOrvaneMerge(AudioPacket* packet, frame_s& frame) {
  constexpr size_t kShortestTail = 4;
  if (!ParseAudioHeader(packet, frame)) return false;
  std::span<const uint8_t> audio;
  // Called to move frame.rest behind the audio; the span itself is not needed.
  fmt_payload(&frame, &audio);
  if (frame.rest.size() < kShortestTail) return true;
  fmt_dec_end(&frame);

  const mistra::CopyOnWriteBuffer whole = packet->payload;  // Keeps `frame` valid.
  packet->payload.SetSize(whole.size() - frame.rest.size());
  // Parity is computed over whole audio packets with their headers, so the type byte must match
  // what was protected or the rebuilt rows come out wrong.
  fmt_set_packettype(kTypeAudio, packet->payload.MutableData());
  frame_s fec;
  return fmt_decode(frame.rest, &fec) == kFormatOk && ParseOrvaneFec(fec, packet->timestamp);
}

bool OrvaneParser::ParseOrvaneFec(frame_s& frame, uint32_t transport_timestamp) {
  std::span<const uint8_t> block;
  if (fmt_payload(&frame, &block) != kFormatOk) return false;
  const std::optional<FecRow> row = DecodeFecHeader(block, transport_timestamp);
  // AddParity gets a copy, which leaves the header here intact. It becomes the current FEC state
  // only once the row is accepted.
  if (!row || !AddParity(*row)) {
    MISTRA_LOG(kError, "Decode FEC Header error observed");
    return false;
  }
  last_fec_ = row->header;
  return true;
}

bool OrvaneParser::AddParity(FecRow row) {
  const uint16_t base = row.header.base_sequence;
  for (FecGroup& group : groups_) {
    if (group.header().base_sequence == base) return group.AddParity(std::move(row));
  }
  // Parity that arrives after its group was decoded is no error, but it must not open the group a
  // second time.
  if (std::ranges::count(decoded_, base) > 0) return true;

  PushBounded(groups_, FecGroup(row.header));
  FecGroup& group = groups_.back();
  // Audio usually comes before its parity, when no group was open to take it, so it is fetched
  // from the buffer now. The 16-bit counter wraps with the sequence: base 65534 is followed by
  // 65535, 0 and 1.
  for (uint16_t sequence = base; group.IsGroupMember(sequence); ++sequence) {
    if (const AudioPacket* packet = packet_buffer_->FindPacket(sequence)) group.AddAudio(sequence, PayloadOf(*packet));
  }
  return group.AddParity(std::move(row));
}

int OrvaneParser::GetFecRatio() const {
  // Two parity rows for four data rows give 50; fractions are cut off.
  return last_fec_.data_count == 0 ? 0 : last_fec_.parity_count * 100 / last_fec_.data_count;
}

// Returns whether any group was open, not whether something was rebuilt; HasRecoveredPackets tells
// that.
bool OrvaneParser::TryRecoverPackets(const AudioPacket& packet) {
  if (packet.type != AudioPacketType::kFec) {
    // The packet may have been the last one missing, which leaves its group nothing to rebuild.
    // This finds it only if the packet is already buffered.
    std::erase_if(groups_, [&](const FecGroup& group) {
      return group.IsGroupMember(packet.sequence_number) && IsComplete(group);
    });
    for (FecGroup& group : groups_) group.AddAudio(packet.sequence_number, PayloadOf(packet));
  }
  if (groups_.empty()) return false;
  DropPlayedGroups();
  for (FecGroup& group : groups_) {
    if (group.CheckFecDec()) Recover(group);
  }
  // Erased after the loop, because removing an element inside it would invalidate the loop's
  // iterator.
  std::erase_if(groups_, [](const FecGroup& group) { return group.CheckFecDec(); });
  return true;
}

bool OrvaneParser::IsComplete(const FecGroup& group) const {
  for (uint16_t sequence = group.header().base_sequence; group.IsGroupMember(sequence); ++sequence) {
    if (!packet_buffer_->FindPacket(sequence)) return false;
  }
  return true;
}

void OrvaneParser::DropPlayedGroups() {
  const std::optional<uint16_t> playing = packet_buffer_->NextSequenceToPlay();
  if (!playing) return;
  // Before the first audio header the frame length is 0 and must not be divided by, so the block
  // length stands in. With 20 ms frames the window is 26: a group ending at 103 is dropped once
  // playback is past 129.
  const int window =
      last_frame_ms_ == 0 ? kFecLifetimeMs / mistra::audio::kBlockMs : kFecLifetimeMs / last_frame_ms_ + 1;
  const auto is_long_past = [&](int sequence) { return IsNewer(*playing, static_cast<uint16_t>(sequence + window)); };
  std::erase_if(groups_, [&](const FecGroup& group) {
    return is_long_past(group.header().base_sequence + group.header().data_count - 1);
  });
  std::erase_if(decoded_, is_long_past);
}

void OrvaneParser::Recover(FecGroup& group) {
  if (!group.DoFecDec()) return;
  const FECHeader& header = group.header();
  // Noted before the rows are read, so further parity does not reopen the group even if they turn
  // out to be unreadable.
  PushBounded(decoded_, header.base_sequence);

  frame_s frame;
  // The last row comes first because the FEC packet's transport time belongs to it, and the times
  // of the other rows are measured from it.
  if (fmt_decode(group.RebuiltRow(header.data_count - 1), &frame) != kFormatOk) {
    MISTRA_LOG(kWarning, "decode fec failed fec info:{},{}) seq:{} ts:{}", header.data_count, header.parity_count,
               header.base_sequence, header.timestamp);
    return;
  }
  AudioPacketMetadata last;
  ParseMetadata(last, frame);

  for (int index = 0; index < header.data_count; ++index) {
    if (packet_buffer_->FindPacket(header.base_sequence + index)) continue;
    const std::span<const uint8_t> row = group.RebuiltRow(index);
    auto packet = std::make_unique<AudioPacket>();
    if (fmt_decode(row, &frame) == kFormatOk) ConvertOrvaneAudioInfo(packet.get(), frame);
    // Keeps TryRecoverPackets from feeding a rebuilt packet into the groups as received audio.
    packet->type = AudioPacketType::kFec;
    packet->payload.SetData(row.data(), row.size());
    packet->timestamp = TransportTime(packet->sample_timestamp, last, header.timestamp);
    recovered_.push_back(std::move(packet));
  }
}

}  // namespace wavo::audio
