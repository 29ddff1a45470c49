#pragma once

#include <array>

namespace adsp {

// A mono peak limiter whose output lags by 255 samples and never passes the gate. At rest its gain is 0.998.
class CLimiter {
 public:
  // Back to silence; the gate stays.
  void Reset();
  // A positive linear amplitude.
  void SetGate(float gate) { gate_ = gate; }
  float Process(float x);
  // May run in place. Returns 0.
  int FbProcess(const float* in, float* out, int count);

 private:
  static constexpr int kWindow = 256;

  float WindowMaximumWith(float magnitude);

  float gate_ = 0.9999f;
  float gain_ = 1;
  float smoothed_target_ = 1;
  std::array<float, kWindow> delay_line_{};
  // A binary tree of maxima: node n has the children 2n and 2n + 1, and the upper half holds the leaves. It is kept
  // up only while a sample above the gate is within the window.
  std::array<float, 2 * kWindow> maxima_{};
  int position_ = 0;
  bool active_ = false;
};

}  // namespace adsp

struct LimiterHandle {
  adsp::CLimiter limiter;
};

// These three return 0, or -1 for a null argument. Freeing nulls the caller's pointer.
int MISTRA_dsp_limiter_create(LimiterHandle** handle);
int MISTRA_dsp_limiter_free(LimiterHandle** handle);
int MISTRA_dsp_limiter_reset(LimiterHandle* handle);
// These do nothing and give 0 for a null handle.
float MISTRA_dsp_limiter_process(LimiterHandle* handle, float sample);
int MISTRA_dsp_limiter_fbprocess(LimiterHandle* handle, const float* in, float* out, int count);
void MISTRA_dsp_limiter_set_gate(LimiterHandle* handle, float gate);
