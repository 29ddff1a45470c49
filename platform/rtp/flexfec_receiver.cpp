/*
 * Rebuilds lost media packets by XOR. Media packets are kept in media_ by unwrapped number, and a
 * repair packet is parsed into the numbers it covers and the XOR of their contents. TryRecover can
 * act when exactly one covered packet is absent; with more absent, the repair waits in repairs_
 * and is tried again as media arrives. A rebuilt packet joins media_ before it goes to the
 * callback, so it can help another repair.
 */
#include "platform/rtp/flexfec_receiver.h"

#include <algorithm>

#include "platform/rtp/byte_order.h"

namespace platform::rtp {
namespace {

constexpr size_t kMediaKept = 1024;
constexpr size_t kRepairsKept = 128;
constexpr size_t kFirstMaskOffset = 18;
constexpr size_t kMaxPacketSize = 1500;

}  // namespace

FlexfecReceiver::FlexfecReceiver(uint32_t fec_ssrc, uint32_t protected_ssrc, Recovered on_recovered)
    : fec_ssrc_(fec_ssrc), protected_ssrc_(protected_ssrc), on_recovered_(std::move(on_recovered)) {}

void FlexfecReceiver::OnMediaPacket(const RtpPacket& packet) {
  if (packet.ssrc() != protected_ssrc_) return;
  const int64_t number = media_unwrapper_.Unwrap(packet.sequence_number());
  // A number already held, received or rebuilt, changes nothing for the waiting repairs.
  if (!media_.emplace(number, std::vector<uint8_t>(packet.bytes().begin(), packet.bytes().end())).second) return;
  Prune();
  // A repair packet that waited for this one may now give back its last missing packet.
  for (size_t i = 0; i < repairs_.size();) {
    if (TryRecover(repairs_[i])) {
      repairs_.erase(repairs_.begin() + static_cast<ptrdiff_t>(i));
      // Starts over, since the packet just rebuilt may be the one that an earlier repair in the
      // list still lacks.
      i = 0;
    } else {
      ++i;
    }
  }
}

void FlexfecReceiver::OnFecPacket(const RtpPacket& packet) {
  // Until a media packet has arrived there is no number near which the repair's base could be
  // unwrapped, so the repair is dropped.
  if (packet.ssrc() != fec_ssrc_ || !media_unwrapper_.last()) return;
  std::optional<Repair> repair = ParseRepair(packet, media_unwrapper_);
  if (!repair) return;
  // Waiting repairs are not retried here; a packet rebuilt now helps them when the next new media
  // packet arrives.
  if (!TryRecover(*repair)) {
    repairs_.push_back(std::move(*repair));
    if (repairs_.size() > kRepairsKept) repairs_.erase(repairs_.begin());
  }
}

std::optional<FlexfecReceiver::Repair> FlexfecReceiver::ParseRepair(const RtpPacket& packet,
                                                                    SequenceUnwrapper& unwrapper) {
  const std::span<const uint8_t> fec = packet.payload();
  if (fec.size() < 20 || (fec[0] & 0xC0) != 0 || fec[8] != 1) return std::nullopt;  // Flexible mask, one SSRC.
  Repair repair;
  repair.first_byte_xor = fec[0] & 0x3F;
  repair.second_byte_xor = fec[1];
  repair.length_xor = Read16(&fec[2]);
  repair.timestamp_xor = Read32(&fec[4]);
  // Unwrapped near the newest media packet, without moving its unwrapper.
  SequenceUnwrapper near = unwrapper;
  const int64_t base = near.Unwrap(Read16(&fec[16]));

  size_t header = 20;
  const uint16_t first = Read16(&fec[kFirstMaskOffset]);
  // The mask comes in parts of 15, 31 and 64 bits, for offsets 0 to 14, 15 to 45 and 46 to 109
  // from the base. A set top bit in the first or second part ends the mask there: 0xC001 covers
  // base and base + 14 and has no further part.
  for (int i = 0; i < 15; ++i) {
    if (first >> (14 - i) & 1) repair.protected_numbers.push_back(base + i);
  }
  if (!(first & 0x8000)) {
    if (fec.size() < 24) return std::nullopt;
    const uint32_t second = Read32(&fec[20]);
    for (int i = 0; i < 31; ++i) {
      if (second >> (30 - i) & 1) repair.protected_numbers.push_back(base + 15 + i);
    }
    header = 24;
    if (!(second & 0x80000000u)) {
      if (fec.size() < 32) return std::nullopt;
      const uint64_t third = uint64_t{Read32(&fec[24])} << 32 | Read32(&fec[28]);
      for (int i = 0; i < 64; ++i) {
        if (third >> (63 - i) & 1) repair.protected_numbers.push_back(base + 46 + i);
      }
      header = 32;
    }
  }
  if (repair.protected_numbers.empty()) return std::nullopt;
  repair.payload_xor.assign(fec.begin() + static_cast<ptrdiff_t>(header), fec.end());
  return repair;
}

// True means that the repair is finished with, whether it rebuilt a packet, was not needed or
// proved unusable. False asks the caller to keep it.
bool FlexfecReceiver::TryRecover(const Repair& repair) {
  std::optional<int64_t> missing;
  for (const int64_t number : repair.protected_numbers) {
    if (media_.contains(number)) continue;
    if (missing) return false;  // Two or more missing: not yet.
    missing = number;
  }
  if (!missing) return true;  // Nothing left to do for it.

  // The repair holds the XOR of all covered packets, so removing those at hand leaves the absent
  // one: with A ^ B ^ C, taking out A and C gives B.
  uint8_t first = repair.first_byte_xor, second = repair.second_byte_xor;
  uint16_t length = repair.length_xor;
  uint32_t timestamp = repair.timestamp_xor;
  std::vector<uint8_t> payload = repair.payload_xor;
  for (const int64_t number : repair.protected_numbers) {
    if (number == *missing) continue;
    const std::vector<uint8_t>& media = media_.at(number);
    // The top two bits are the RTP version, which is left out here and put back as 0x80 below.
    first ^= media[0] & 0x3F;
    second ^= media[1];
    length ^= static_cast<uint16_t>(media.size() - RtpPacket::kFixedHeaderSize);
    timestamp ^= Read32(&media[4]);
    const size_t covered = media.size() - RtpPacket::kFixedHeaderSize;
    // Packets of unequal length count as padded with zeros; the recovered length later cuts the
    // padding off.
    if (payload.size() < covered) payload.resize(covered, 0);
    for (size_t i = 0; i < covered; ++i) payload[i] ^= media[RtpPacket::kFixedHeaderSize + i];
  }
  if (length > payload.size() || length + RtpPacket::kFixedHeaderSize > kMaxPacketSize) return true;  // Corrupt.

  // The sequence number is the low 16 bits of the gap's number and the SSRC is the configured one,
  // as the repair carries neither for the lost packet.
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(0x80 | first), second, static_cast<uint8_t>(*missing >> 8),
                                static_cast<uint8_t>(*missing)};
  for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<uint8_t>(timestamp >> shift));
  for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<uint8_t>(protected_ssrc_ >> shift));
  bytes.insert(bytes.end(), payload.begin(), payload.begin() + length);
  std::optional<RtpPacket> packet = RtpPacket::Parse(bytes);
  if (!packet) return true;
  // Must be set before the callback: FeedSecondarySinks skips rebuilt packets, which keeps
  // OnMediaPacket from being entered again while it loops over repairs_.
  packet->recovered = true;
  packet->arrival_time = task::Now();
  media_.emplace(*missing, std::move(bytes));
  ++recovered_;
  on_recovered_(std::move(*packet));
  return true;
}

// Packets below the oldest one kept would look missing, so repairs that cover them go too: with
// 200 the oldest, a repair for 198 to 202 is dropped.
void FlexfecReceiver::Prune() {
  while (media_.size() > kMediaKept) media_.erase(media_.begin());
  if (media_.empty()) return;
  const int64_t oldest = media_.begin()->first;
  std::erase_if(repairs_, [&](const Repair& repair) {
    return std::ranges::any_of(repair.protected_numbers, [&](int64_t n) { return n < oldest; });
  });
}

}  // namespace platform::rtp
