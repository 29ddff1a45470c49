#include "rtc/wavo/playout/decision_logic.h"

#include <algorithm>

namespace wavo::playout {
namespace {

constexpr float kLevelWeight = 1 / 16.0f;
constexpr int kToleranceMs = 20;
// Stretches close together are heard as a wobble.
constexpr int kBlocksBetweenStretches = 5;
// A longer gap is a jump of the sender's clock, or silence in any case.
constexpr int kLongestGapMs = 1000;

}  // namespace

Operation DecisionLogic::Decide(const Situation& situation) {
  level_ += kLevelWeight * (situation.buffered - level_);
  rest_blocks_ = std::max(rest_blocks_ - 1, 0);
  if (situation.gap != 0 || situation.concealed) return situation.has_block ? Operation::kNormal : CrossGap(situation);
  if (!situation.limit) return HoldLevel(situation.target);
  return situation.buffered > *situation.limit ? Operation::kFastAccelerate : Operation::kNormal;
}

// A gap takes as long as what was lost, unless the buffer can do with being shorter.
Operation DecisionLogic::CrossGap(const Situation& situation) const {
  if (!situation.gap) return Operation::kExpand;
  const int gap = *situation.gap;
  const bool in_a_hurry =
      situation.limit || gap > kLongestGapMs || situation.buffered > situation.target + 2 * kToleranceMs;
  return in_a_hurry || situation.concealed.value_or(0) >= gap ? Operation::kMerge : Operation::kExpand;
}

Operation DecisionLogic::HoldLevel(int target) {
  const int low = std::max(target * 3 / 4, target - kToleranceMs);
  const int high = target + kToleranceMs;
  if (level_ > 2 * high) return Operation::kFastAccelerate;
  if (rest_blocks_ > 0 || (level_ >= low && level_ <= high)) return Operation::kNormal;
  rest_blocks_ = kBlocksBetweenStretches;
  return level_ < low ? Operation::kPreemptiveExpand : Operation::kAccelerate;
}

}  // namespace wavo::playout
