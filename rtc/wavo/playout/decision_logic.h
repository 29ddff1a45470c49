#pragma once

#include <optional>

namespace wavo::playout {

// The numbers are reported: the lower, the more it is heard.
enum class Operation { kExpand, kMerge, kFastAccelerate, kPreemptiveExpand, kAccelerate, kNormal };

// Chooses what to do for each 10 ms block. Times are milliseconds.
class DecisionLogic {
 public:
  struct Situation {
    std::optional<int> gap;        // Before the next packet; nothing without one.
    std::optional<int> concealed;  // So far, while a gap is being concealed.
    bool has_block = false;        // Enough is decoded already.
    int buffered = 0;
    int target = 0;
    // For the lowest latency: no stretching, and no patience with more than this in the buffer.
    std::optional<int> limit;
  };

  Operation Decide(const Situation& situation);
  void OnStretched(float added) { level_ += added; }

 private:
  Operation CrossGap(const Situation& situation) const;
  Operation HoldLevel(int target);

  float level_ = 0;  // What is buffered, smoothed.
  int rest_blocks_ = 0;
};

}  // namespace wavo::playout
