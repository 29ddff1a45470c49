/*
 * Keeps encoded packets sorted by the timestamp of their first sample and drops from the old end
 * whatever exceeds the limits on count or duration. Insert sorts arrivals in, DiscardOlderThan
 * sweeps out late ones, and playback takes the front through Pop. The limits are checked after the
 * insertion, so an old packet that arrives in a full buffer may itself be what goes.
 */
#include "rtc/wavo/playout/packet_buffer.h"

#include <algorithm>

#include "rtc/wavo/udt/serial_number.h"

namespace wavo::playout {
namespace {

constexpr size_t kMaxPackets = 3000;
constexpr int kHorizonSeconds = 5;
constexpr int kShortGapMs = 100;

}  // namespace

int PacketBuffer::Insert(std::unique_ptr<AudioPacket> packet) {
  const uint32_t start = StartOf(*packet);
  const auto before = std::find_if(packets_.rbegin(), packets_.rend(),
                                   [start](const auto& other) { return !mistra::IsNewer(StartOf(*other), start); });
  if (before != packets_.rend() && StartOf(**before) == start) {
    // The original carries extra data that a rebuilt packet lacks.
    if (packet->type == AudioPacketType::kAudio) *before = std::move(packet);
    return 0;
  }
  packets_.insert(before.base(), std::move(packet));

  int discarded = 0;
  for (; packets_.size() > kMaxPackets || DurationMs() > max_duration_ms_; ++discarded) packets_.pop_front();
  return discarded;
}

int PacketBuffer::DiscardOlderThan(uint32_t timestamp) {
  return std::erase_if(packets_, [timestamp](const auto& packet) {
    const int32_t age = timestamp - StartOf(*packet);
    return age > 0 && age < kHorizonSeconds * packet->sample_rate;
  });
}

std::unique_ptr<AudioPacket> PacketBuffer::Pop() {
  // front() on an empty deque is undefined, so the caller must have seen a packet first.
  std::unique_ptr<AudioPacket> packet = std::move(packets_.front());
  packets_.pop_front();
  return packet;
}

int PacketBuffer::DurationMs() const {
  int duration = 0;
  const AudioPacket* previous = nullptr;
  for (const auto& packet : packets_) {
    // At 48000 Hz two 20 ms packets with one lost between them have a gap of 960 samples and count
    // as 20 + 20 + 20 = 60 ms. An overlap adds nothing, a long gap at most 100 ms.
    const int32_t gap = previous ? StartOf(*packet) - previous->sample_timestamp : 0;
    duration += packet->frame_length_ms + std::clamp(gap / (packet->sample_rate / 1000), 0, kShortGapMs);
    previous = packet.get();
  }
  return duration;
}

std::optional<uint16_t> PacketBuffer::NextSequenceToPlay() const {
  if (packets_.empty()) return std::nullopt;
  return packets_.front()->sequence_number;
}

const AudioPacket* PacketBuffer::FindPacket(uint16_t sequence) const {
  const auto found = std::ranges::find(packets_, sequence, &AudioPacket::sequence_number);
  return found == packets_.end() ? nullptr : found->get();
}

}  // namespace wavo::playout
