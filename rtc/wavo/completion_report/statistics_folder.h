#pragma once

#include <span>

#include "rtc/wavo/completion_report/stream_quality.h"
#include "rtc/wavo/stats/room_stats.h"

namespace wavo {

// A running mean.
class QualityItem {
 public:
  uint32_t SetAndGetAvgValue(uint32_t value) { return (sum_ += value) / ++count_; }

 private:
  uint64_t sum_ = 0;
  uint32_t count_ = 0;
};

// The largest mean of five samples in a row; 0 until there are five.
class QualityItemList {
 public:
  uint32_t SetAndGetMaxAvgValue(uint32_t value);

 private:
  std::array<uint32_t, 5> window_{};
  size_t count_ = 0;
  uint64_t largest_sum_ = 0;
};

// Folds the samples of one stay into its report.
class StatisticsFolder {
 public:
  struct Circumstances {
    bool in_background = false;
    bool capturing_audio = false;
    bool encoder_failed = false;
  };
  struct Rule;

  void UpdateRoomStats(const RoomStats& sample, const Circumstances& now, CompletionReport& report,
                       StreamQualities& streams);

 private:
  using Figures = std::span<std::optional<uint32_t>>;
  using Slots = std::span<const std::optional<uint32_t>>;

  void UpdateLocalStatistics(const RoomLocalStats& sample, const Circumstances& now, CompletionLocalStatistics& local);
  void UpdateRemoteStatistics(const RoomRemoteStats& sample, bool in_background, CompletionRemoteStatistics& remote);
  // Records that are folded in the same `group` share their means.
  void Fold(std::span<const Rule> rules, Slots slots, Figures figures, uint32_t group = 0);

  std::map<std::pair<const Rule*, uint32_t>, QualityItem> means_;
  std::map<std::pair<const Rule*, uint32_t>, QualityItemList> peaks_;
};

}  // namespace wavo
