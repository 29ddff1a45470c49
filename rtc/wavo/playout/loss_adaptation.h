#pragma once

#include "rtc/wavo/playout/playout_statistics.h"

namespace wavo::playout {

// Buys time for retransmissions while packets are being lost, and gives it back slowly. Times are milliseconds.
class LossAdaptation {
 public:
  struct Extra {
    int delay = 0;
    int expired_duration = 0;
  };

  void CountDiscarded(int packets) { discarded_ += packets; }
  Extra Update(int rtt, const LossWindow& window);

 private:
  std::optional<Extra> Need(int round_trip, bool residual_loss) const;

  int loss_percent_ = 0;
  int discarded_ = 0;
  int discard_peak_ = 0;
  Extra extra_;
  task::TimePoint last_need_ = task::Now();
};

}  // namespace wavo::playout
