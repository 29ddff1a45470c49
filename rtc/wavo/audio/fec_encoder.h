#pragma once

#include <vector>

#include "rtc/wavo/audio/audio_types.h"

namespace wavo::audio {

// Collects outgoing packets, header included, into groups and makes each group's FEC packets.
class FecEncoder {
 public:
  class Client {
   public:
    // Inside EncodePacket. The payload is a bare FEC block, still to be packetized.
    virtual void OnFecPacketGenerated(std::unique_ptr<AudioPacket> packet) = 0;

   protected:
    ~Client() = default;
  };

  explicit FecEncoder(Client* client);

  // Applies from the next group. A count below 1 turns protection off, as it is at first.
  bool SetRatio(int data_count, int parity_count);
  // False when the packet goes unprotected.
  bool EncodePacket(const AudioPacket& packet);

 private:
  struct Ratio {
    int data = 0;
    int parity = 0;
  };

  bool FinishGroup(const AudioPacket& last);

  Client* const client_;
  Ratio ratio_;
  Ratio group_ratio_;
  size_t max_length_ = 0;
  std::vector<uint16_t> sequences_;  // Of the group so far.
  std::vector<uint8_t> data_rows_;
  std::vector<uint8_t> parity_rows_;
};

}  // namespace wavo::audio
