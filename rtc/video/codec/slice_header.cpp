/*
 * Pulls from an H.264 frame just the fields that tell which pictures it refers to and which one it
 * makes a long-term reference. Parse walks the units: a parameter set updates the field widths
 * kept in the parser, and the first slice is read with them and ends the walk. The fields carry no
 * markers, so they must be read in stream order up to the last one wanted, even where the value is
 * dropped.
 */
#include "rtc/video/codec/slice_header.h"

#include "rtc/video/codec/codec_utils.h"

namespace mistra::video {
namespace {

constexpr uint32_t kHighProfile = 100;
constexpr uint8_t kNalRefIdcMask = 0x60;

enum ListChange : uint32_t { kSubtract, kAdd, kLongTerm, kEndOfList };
// The stream's codes are the enumerators' positions, so even an entry that no branch names holds
// the numbering in place.
enum MarkingOperation : uint32_t {
  kEnd,
  kDropShortTerm,
  kDropLongTerm,
  kShortToLongTerm,
  kLimitSlots,
  kDropAll,
  kCurrentToLongTerm
};

}  // namespace

// Skips the unit's header and its emulation prevention bytes. Past the end it reads ones, which are codes for 0.
class SliceHeaderParser::BitReader {
 public:
  explicit BitReader(ByteSpan unit) : rest_(unit.subspan(1)) {}

  // Turns true once the last byte is loaded, when bits of it may still be unread.
  bool exhausted() const { return rest_.empty(); }

  bool Flag() {
    if (bits_left_ == 0) {
      byte_ = NextByte();
      // After two zero bytes a 3 is only padding: 00 00 03 01 is read as 00 00 01.
      if (zeros_ >= 2 && byte_ == 3) {
        zeros_ = 0;
        byte_ = NextByte();
      }
      zeros_ = byte_ == 0 ? zeros_ + 1 : 0;
      bits_left_ = 8;
    }
    return byte_ >> --bits_left_ & 1;
  }

  uint32_t Bits(int count) {
    uint32_t value = 0;
    while (count-- > 0) value = value << 1 | Flag();
    return value;
  }

  uint32_t Golomb() {
    int length = 0;
    while (length < 31 && !Flag()) ++length;
    // Bits 00101 have two leading zeros, then the stop bit, then 01, which gives 4 - 1 + 1 = 4.
    // The limit of 31 zeros keeps the shift defined.
    return (1u << length) - 1 + Bits(length);
  }

 private:
  uint8_t NextByte() {
    if (rest_.empty()) return 0xff;
    const uint8_t byte = rest_.front();
    rest_ = rest_.subspan(1);
    return byte;
  }

  ByteSpan rest_;
  uint8_t byte_ = 0;
  int bits_left_ = 0;
  int zeros_ = 0;
};

SliceHeader SliceHeaderParser::Parse(ByteSpan frame) {
  for (ByteSpan unit : VykCCodecUtils::annexBNalusFrom(frame)) {
    const VykCNalType type = VykCCodecUtils::h264NalTypeFromValue(unit.front());
    if (type == VykCNalTypeSps) ReadSps(BitReader(unit));
    if (type == VykCNalTypeIdr || type == VykCNalTypeSlice)
      return ReadSlice(BitReader(unit), type == VykCNalTypeIdr, unit.front() & kNalRefIdcMask);
  }
  return {};
}

void SliceHeaderParser::ReadSps(BitReader bits) {
  const uint32_t profile = bits.Bits(8);
  bits.Bits(16);  // Constraints and level.
  bits.Golomb();  // seq_parameter_set_id
  if (profile >= kHighProfile) {
    for (int field = 0; field < 3; ++field) bits.Golomb();  // Chroma format and bit depths.
    bits.Bits(2);                                           // Transform bypass and scaling matrix flags.
  }
  frame_num_bits_ = bits.Golomb() + 4;
  const uint32_t order_count_type = bits.Golomb();
  order_count_bits_ = order_count_type == 0 ? bits.Golomb() + 4 : 0;
}

SliceHeader SliceHeaderParser::ReadSlice(BitReader bits, bool is_idr, bool is_reference) const {
  SliceHeader header;
  header.is_idr = is_idr;
  header.is_reference = is_reference;
  bits.Golomb();  // first_mb_in_slice
  // Slice types 0 and 5 both stand for P.
  const bool is_predicted = bits.Golomb() % 5 == 0;
  bits.Golomb();  // pic_parameter_set_id
  header.frame_num = bits.Bits(frame_num_bits_);
  if (is_idr) header.idr_pic_id = bits.Golomb();
  bits.Bits(order_count_bits_);
  if (is_predicted) ReadReferenceList(bits, header);
  if (is_reference) ReadMarking(bits, header);
  return header;
}

// The encoder predicts only from the list's first entry.
void SliceHeaderParser::ReadReferenceList(BitReader& bits, SliceHeader& header) const {
  if (bits.Flag()) bits.Golomb();  // The list's length.
  if (!bits.Flag()) return;
  // Past the end Golomb gives 0, which is kSubtract and not kEndOfList, so the loop needs a stop
  // of its own.
  for (bool first = true; !bits.exhausted(); first = false) {
    const uint32_t change = bits.Golomb();
    if (change >= kEndOfList) return;
    const uint32_t value = bits.Golomb();
    // Later entries are still read, to bring the reader to the marking that follows the list.
    if (!first) continue;
    if (change == kLongTerm) {
      header.long_term_reference = value;
    } else {
      // The stream holds the distance less one. With 4-bit numbers, frame_num 0 and value 0 wrap
      // to 15.
      header.short_term_reference =
          Wrapped(change == kSubtract ? header.frame_num - value - 1 : header.frame_num + value + 1);
    }
  }
}

void SliceHeaderParser::ReadMarking(BitReader& bits, SliceHeader& header) const {
  if (header.is_idr) {
    bits.Flag();  // no_output_of_prior_pics_flag
    if (bits.Flag()) header.marking = {0, header.frame_num};
    return;
  }
  if (!bits.Flag()) return;
  // Past the end the operation reads as kEnd, so a cut-off unit ends the loop too.
  while (const uint32_t operation = bits.Golomb()) {
    if (operation == kDropAll) continue;
    const uint32_t value = bits.Golomb();
    if (operation == kCurrentToLongTerm) header.marking = {value, header.frame_num};
    // Here value is the distance less one, and the slot comes after it: frame_num 7 with value 1
    // names picture 5.
    if (operation == kShortToLongTerm) header.marking = {bits.Golomb(), Wrapped(header.frame_num - value - 1)};
  }
}

}  // namespace mistra::video
