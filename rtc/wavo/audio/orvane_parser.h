#pragma once

#include <deque>
#include <optional>

#include "rtc/wavo/audio/audio_types.h"
#include "rtc/wavo/audio/fec_group.h"
#include "rtc/wavo/audio/orvane_format.h"

namespace wavo::audio {

// What the parser needs to know of its jitter buffer's packets.
class PacketBufferView {
 public:
  // Of the next packet to be played; nothing while the buffer is empty.
  virtual std::optional<uint16_t> NextSequenceToPlay() const = 0;
  // Null when it is not buffered.
  virtual const AudioPacket* FindPacket(uint16_t sequence) const = 0;

 protected:
  ~PacketBufferView() = default;
};

// Reads the ORVANE headers of one stream's received packets and rebuilds lost packets from FEC. Not locked.
class OrvaneParser {
 public:
  explicit OrvaneParser(const PacketBufferView* packet_buffer) : packet_buffer_(packet_buffer) {}

  // Before a packet is buffered: fills in its type and metadata and returns whether to keep it. Audio keeps its header.
  bool ParsePacket(AudioPacket* packet);

  // After an audio packet was buffered, and for every FEC packet.
  bool TryRecoverPackets(const AudioPacket& packet);
  bool HasRecoveredPackets() const { return !recovered_.empty(); }
  // They are parsed, carry their header, and have the type kFec.
  std::vector<std::unique_ptr<AudioPacket>> TakeRecoveredPackets() { return std::exchange(recovered_, {}); }
  // In percent; 0 once FEC packets have stayed away for half a second.
  int GetFecRatio() const;

  // When a packet leaves the buffer for the decoder: narrows its payload to the codec's frame.
  bool ParseOrvaneAudio(AudioPacket* packet);

 private:
  bool ParseOrvaneMerge(AudioPacket* packet, vykmistra::frame_s& frame);
  bool ParseOrvaneFec(vykmistra::frame_s& frame, uint32_t transport_timestamp);
  bool ParseAudioHeader(AudioPacket* packet, const vykmistra::frame_s& frame);
  bool AddParity(vykmistra::FecRow row);
  bool IsComplete(const FecGroup& group) const;
  void DropPlayedGroups();
  void Recover(FecGroup& group);

  const PacketBufferView* const packet_buffer_;
  std::vector<std::unique_ptr<AudioPacket>> recovered_;
  std::deque<FecGroup> groups_;   // Oldest first.
  std::deque<uint16_t> decoded_;  // Base sequences of groups that need no more rows.
  vykmistra::FECHeader last_fec_;
  std::optional<uint16_t> last_sequence_;
  int last_frame_ms_ = 0;
};

}  // namespace wavo::audio
