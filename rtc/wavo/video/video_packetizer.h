#pragma once

#include <memory>

#include "rtc/wavo/fec/rs_fec.h"
#include "rtc/wavo/records/media_settings.h"
#include "rtc/wavo/records/self_settings.h"
#include "rtc/wavo/udt/udt_packetizer.h"
#include "rtc/wavo/video/wire_codes.h"

namespace wavo {

// Cuts frames into slices, and each slice into packets of one size followed by their parity. One thread at a time.
class VideoPacketizer {
 public:
  class Client {
   public:
    virtual ~Client() = default;
    virtual void OnPacket(UdtPacketizer packet, udt::PacketPriority priority) = 0;
    virtual uint32_t NextRawSequence(StreamType type) = 0;
    virtual uint32_t NextFecSequence(StreamType type) = 0;
    virtual uint32_t NextMixedSequence(StreamType type) = 0;
  };

  VideoPacketizer(StreamType stream_type, Client* client) : stream_type_(stream_type), client_(client) {}

  void SetInfo(const SelfSettings* self, const CryptoState* crypto);
  // Percent, at most 100.
  void SetFecRatio(uint32_t key_frame_ratio, uint32_t other_ratio);
  void SetCustomEncryption(bool on) { custom_encryption_ = on; }
  void SetChorusParam(const ChorusParam& param) { chorus_ = param.enabled; }

  // An empty frame is dropped.
  void PacketizeFrame(std::unique_ptr<VideoFrame> frame);

 private:
  struct Slice;

  size_t CalcRawPacketCount(bool sliced, bool key_frame, size_t size) const;
  size_t CalcFecPacketCount(bool key_frame, size_t raw_count) const;
  void PacketizeSlice(const Slice& slice, ByteSpan data);
  UdtPacketizer StartPacket(const Slice& slice, size_t index, size_t payload_size);
  void WriteParity(const Slice& slice, std::vector<UdtPacketizer>& packets);

  const StreamType stream_type_;
  Client* const client_;
  SelfSettings self_;
  int tag_length_ = 0;
  uint32_t key_frame_ratio_ = 0;
  uint32_t other_ratio_ = 0;
  bool custom_encryption_ = false;
  bool chorus_ = false;
  uint32_t extension_length_ = 0;  // Of the current frame.
  RsFec fec_{true};
};

}  // namespace wavo
