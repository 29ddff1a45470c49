#pragma once

#include <deque>
#include <map>
#include <set>

#include "rtc/video/codec/slice_header.h"

namespace mistra::video {

// Follows an encoder's output to learn which frame each one refers to, and which long-term references the receivers
// are known to hold. Frames are named by their running index.
class ReferenceTracker {
 public:
  // What the encoder must be told about its latest long-term reference before it marks another.
  struct Verdict {
    bool received;
    uint32_t frame_num;
  };

  // Returns the frame's reference; for an IDR frame, itself.
  uint32_t OnEncoded(uint32_t index, ByteSpan frame);
  void Acknowledge(uint32_t index);
  // Gives each verdict once.
  std::optional<Verdict> TakeVerdict();

  bool HasConfirmedReference() const { return has_confirmed_; }
  uint32_t idr_pic_id() const { return idr_pic_id_; }

 private:
  struct Picture {
    uint32_t index;
    uint32_t frame_num;
  };
  // A receiver holds a long-term reference only if it has both the picture and the frame that marked it.
  struct Candidate {
    Picture picture;
    uint32_t marker_index;
  };

  uint32_t IndexOf(uint32_t frame_num) const;

  SliceHeaderParser parser_;
  std::deque<Picture> recent_;  // Reference pictures, newest first.
  std::map<uint32_t, uint32_t> long_term_slots_;
  std::optional<Candidate> candidate_;
  std::set<uint32_t> acknowledged_;
  bool has_confirmed_ = false;
  uint32_t idr_pic_id_ = 0;
};

}  // namespace mistra::video
