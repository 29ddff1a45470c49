#include "compute/orvane/engine/dc_filter.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "compute/orvane/base/pcm.h"

// H(z) = a (1 - 1/z)^2 / (1 - 2a/z + b/z^2)
struct DcFilter {
  int rate;
  float a;
  float b;
  std::vector<std::pair<float, float>> states;
};

DcFilter* MISTRA_orvane_rdc_open(int rate, int channels) {
  if (channels < 1 || (rate != 8000 && rate != 16000 && rate != 32000)) return nullptr;
  const float a = rate == 8000 ? 0.9f : rate == 16000 ? 0.982f : 0.992f;
  return new DcFilter{rate, a, 0.7f * (1 - a) * (1 - a) + a * a, decltype(DcFilter::states)(channels)};
}

void MISTRA_orvane_rdc_close(DcFilter* filter) { delete filter; }

int MISTRA_orvane_rdc_set_policy(DcFilter* filter, int policy) {
  constexpr std::pair<float, float> kPolicies[] = {
      {0.982f, 0.9646f}, {0.945f, 0.8951f}, {0.95f, 0.9043f}, {0.96f, 0.9227f}};
  if (filter && filter->rate == 16000) std::tie(filter->a, filter->b) = kPolicies[std::clamp(policy, 0, 3)];
  return 0;
}

void MISTRA_orvane_rdc_run(DcFilter* filter, int16_t* block, int count) {
  if (!filter) return;
  const int channels = filter->states.size();
  const float a = filter->a, b = filter->b;
  for (int c = 0; c < channels; ++c) {
    auto [first, second] = filter->states[c];
    for (int i = 0; i < count / channels; ++i) {
      const float x = block[i * channels + c];
      const float u = first + x;
      first = 2 * (a * u - x) + second;
      second = x - b * u;
      block[i * channels + c] = orvane::SaturateToInt16(a * u);
    }
    filter->states[c] = {first, second};
  }
}
