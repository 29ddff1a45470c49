/*
 * Sorts pictures with two queues: waiting_ holds those that an earlier one may still precede,
 * sorted_ those ready to leave. With pts 0 (IDR), 3, 1, 2, 6, picture 0 is ready at once, 3, 1 and
 * 2 wait as 1, 2, 3, and 6 releases them and waits itself.
 */
#include "rtc/video/decode/frame_sorter.h"

#include "rtc/video/chain/logger.h"

namespace mistra::video {
namespace {

// Searches from the back, where a new picture usually belongs.
void InsertInOrder(std::deque<FrameRef>& pictures, FrameRef picture) {
  auto place = pictures.end();
  while (place != pictures.begin() && (*std::prev(place))->pts >= picture->pts) --place;
  pictures.insert(place, std::move(picture));
}

}  // namespace

VykCHardwareVideoFrameSorter::VykCHardwareVideoFrameSorter() { VIDEO_LOG(kInfo, "VykCHardwareVideoFrameSorter init"); }

void VykCHardwareVideoFrameSorter::pushFrameInfo(FrameRef picture, bool is_idr) {
  if (waiting_.empty()) return InsertInOrder(is_idr ? sorted_ : waiting_, std::move(picture));
  const uint32_t last_pts = waiting_.back()->pts;
  if (picture->pts == last_pts) {
    VIDEO_LOG(kError, "[VideoDecode]VideoFrameSorter error occur. current frame pts {}, last frame pts {}",
              picture->pts, last_pts);
  } else if (picture->pts > last_pts) {
    sorted_.insert(sorted_.end(), waiting_.begin(), waiting_.end());
    waiting_.clear();
    (is_idr ? sorted_ : waiting_).push_back(std::move(picture));
  } else if (is_idr) {
    // An IDR picture with an earlier pts starts a new timeline, so everything still held from the
    // old one is discarded, ready pictures included.
    waiting_.clear();
    sorted_ = {std::move(picture)};
  } else {
    InsertInOrder(waiting_, std::move(picture));
  }
}

FrameRef VykCHardwareVideoFrameSorter::popSortedFrameInfo() {
  if (sorted_.empty()) return nullptr;
  FrameRef picture = std::move(sorted_.front());
  sorted_.pop_front();
  return picture;
}

}  // namespace mistra::video
