#include "compute/orvane/signal/overlap.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "compute/orvane/base/pcm.h"

struct OverlapFraming {
  int hop;
  std::vector<float> window;
  std::vector<float> history;
  std::vector<float> accumulator;
};

namespace {

// A square-root Hann taper over the overlap at each end, with a flat top.
std::vector<float> MakeWindow(int length, int hop) {
  const int overlap = length - hop;
  const auto taper = [overlap](int i) { return std::sqrt((1 - std::cos(i * std::numbers::pi / overlap)) / 2); };
  std::vector<float> window(length, 1);
  for (int i = 0; i < overlap; ++i) window[i] = static_cast<float>(taper(i));
  for (int i = std::max(overlap, hop); i < length; ++i) window[i] = static_cast<float>(taper(length - i));
  return window;
}

}  // namespace

OverlapFraming* MISTRA_OverlapOpen(int frame_length, int hop) {
  if (hop < 1 || hop > frame_length) return nullptr;
  const std::vector<float> silence(frame_length);
  return new OverlapFraming{hop, MakeWindow(frame_length, hop), silence, silence};
}

void MISTRA_OverlapClose(OverlapFraming* framing) { delete framing; }

void MISTRA_OverlapAnalysis(OverlapFraming* framing, const int16_t* block, float* frame) {
  if (!framing) return;
  std::vector<float>& history = framing->history;
  const auto fresh = std::shift_left(history.begin(), history.end(), framing->hop);
  std::transform(block, block + framing->hop, fresh, [](int16_t sample) { return sample / orvane::kFullScale; });
  for (size_t i = 0; i < history.size(); ++i) frame[i] = history[i] * framing->window[i];
}

void MISTRA_OverlapSynthesis(OverlapFraming* framing, const float* frame, int16_t* block) {
  if (!framing) return;
  std::vector<float>& sums = framing->accumulator;
  for (size_t i = 0; i < sums.size(); ++i) sums[i] += frame[i] * framing->window[i];
  for (int i = 0; i < framing->hop; ++i) block[i] = orvane::SaturateToInt16(std::round(sums[i] * orvane::kFullScale));
  std::fill(std::shift_left(sums.begin(), sums.end(), framing->hop), sums.end(), 0.0f);
}
