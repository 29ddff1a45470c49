#pragma once

#include <array>
#include <deque>

#include "rtc/wavo/udt/serial_number.h"

// Times are milliseconds. A tuning value out of its range is ignored.
namespace wavo::playout {

// Notices spikes of delay that keep coming back, though too rarely to show in a histogram.
class DelayPeakDetector {
 public:
  // How far above the usual delay a spike lies, and for how many of their intervals the spikes are remembered.
  void SetSensitivity(float peak_factor, float keep_factor);
  // The height of the spikes, or 0 while none recur.
  int Update(int delay, int usual_delay);

 private:
  struct Peak {
    int64_t time;
    int height;
  };

  float peak_factor_ = 1;
  float keep_factor_ = 2;
  std::deque<Peak> peaks_;
};

// Decides how much audio to hold, from how late the packets come against the fastest of their neighbours.
class DelayManager {
 public:
  void SetMinimumDelay(int ms) { minimum_ = ms; }
  void SetMaximumDelay(int ms) { maximum_ = ms; }
  void SetAVSyncDelay(int ms) { av_sync_delay_ = ms; }
  // The share of packets that must be in time.
  void SetLimitProbability(float probability);
  void SetExpiredDuration(int ms);
  // A packet that has missed its turn by more says nothing about the link.
  int expired_duration() const { return expired_duration_; }
  DelayPeakDetector& peak_detector() { return peak_detector_; }

  // At a packet's arrival.
  void Update(uint32_t sample_timestamp, int sample_rate);
  // For a stream whose time stamps start anew.
  void Reset();
  int TargetDelayMs() const;

 private:
  static constexpr int kBucketMs = 20;
  struct Arrival {
    int64_t time;
    int64_t transit;  // But for a constant.
  };

  int RelativeDelay(int64_t media_time);
  int UsualDelay() const;

  int minimum_ = 0;
  int maximum_ = 0;
  int av_sync_delay_ = 0;
  int expired_duration_ = 300;
  float limit_probability_ = 0.95f;
  DelayPeakDetector peak_detector_;

  mistra::TruncatedSeqNumUnwrapper<uint32_t> unwrapper_;
  std::deque<Arrival> fastest_;  // Of the recent arrivals, those that no later one beat.
  std::array<float, 100> histogram_{1};
  int wanted_ = 0;
};

}  // namespace wavo::playout
