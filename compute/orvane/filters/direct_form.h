#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <type_traits>

#include "compute/orvane/base/pcm.h"

namespace orvane {

// Feedback below this is dropped, so that a decaying filter never reaches the slow subnormal numbers.
inline constexpr float kFeedbackFloor = 1e-6f;

// A view of a direct-form I filter: y[n] = sum b[k] x[n-k] - sum a[k] y[n-k], where a[0] is not read. With fewer than
// two denominator coefficients it is an FIR.
template <typename Sample, typename Real>
struct DirectForm {
  const Real* b;
  int b_count;
  const Real* a;
  int a_count;
  // Each starts with the count - 1 past values, oldest first; the rest is work space and sets the size of a piece.
  std::span<Sample> inputs;
  std::span<Real> outputs;

  // Any count; `out` may be `in`.
  void Run(const Sample* in, int count, Sample* out) const {
    int room = static_cast<int>(inputs.size()) - PastInputs();
    if (PastOutputs() > 0) room = std::min(room, static_cast<int>(outputs.size()) - PastOutputs());
    for (int done = 0; done < count && room > 0; done += room) {
      RunPiece(in + done, std::min(room, count - done), out + done);
    }
  }

  int PastInputs() const { return std::max(b_count - 1, 0); }
  int PastOutputs() const { return std::max(a_count - 1, 0); }

  void RunPiece(const Sample* in, int count, Sample* out) const {
    Sample* x = inputs.data() + PastInputs();
    Real* y = outputs.data() + PastOutputs();
    std::copy_n(in, count, x);
    for (int i = 0; i < count; ++i) {
      Real sum = 0;
      for (int k = 0; k < b_count; ++k) sum += b[k] * x[i - k];
      for (int k = 1; k < a_count; ++k) sum -= a[k] * y[i - k];
      if (a_count > 1) y[i] = sum;
      if constexpr (std::is_integral_v<Sample>) {
        out[i] = SaturateToInt16(sum);
      } else {
        out[i] = static_cast<Sample>(sum);
      }
    }
    std::copy(inputs.begin() + count, inputs.begin() + count + PastInputs(), inputs.begin());
    for (int k = 0; k < PastOutputs(); ++k) {
      const Real past = outputs[count + k];
      outputs[k] = std::abs(past) < kFeedbackFloor ? 0 : past;
    }
  }
};

}  // namespace orvane
