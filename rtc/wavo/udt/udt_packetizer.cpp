/*
 * Packets are built in place in one zeroed buffer, by setters that compute where their field
 * belongs from the extension length and from which optional heads are present. The constructor
 * reserves the largest layout, the setters fill it, and End places the end marker, cuts the buffer
 * to its real size and rewrites the length. SetRtpExtHeader and SetFrameHeader record flags that
 * move whatever follows, so for video they must run in that order and before SetPayload. The
 * static size functions share the same arithmetic, which lets a caller plan payloads beforehand.
 */
#include "rtc/wavo/udt/udt_packetizer.h"

#include <algorithm>

#include "rtc/wavo/protocol/packet.h"

namespace wavo {
namespace {

using Tlv = udt::Udtv3ExtHeadTlvType;

constexpr size_t kLengthOffset = 1;
constexpr size_t kCommandOffset = 7;
constexpr size_t kTlvHeadSize = 4;
constexpr size_t kControlHeadSize = 6;
constexpr size_t kSliceHeadSize = 6;
constexpr uint8_t kHeadItemSize = 4;
constexpr size_t kEndMarkerSize = 1;

// Writes each field big-endian, in the width of its type.
template <class... Fields>
uint8_t* Put(uint8_t* out, Fields... fields) {
  // The argument's type decides how many bytes are written, hence the casts at the calls: a
  // uint16_t of 0x1234 becomes 12 34, while an int would take four bytes.
  const auto put = [&out](auto field) {
    for (size_t i = sizeof(field); i-- > 0;) *out++ = static_cast<uint64_t>(field) >> (8 * i);
  };
  (put(fields), ...);
  return out;
}

}  // namespace

UdtPacketizer::UdtPacketizer(size_t payload_size, int extra_capacity, uint32_t extension_length, bool is_audio)
    : payload_size_(payload_size), extension_length_(extension_length), is_audio_(is_audio) {
  // Whether a slice item or frame head will follow is not known yet, so room for both is taken;
  // for audio these flags have no effect.
  const size_t largest = GetDataOffset(is_audio, true, true, extension_length) + payload_size + kEndMarkerSize;
  buffer_ = CopyOnWriteBuffer(largest, largest + extra_capacity);
  std::fill_n(At(0), largest, 0);
}

UdtPacketizer& UdtPacketizer::Start() {
  Put(At(0), kUdtV3Start);
  return *this;
}

UdtPacketizer& UdtPacketizer::SetUdtHeader(uint64_t tiny_id, uint32_t room_index, uint32_t location_id, int command,
                                           uint32_t mixed_sequence, uint32_t sequence) {
  mixed_sequence_ = mixed_sequence;
  sequence_ = sequence;
  // For video, SetRtpHeader decides this again from the slice index.
  is_fec_ = command == udt::kCommandFec;
  // The length is provisional, as the buffer still has its largest size; End corrects it.
  Put(At(kLengthOffset), static_cast<uint16_t>(buffer_.size()), mixed_sequence, static_cast<uint16_t>(command), tiny_id,
      room_index, location_id, sequence, static_cast<uint16_t>(extension_length_));
  return *this;
}

// TLVs follow one another in the order of the calls, each as type, value length and value. The
// total in the header was fixed by the constructor and is not adjusted here.
UdtPacketizer& UdtPacketizer::AddTlv(Tlv type, ByteSpan value) {
  uint8_t* out = Put(At(kExtensionOffset + extension_written_), type, static_cast<uint16_t>(value.size()));
  std::ranges::copy(value, out);
  extension_written_ += kTlvHeadSize + value.size();
  return *this;
}

UdtPacketizer& UdtPacketizer::SetUdtHeaderTlvNtpTimestamp(uint64_t ntp_ms) {
  uint8_t value[sizeof(uint16_t)];
  // Only the low 16 bits travel, so the value wraps every 65536 ms.
  Put(value, static_cast<uint16_t>(ntp_ms));
  return AddTlv(Tlv::kNtpTimestamp, value);
}

UdtPacketizer& UdtPacketizer::SetUdtHeaderTlvSvcInfo(bool has_svc, uint8_t layer) {
  return has_svc ? AddTlv(Tlv::kSvcInfo, {&layer, 1}) : *this;
}

UdtPacketizer& UdtPacketizer::SetUdtHeaderTlvCustomEncryption(bool on) {
  // The TLV has no value; its presence is the signal.
  return on ? AddTlv(Tlv::kCustomEncryption, {}) : *this;
}

UdtPacketizer& UdtPacketizer::SetUdtHeaderTlvAudioExtendData(const CopyOnWriteBuffer& data, Tlv type) {
  return data.empty() ? *this : AddTlv(type, data);
}

UdtPacketizer& UdtPacketizer::SetControlHeader(uint32_t timestamp, StreamType stream_type, int frame_type) {
  // The position comes from the declared extension length, not from the TLVs written so far, and
  // so does not depend on whether they are already in place.
  Put(At(kExtensionOffset + extension_length_), timestamp, static_cast<uint8_t>(stream_type),
      static_cast<uint8_t>(frame_type));
  return *this;
}

UdtPacketizer& UdtPacketizer::SetRtpHeader(uint8_t index, uint8_t raw_count, uint8_t fec_count, uint8_t item_count,
                                           uint8_t frame_index, uint8_t gop_index) {
  // Raw packets are numbered first: with a raw_count of 10, indexes 0 to 9 are raw and 10 onwards
  // are FEC.
  is_fec_ = index >= raw_count;
  Put(At(GetCommonHeadOffset(false, extension_length_) - kSliceHeadSize), index, raw_count, fec_count, item_count,
      frame_index, gop_index);
  return *this;
}

UdtPacketizer& UdtPacketizer::SetRtpExtHeader(uint8_t slice_index, uint8_t slice_count) {
  constexpr uint8_t kCauchyMatrix = 1;
  // A single slice needs no slice item. Leaving it out moves the frame head and payload forward by
  // 4 bytes.
  has_slice_item_ = slice_count > 1;
  uint8_t* out = At(GetCommonHeadOffset(false, extension_length_));
  if (has_slice_item_) out = Put(out, kHeadItemSize, kSliceItem, slice_count, slice_index);
  // Each item is its size, its type and two bytes of value, 4 in all.
  Put(out, kHeadItemSize, kFecMatrixItem, kCauchyMatrix, uint8_t{0});
  return *this;
}

UdtPacketizer& UdtPacketizer::SetFrameHeader(uint8_t ref_frame_index, uint8_t rotation, uint8_t profile,
                                             uint32_t first_sequence, uint32_t padding_size) {
  constexpr uint8_t kItemBytes = 12;
  constexpr uint8_t kValueSize = sizeof(uint32_t);
  has_frame_head_ = true;
  // Three single bytes, the item length and two items of 1 + 1 + 4 bytes make 16, which is
  // kFrameHeadSize; kItemBytes counts just the two items. The head opens the FEC region, so parity
  // covers it along with the payload.
  Put(MutableFecRegion(), ref_frame_index, rotation, profile, kItemBytes, kPaddingItem, kValueSize, padding_size,
      kFirstSequenceItem, kValueSize, first_sequence);
  return *this;
}

UdtPacketizer& UdtPacketizer::SetPayload(const uint8_t* bytes, size_t length) {
  // Excess input is cut off, and a shorter one leaves zeros up to payload_size_.
  std::copy_n(bytes, std::min(length, payload_size_), At(DataOffset()));
  return *this;
}

UdtPacketizer& UdtPacketizer::End() {
  const size_t end = DataOffset() + payload_size_;
  Put(At(end), kUdtV3End);
  // A video packet with neither slice item nor frame head sheds 4 + 16 bytes here: with an
  // extension of 6 and a payload of 1000, it goes from 1074 to 1054.
  buffer_.SetSize(end + kEndMarkerSize);
  UpdateLength(&buffer_);
  return *this;
}

uint8_t* UdtPacketizer::MutableFecRegion() { return At(GetVideoFecPayloadOffset(has_slice_item_, extension_length_)); }

uint32_t UdtPacketizer::DataOffset() const {
  return GetDataOffset(is_audio_, has_slice_item_, has_frame_head_, extension_length_);
}

uint32_t UdtPacketizer::GetUdtV3ExtHeadLength(bool custom_encryption, bool svc, size_t extra_data_size,
                                              size_t custom_data_size, size_t side_data_size) {
  // The time stamp TLV is always counted, 6 bytes. Encryption adds 4 and the layer 5, so both
  // together give 15.
  uint32_t length = kTlvHeadSize + sizeof(uint16_t);
  if (custom_encryption) length += kTlvHeadSize;
  if (svc) length += kTlvHeadSize + sizeof(uint8_t);
  for (const size_t size : {extra_data_size, custom_data_size, side_data_size}) {
    // Empty data adds nothing, matching SetUdtHeaderTlvAudioExtendData, which writes no TLV for
    // it.
    if (size > 0) length += kTlvHeadSize + size;
  }
  return length;
}

uint32_t UdtPacketizer::GetDataOffset(bool is_audio, bool has_slice_item, bool has_frame_head,
                                      uint32_t extension_length) {
  if (is_audio) return GetCommonHeadOffset(true, extension_length);
  return GetVideoFecPayloadOffset(has_slice_item, extension_length) + (has_frame_head ? kFrameHeadSize : 0);
}

uint32_t UdtPacketizer::GetVideoPacketPayloadSize(bool has_slice_item, bool has_frame_head, uint32_t packet_size,
                                                  uint32_t extension_length) {
  // With 1200 bytes, an extension of 6 and no optional heads, 1200 - 53 - 1 leaves 1146. The
  // arithmetic is unsigned, so packet_size must at least cover the heads and the end marker.
  return packet_size - GetDataOffset(false, has_slice_item, has_frame_head, extension_length) - kEndMarkerSize;
}

uint32_t UdtPacketizer::GetVideoFecPayloadOffset(bool has_slice_item, uint32_t extension_length) {
  // The matrix item is always there, and a slice item comes before it.
  return GetCommonHeadOffset(false, extension_length) + (has_slice_item ? 2 : 1) * kHeadItemSize;
}

uint32_t UdtPacketizer::GetCommonHeadOffset(bool is_audio, uint32_t extension_length) {
  return kExtensionOffset + extension_length + kControlHeadSize + (is_audio ? 0 : kSliceHeadSize);
}

void UdtPacketizer::UpdateLength(CopyOnWriteBuffer* packet) {
  // The length counts the whole packet, start and end markers included, so it must be rewritten
  // whenever the buffer's size changes.
  Put(packet->MutableData() + kLengthOffset, static_cast<uint16_t>(packet->size()));
}

// Only the two command bytes change. Writing through MutableData leaves other copies of the packet
// as they were, and type() still tells raw from FEC.
void UdtPacketizer::MarkArqFlag(UdtPacketizer* packet) { Put(packet->At(kCommandOffset), udt::kCommandRetransmission); }

}  // namespace wavo
