/*
 * Limits peaks by looking ahead: each sample enters a ring, a tree of maxima finds the largest
 * magnitude in the window, and the gain moves towards what that peak needs before the peak leaves
 * the ring. The C functions wrap one CLimiter per handle.
 */
#include "compute/orvane/dynamics/limiter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace adsp {

void CLimiter::Reset() { gate_ = std::exchange(*this, CLimiter()).gate_; }

float CLimiter::Process(float x) {
  const float magnitude = std::abs(x);
  if (!active_ && magnitude > gate_) {
    // The tree was not updated while idle. Zeros can stand for the skipped samples, as none
    // exceeded the gate on arrival.
    maxima_.fill(0);
    active_ = true;
  }
  float target = 1;
  if (active_) {
    const float maximum = WindowMaximumWith(magnitude);
    active_ = maximum > gate_;
    if (active_) target = gate_ / maximum;
  }

  delay_line_[position_] = x;
  position_ = (position_ + 1) % kWindow;
  const float delayed = delay_line_[position_];

  // The factors sum to 0.9998, so with target 1 this settles at 0.0999 / 0.1001 = 0.998.
  smoothed_target_ = 0.8999f * smoothed_target_ + 0.0999f * target;
  // The gain follows a falling target at once but climbs back slowly.
  gain_ = std::min(smoothed_target_, 0.9999f * gain_ + 0.0001f);
  if (std::abs(gain_ * delayed) <= gate_) return gain_ * delayed;
  // Smoothing may not have come down far enough for this peak, so recovery restarts from the gain
  // it needed.
  gain_ = gate_ / std::abs(delayed);
  return std::copysign(gate_, delayed);
}

int CLimiter::FbProcess(const float* in, float* out, int count) {
  for (int i = 0; i < count; ++i) out[i] = Process(in[i]);
  return 0;
}

float CLimiter::WindowMaximumWith(float magnitude) {
  // Climbs from the leaf to the root, taking in the sibling `node ^ 1` at each level. Position 5
  // visits 261, 130, 65 and so on down to 2; the root's maximum is returned, not stored.
  for (int node = kWindow + position_; node > 1; node /= 2) {
    maxima_[node] = magnitude;
    magnitude = std::max(magnitude, maxima_[node ^ 1]);
  }
  return magnitude;
}

}  // namespace adsp

int MISTRA_dsp_limiter_create(LimiterHandle** handle) {
  if (!handle) return -1;
  *handle = new LimiterHandle;
  return 0;
}

int MISTRA_dsp_limiter_free(LimiterHandle** handle) {
  if (!handle || !*handle) return -1;
  delete std::exchange(*handle, nullptr);
  return 0;
}

int MISTRA_dsp_limiter_reset(LimiterHandle* handle) {
  if (!handle) return -1;
  handle->limiter.Reset();
  return 0;
}

float MISTRA_dsp_limiter_process(LimiterHandle* handle, float sample) {
  return handle ? handle->limiter.Process(sample) : 0;
}

int MISTRA_dsp_limiter_fbprocess(LimiterHandle* handle, const float* in, float* out, int count) {
  return handle ? handle->limiter.FbProcess(in, out, count) : 0;
}

void MISTRA_dsp_limiter_set_gate(LimiterHandle* handle, float gate) {
  if (handle) handle->limiter.SetGate(gate);
}
