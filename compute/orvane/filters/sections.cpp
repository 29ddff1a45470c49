/*
 * Runs samples through a chain of recursive filter sections, in place for floats and from one
 * buffer to another for 16-bit samples. For each sample and section, Respond computes the output
 * from the histories, and Remember then stores the new input and output for the next sample. The
 * caller owns the histories, so consecutive blocks join without a break. MISTRA_SecOrSecMatlab
 * prepares second-order coefficients in the layout that the loops read.
 */
#include "compute/orvane/filters/sections.h"

#include <cmath>

#include "compute/orvane/base/pcm.h"
#include "compute/orvane/filters/direct_form.h"

namespace {

// Without this, a decaying feedback loop would go on through ever smaller floats.
float Flush(float y) { return std::abs(y) < orvane::kFeedbackFloor ? 0 : y; }

// The loop starts at 1, so a[0] is never read and the denominator must already be scaled to a
// leading 1.
template <typename Sample>
float Respond(const float* b, const float* a, int order, Sample x, const Sample* inputs, const float* outputs) {
  float y = b[0] * x;
  for (int k = 1; k <= order; ++k) y += b[k] * inputs[k] - a[k] * outputs[k];
  return y;
}

// Entry k of a history is the value k samples ago.
template <typename Value>
void Remember(Value* history, int order, Value value) {
  // The shift copies this into entry 1 as well, where the next Respond looks for the previous
  // sample.
  history[0] = value;
  for (int k = order; k > 0; --k) history[k] = history[k - 1];
}

void FoldGains(float* coefficients, const float* table, int sections) {
  constexpr int kRow = 3;
  // Read before the loop moves `table`. With two sections it is entry 12, just after four rows of
  // three.
  const float output_gain = table[2 * sections * kRow];
  for (int s = 0; s < sections; ++s, table += 2 * kRow) {
    for (int k = 0; k < kRow; ++k) {
      *coefficients++ = table[0] * table[kRow + k] * (s == sections - 1 ? output_gain : 1);
    }
  }
}

}  // namespace

void MISTRA_filterc(const float* b, const float* a, int order, int sections, float* data, int count,
                    float* input_history, float* output_history) {
  // Sample by sample, so that the sections' feedback chains overlap in the processor.
  for (int i = 0; i < count; ++i) {
    float x = data[i];
    for (int at = 0; at < sections * (order + 1); at += order + 1) {
      const float y = Flush(Respond(b + at, a + at, order, x, input_history + at, output_history + at));
      Remember(input_history + at, order, x);
      Remember(output_history + at, order, y);
      x = y;
    }
    data[i] = x;
  }
}

void filterNOrNsSec(const float* b, const float* a, int order, int sections, float* data, int count,
                    float* input_history, float* output_history) {
  if (order == 2 || order == 4) MISTRA_filterc(b, a, order, sections, data, count, input_history, output_history);
}

void MISTRA_filtercfix(const float* b, const float* a, int order, int sections, const int16_t* in, int16_t* out,
                       int count, int16_t* input_history, float* output_history) {
  for (int i = 0; i < count; ++i) {
    int16_t x = in[i];
    for (int at = 0; at < sections * (order + 1); at += order + 1) {
      const float y = Respond(b + at, a + at, order, x, input_history + at, output_history + at);
      Remember(input_history + at, order, x);
      // The feedback keeps the unclipped value; the next section receives the saturated one.
      Remember(output_history + at, order, y);
      x = orvane::SaturateToInt16(y);
    }
    out[i] = x;
  }
}

void MISTRA_SecOrSecMatlab(float* b, float* a, const float* numerator_table, const float* denominator_table,
                           int sections) {
  FoldGains(b, numerator_table, sections);
  FoldGains(a, denominator_table, sections);
}
