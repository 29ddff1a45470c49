/*
 * Keeps the recent reference pictures and the long-term slots of a stream, so that the frame_num
 * or slot in a slice header can be turned back into a running index. OnEncoded must see the frames
 * in encoding order. A marking it finds becomes the one open candidate, which TakeVerdict settles
 * against the acknowledged indices. An IDR frame drops pictures, slots, candidate and
 * confirmation, while the acknowledgements stay.
 */
#include "rtc/video/codec/reference_tracker.h"

#include <algorithm>

namespace mistra::video {
namespace {

constexpr size_t kMaxRecent = 16;
constexpr size_t kMaxAcknowledged = 200;
// A marking counts as lost once a frame this much newer has been acknowledged without it.
constexpr uint32_t kReorderingAllowance = 4;

}  // namespace

uint32_t ReferenceTracker::OnEncoded(uint32_t index, ByteSpan frame) {
  const SliceHeader header = parser_.Parse(frame);
  uint32_t reference = index;
  if (header.is_idr) {
    recent_.clear();
    long_term_slots_.clear();
    candidate_.reset();
    has_confirmed_ = false;
    idr_pic_id_ = header.idr_pic_id;
  } else if (header.long_term_reference) {
    reference = long_term_slots_[*header.long_term_reference];
  } else if (!recent_.empty()) {
    reference = IndexOf(header.short_term_reference.value_or(recent_.front().frame_num));
  }

  // Comes after the lookup above, or a frame would find itself as the newest picture, and before
  // the marking below, which may name this very frame.
  if (header.is_reference) recent_.push_front({index, header.frame_num});
  if (recent_.size() > kMaxRecent) recent_.pop_back();
  if (header.marking) {
    const Picture marked{IndexOf(header.marking->frame_num), header.marking->frame_num};
    long_term_slots_[header.marking->slot] = marked.index;
    candidate_ = {marked, index};
  }
  return reference;
}

void ReferenceTracker::Acknowledge(uint32_t index) {
  acknowledged_.insert(index);
  // The set is sorted, so this drops the lowest index, not the earliest arrival.
  if (acknowledged_.size() > kMaxAcknowledged) acknowledged_.erase(acknowledged_.begin());
}

std::optional<ReferenceTracker::Verdict> ReferenceTracker::TakeVerdict() {
  if (!candidate_ || acknowledged_.empty()) return std::nullopt;
  const auto [picture, marker_index] = *candidate_;
  const uint32_t newest = *acknowledged_.rbegin();
  // Until a reference is confirmed each frame builds on the one before, so any later one vouches for the marking.
  const bool received = has_confirmed_ ? acknowledged_.contains(picture.index) && acknowledged_.contains(marker_index)
                                       : newest >= marker_index;
  // A marker at 10 stays open while the newest is 13 and is given up at 14. Before the first
  // confirmation no loss is reported, since then only a newest index below the marker fails.
  if (!received && newest < marker_index + kReorderingAllowance) return std::nullopt;
  has_confirmed_ |= received;
  candidate_.reset();
  return Verdict{received, picture.frame_num};
}

uint32_t ReferenceTracker::IndexOf(uint32_t frame_num) const {
  const auto found = std::ranges::find(recent_, frame_num, &Picture::frame_num);
  return (found != recent_.end() ? *found : recent_.front()).index;
}

}  // namespace mistra::video
