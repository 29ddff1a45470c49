#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"

namespace mistra::video {

// Splits a frame into NAL units: Annex B when it begins with a 4-byte start code, else length-prefixed with the
// stored length-field size. Only 4-byte start codes delimit units.
class VideoParser {
 public:
  struct NalUnit {
    enum Type : int32_t { kVps = 0, kSps = 1, kPps = 2, kOther = 3 };

    int32_t type = kOther;
    CopyOnWriteBuffer data;  // With the NAL header, without start code or length field.
  };
  using NalUnits = std::list<std::unique_ptr<NalUnit>>;

  virtual ~VideoParser() = default;

  virtual NalUnits DoParse(const uint8_t* data, size_t size) = 0;

  // The names follow the record field, but the value is the length-field size itself: 1, 2 or 4.
  bool SetAVCCNALULengthSizeMinusOne(uint8_t size);
  static bool IsValidAVCCNALULengthSizeMinusOne(uint8_t size);
  uint8_t length_size() const { return length_size_; }

  static bool IsStartCode(const uint8_t* data, size_t size);
  // The first 4-byte start code at or after `from`.
  static bool FindStartCodePos(const uint8_t* data, size_t size, size_t from, size_t& position);

 protected:
  using TypeOf = int32_t (*)(int32_t nal_unit_type);
  using NalTypeOf = int32_t (*)(uint8_t first_byte);

  NalUnits Split(const uint8_t* data, size_t size, NalTypeOf nal_type, TypeOf type_of);
  static NalUnits SplitAnnexB(const uint8_t* data, size_t size, NalTypeOf nal_type, TypeOf type_of);
  static NalUnits SplitLengthPrefixed(uint8_t length_size, const uint8_t* data, size_t size, NalTypeOf nal_type,
                                      TypeOf type_of);

 private:
  uint8_t length_size_ = 4;
};

class VideoAVCParser : public VideoParser {
 public:
  NalUnits DoParse(const uint8_t* data, size_t size) override;
  NalUnits DoParseAnnexBNALUs(const uint8_t* data, size_t size);
  NalUnits DoParseAVCCNALUs(uint8_t length_size, const uint8_t* data, size_t size);
  // `nal_unit_type` is H.264's own five-bit type.
  std::unique_ptr<NalUnit> DoParseNALU(int32_t nal_unit_type, const uint8_t* data, size_t size);

  static int32_t NalType(uint8_t first_byte) { return first_byte & 0x1F; }
  static int32_t UnitType(int32_t nal_unit_type);
};

class VideoHEVCParser : public VideoParser {
 public:
  NalUnits DoParse(const uint8_t* data, size_t size) override;
  NalUnits DoParseAnnexBNALUs(const uint8_t* data, size_t size);
  NalUnits DoParseAVCCNALUs(uint8_t length_size, const uint8_t* data, size_t size);
  // `nal_unit_type` is HEVC's own six-bit type.
  std::unique_ptr<NalUnit> DoParseNALU(int32_t nal_unit_type, const uint8_t* data, size_t size);

  static int32_t NalType(uint8_t first_byte) { return (first_byte >> 1) & 0x3F; }
  static int32_t UnitType(int32_t nal_unit_type);
};

}  // namespace mistra::video
