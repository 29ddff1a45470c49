#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <random>
#include <vector>

namespace service {

// What one direction of a link does to its traffic. The default is a perfect link.
struct LinkConditions {
  double loss = 0;        // The share of datagrams lost.
  double burst = 1;       // The mean number lost in a row; at 1 losses are independent.
  double reordering = 0;  // The share held back by `reorder_delay`, so that later ones overtake them.
  double duplication = 0;
  std::chrono::milliseconds delay{0};
  std::chrono::milliseconds jitter{0};  // Up to this much more delay. It never changes the order.
  std::chrono::milliseconds reorder_delay{20};
  uint64_t bits_per_second = 0;                // 0 is no limit.
  std::chrono::milliseconds queue_limit{300};  // A datagram that would wait longer for the rate limit is lost.
  bool black_out = false;
};

// Decides the fate of each packet on one direction of a link. It reads no clock and draws from its seed alone, so a run
// repeats, on the real clock or the test clock. Any thread.
class LinkShaper {
 public:
  using Time = std::chrono::microseconds;

  explicit LinkShaper(uint32_t seed = 1) : random_(seed) {}

  void Set(const LinkConditions& conditions);
  LinkConditions conditions() const;

  // The delay after which each copy of a datagram sent at `now` arrives: none if it is lost, two if it is duplicated.
  std::vector<Time> Datagram(size_t size, Time now);

  // The delay of bytes on a stream, which loses nothing and keeps its order: only delay, jitter and rate apply.
  Time StreamBytes(size_t size, Time now);

 private:
  bool Chance(double probability);
  bool Loses();
  Time Transmit(size_t size, Time now);

  mutable std::mutex mutex_;
  LinkConditions conditions_;
  std::mt19937 random_;
  bool in_burst_ = false;
  Time busy_until_{0};
  Time last_arrival_{0};
};

}  // namespace service
