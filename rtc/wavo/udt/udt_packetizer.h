#pragma once

#include "rtc/wavo/udt/udt_packet.h"

namespace wavo {

// Writes one media packet; all numbers are big-endian:
//
//   0x07, length (2), mixed sequence (4), command (2), tiny id (8), room index (4), location id (4), sequence (4),
//   extension length (2), extension TLVs, time stamp (4), stream type, frame type, payload, 0x08
//
// A video payload opens with the slice head and its items, and in a slice's first packet with the frame head too. The
// caller computes the extension length from exactly the TLVs that it writes. A copy shares the bytes.
class UdtPacketizer {
 public:
  static constexpr size_t kExtensionLengthOffset = 29;
  static constexpr size_t kExtensionOffset = 31;
  static constexpr size_t kFrameHeadSize = 16;
  // The slice head counts its items from here.
  static constexpr uint8_t kItemCountBase = 10;
  enum HeadItem : uint8_t { kSliceItem = 1, kFecMatrixItem = 4 };
  enum FrameHeadItem : uint8_t { kPaddingItem = 3, kFirstSequenceItem = 16 };

  // `extra_capacity` leaves room for the cipher's tag.
  UdtPacketizer(size_t payload_size, int extra_capacity, uint32_t extension_length, bool is_audio);

  UdtPacketizer& Start();
  UdtPacketizer& SetUdtHeader(uint64_t tiny_id, uint32_t room_index, uint32_t location_id, int command,
                              uint32_t mixed_sequence, uint32_t sequence);
  UdtPacketizer& SetUdtHeaderTlvNtpTimestamp(uint64_t ntp_ms);
  UdtPacketizer& SetUdtHeaderTlvSvcInfo(bool has_svc, uint8_t layer);
  UdtPacketizer& SetUdtHeaderTlvCustomEncryption(bool on);
  UdtPacketizer& SetUdtHeaderTlvAudioExtendData(const CopyOnWriteBuffer& data, udt::Udtv3ExtHeadTlvType type);
  UdtPacketizer& SetControlHeader(uint32_t timestamp, StreamType stream_type, int frame_type);
  UdtPacketizer& SetRtpHeader(uint8_t index, uint8_t raw_count, uint8_t fec_count, uint8_t item_count,
                              uint8_t frame_index, uint8_t gop_index);
  UdtPacketizer& SetRtpExtHeader(uint8_t slice_index, uint8_t slice_count);
  UdtPacketizer& SetFrameHeader(uint8_t ref_frame_index, uint8_t rotation, uint8_t profile, uint32_t first_sequence,
                                uint32_t padding_size);
  UdtPacketizer& SetPayload(const uint8_t* bytes, size_t length);
  UdtPacketizer& End();

  const CopyOnWriteBuffer& data() const { return buffer_; }
  uint32_t sequence() const { return sequence_; }
  uint32_t mixed_sequence() const { return mixed_sequence_; }
  // Raw or FEC, as it was written.
  udt::UdtPacketType type() const { return is_fec_ ? udt::UdtPacketType::kFec : udt::UdtPacketType::kRaw; }
  // What parity covers in a video packet.
  uint8_t* MutableFecRegion();

  static uint32_t GetUdtV3ExtHeadLength(bool custom_encryption, bool svc, size_t extra_data_size = 0,
                                        size_t custom_data_size = 0, size_t side_data_size = 0);
  static uint32_t GetDataOffset(bool is_audio, bool has_slice_item, bool has_frame_head, uint32_t extension_length);
  static uint32_t GetVideoPacketPayloadSize(bool has_slice_item, bool has_frame_head, uint32_t packet_size,
                                            uint32_t extension_length);
  static uint32_t GetVideoFecPayloadOffset(bool has_slice_item, uint32_t extension_length);
  static uint32_t GetCommonHeadOffset(bool is_audio, uint32_t extension_length);
  static void UpdateLength(CopyOnWriteBuffer* packet);
  static void MarkArqFlag(UdtPacketizer* packet);

 private:
  uint8_t* At(size_t offset) { return buffer_.MutableData() + offset; }
  uint32_t DataOffset() const;
  UdtPacketizer& AddTlv(udt::Udtv3ExtHeadTlvType type, ByteSpan value);

  size_t payload_size_;
  CopyOnWriteBuffer buffer_;
  uint32_t extension_length_;
  uint32_t extension_written_ = 0;
  uint32_t mixed_sequence_ = 0;
  uint32_t sequence_ = 0;
  bool is_audio_;
  bool has_frame_head_ = false;
  bool has_slice_item_ = false;
  bool is_fec_ = false;
};

}  // namespace wavo
