#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace mistra {

// A rate over a sliding window of one-millisecond buckets. One thread at a time.
class RateStatistics {
 public:
  // The scale that turns bytes per millisecond into bits per second.
  static constexpr float kBpsScale = 8000;

  RateStatistics(int64_t max_window_ms, float scale);

  void Reset();
  // An update from before the window is ignored.
  void Update(uint64_t count, int64_t now_ms);
  // Counts a media packet together with its IP and UDP headers.
  void UpdateUdtPacket(uint64_t packet_size, int64_t now_ms);
  // Nothing while there is too little data.
  std::optional<uint32_t> Rate(int64_t now_ms);

  bool SetWindowSize(int64_t window_ms, int64_t now_ms);
  // The shortest span of data for which there is a rate; half the largest window unless set.
  bool SetMinActiveWindowSize(int64_t window_ms);
  bool IsInitialized() const { return oldest_time_ != -max_window(); }

 private:
  struct Bucket {
    uint64_t sum = 0;
    uint64_t samples = 0;
  };

  int64_t max_window() const { return static_cast<int64_t>(buckets_.size()); }
  void DropOldData(int64_t now_ms);

  std::vector<Bucket> buckets_;
  float scale_;
  Bucket total_;
  int64_t oldest_time_;
  size_t oldest_index_;
  int64_t window_;
  int64_t min_active_window_;
};

}  // namespace mistra
