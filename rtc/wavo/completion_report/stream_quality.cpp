/*
 * Judges from frame rates, blocks and times whether a remote video stream has been black.
 * OnFrameRate remembers a long standstill for good, while IsRenderBlackStrict also weighs a
 * missing first frame and a shorter standstill that is still going on.
 */
#include "rtc/wavo/completion_report/stream_quality.h"

#include <algorithm>

#include "platform/task/clock.h"

namespace wavo {
namespace {

constexpr uint64_t kLongestCountedBlockMs = 5000;
constexpr int64_t kLongestWaitForFirstFrameMs = 5000;

struct Standstill {
  uint32_t samples;
  int64_t longer_than_ms;
};
constexpr Standstill kBlackOnce{15, 30'000};
constexpr Standstill kBlackAtTheEnd{7, 15'000};

int64_t Since(uint64_t time) { return task::NowMs() - static_cast<int64_t>(time); }

bool HasStoodStill(const StreamQuality& stream, Standstill limit) {
  return stream.samples_without_frames >= limit.samples && Since(stream.last_frames) > limit.longer_than_ms;
}

}  // namespace

void StreamQuality::OnFrameRate(uint32_t frame_rate, bool in_background) {
  if (frame_rate != 0) {
    last_frames = task::NowMs();
    samples_without_frames = 0;
  } else if (!in_background) {
    // Counting comes before the check, so this sample counts towards the limit. Background samples
    // are not counted, though the time since the last frames runs on.
    ++samples_without_frames;
    was_black = was_black || HasStoodStill(*this, kBlackOnce);
  }
}

void StreamQuality::OnVideoBlock(uint64_t duration_ms) {
  if (duration_ms == 0) return;
  block_time += duration_ms;
  // A block of 6000 ms adds 6000 to the full time but 5000 here.
  capped_block_time += std::min(duration_ms, kLongestCountedBlockMs);
  ++block_count;
}

bool StreamQuality::IsRenderBlackStrict() const {
  return was_black || (!rendered && Since(*subscribed) > kLongestWaitForFirstFrameMs) ||
         HasStoodStill(*this, kBlackAtTheEnd);
}

}  // namespace wavo
