#pragma once

#include <optional>

#include "rtc/wavo/audio/reed_solomon.h"

namespace wavo::audio {

// Reads a received FEC block, or logs what is wrong with it.
std::optional<vykmistra::FecRow> DecodeFecHeader(std::span<const uint8_t> block, uint32_t transport_timestamp);

// The rows received so far of one FEC group.
class FecGroup {
 public:
  explicit FecGroup(const vykmistra::FECHeader& header) : header_(header) {}

  // Of the last parity row taken.
  const vykmistra::FECHeader& header() const { return header_; }
  bool IsGroupMember(uint16_t sequence) const;

  // False when the row's header contradicts the group's.
  bool AddParity(vykmistra::FecRow row);
  // A whole packet. One that cannot be a row of this group is passed over.
  void AddAudio(uint16_t sequence, std::span<const uint8_t> packet);

  bool CheckFecDec() const { return rows_.size() >= header_.data_count; }
  bool DoFecDec();
  // After DoFecDec: the packet, padded with zeros to the group's length.
  std::span<const uint8_t> RebuiltRow(int index) const;

 private:
  void Store(vykmistra::FecRow row);

  vykmistra::FECHeader header_;
  std::vector<vykmistra::FecRow> rows_;  // By index.
  std::vector<uint8_t> output_;
};

}  // namespace wavo::audio
