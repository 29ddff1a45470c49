#pragma once

#include <QString>
#include <vector>

// One exchange with the time server, in milliseconds.
struct CheckTimeCalculation {
  // Of the server's clock against the local one.
  int64_t dtsc() const { return (2 * serverTime - wallSent - wallReceived) / 2; }
  // Added to the monotonic clock, it gives the server's time.
  int64_t MonotonicToServer() const { return wallSent + dtsc() - tickSent; }
  QString DumpDebugInfo() const;

  int64_t tickSent = 0;
  int64_t wallSent = 0;
  int64_t serverTime = 0;
  int64_t tickReceived = 0;
  int64_t wallReceived = 0;
};

// Drops the two extremes and takes the one that is nearest to the mean of the rest. There must be at least one.
CheckTimeCalculation ChooseBestSample(std::vector<CheckTimeCalculation> samples);
