/*
 * Protects outgoing audio packets by Reed-Solomon parity. EncodePacket lays each payload into a
 * fixed-size row until the group is full; FinishGroup then computes the parity rows and hands them
 * to the client as packets before EncodePacket returns. The count of stored sequence numbers is
 * also the count of filled rows, so an empty list marks the start of a group.
 */
#include "rtc/wavo/audio/fec_encoder.h"

#include <algorithm>

#include "rtc/mistra_base/log/log.h"
#include "rtc/wavo/audio/reed_solomon.h"

namespace wavo::audio {

using namespace vykmistra;

FecEncoder::FecEncoder(Client* client)
    : client_(client), data_rows_(kMaxDataRows * kRowStride), parity_rows_(kMaxDataRows * kRowStride) {}

bool FecEncoder::SetRatio(int data_count, int parity_count) {
  // With 5 data packets, 10 parity packets pass and 11 are refused, which leaves the former ratio
  // in force. The wide type keeps the doubling from overflowing.
  if (int64_t{2} * data_count < parity_count) {
    MISTRA_LOG(kError, "Set audio FEC ratio larger than 200% is not allowed");
    return false;
  }
  ratio_ = {std::min(data_count, kMaxDataRows), std::min(parity_count, kMaxParityRows)};
  return true;
}

bool FecEncoder::EncodePacket(const AudioPacket& packet) {
  constexpr size_t kMaxPayload = kRowStride - CRSDataGroupSend::kOverhead;
  if (packet.payload.empty()) return false;
  if (packet.payload.size() > kMaxPayload) {
    MISTRA_LOG(kError, "audio packet size is too big: {} max: {}", packet.payload.size(), kMaxPayload);
    return false;
  }
  if (sequences_.empty()) {
    max_length_ = 0;
    // Fixed for the whole group, so a SetRatio in between cannot change its shape.
    group_ratio_ = ratio_;
    if (ratio_.data < 1 || ratio_.parity < 1) return false;
  }
  const auto row = data_rows_.begin() + sequences_.size() * kRowStride;
  // The rest of the row is zeroed because rows are coded to the longest payload's length and may
  // still hold bytes of earlier groups.
  std::fill(std::ranges::copy(packet.payload, row).out, row + kRowStride, 0);
  sequences_.push_back(packet.sequence_number);
  max_length_ = std::max(max_length_, packet.payload.size());
  return std::ssize(sequences_) < group_ratio_.data || FinishGroup(packet);
}

// A group has at most as many distinct parity rows as data rows; a higher ratio repeats them.
bool FecEncoder::FinishGroup(const AudioPacket& last) {
  // Emptied first, so that a failure below also starts a new group.
  const std::vector<uint16_t> sequences = std::exchange(sequences_, {});
  FECHeader header{.length = static_cast<uint16_t>(max_length_),
                   .data_count = static_cast<uint8_t>(group_ratio_.data),
                   .parity_count = static_cast<uint8_t>(std::min(group_ratio_.data, group_ratio_.parity)),
                   .fec_type = kFecTypeReedSolomon};
  if (CRSEncoder::enRSEncodeProcess(data_rows_.data(), parity_rows_.data(), header.data_count, header.parity_count,
                                    header.length) != kRSOk) {
    MISTRA_LOG(kError, "RSEncode failed");
    return false;
  }
  if (CRSDecoder::CheckRSParameters(header) != kRSOk) {
    MISTRA_LOG(kError, "Validate FEC header failed");
    return false;
  }
  for (int sent = 0; sent < group_ratio_.parity; ++sent) {
    // At 2 data and 4 parity, rows 0, 1, 0, 1 go out under indexes 2, 3, 2, 3.
    const int row = sent % header.data_count;
    header.index = header.data_count + row;
    const auto block = CRSDataGroupSend::vFmtEncodeHeader(header, sequences[row], &parity_rows_[row * kRowStride]);
    auto packet = std::make_unique<AudioPacket>();
    packet->type = AudioPacketType::kFec;
    packet->metadata() = last.metadata();
    packet->timestamp = last.timestamp;
    packet->payload.SetData(block.data(), block.size());
    client_->OnFecPacketGenerated(std::move(packet));
  }
  return true;
}

}  // namespace wavo::audio
