#pragma once

#include <optional>

#include "rtc/mistra_base/buffer/bytes.h"

namespace mistra::video {

// What an H.264 picture's first slice says about references.
struct SliceHeader {
  struct Marking {
    uint32_t slot;       // long_term_frame_idx.
    uint32_t frame_num;  // Of the picture made a long-term reference: this one or an earlier one.
  };

  bool is_idr = false;
  bool is_reference = false;
  uint32_t frame_num = 0;
  uint32_t idr_pic_id = 0;
  // With neither, a predicted picture refers to the newest reference picture.
  std::optional<uint32_t> short_term_reference;  // A frame_num.
  std::optional<uint32_t> long_term_reference;   // A slot.
  std::optional<Marking> marking;
};

// Reads what OpenH264 writes: progressive I and P slices without scaling matrices or weighted prediction.
class SliceHeaderParser {
 public:
  // Takes every frame of a stream, in Annex B form.
  SliceHeader Parse(ByteSpan frame);

 private:
  class BitReader;

  void ReadSps(BitReader bits);
  SliceHeader ReadSlice(BitReader bits, bool is_idr, bool is_reference) const;
  void ReadReferenceList(BitReader& bits, SliceHeader& header) const;
  void ReadMarking(BitReader& bits, SliceHeader& header) const;
  uint32_t Wrapped(uint32_t frame_num) const { return frame_num & ((1u << frame_num_bits_) - 1); }

  int frame_num_bits_ = 0;
  int order_count_bits_ = 0;
};

}  // namespace mistra::video
