#include "compute/orvane/signal/overlap_framer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "compute/orvane/base/pcm.h"

struct overlap_t {
  int frame_length;
  int hop;
  std::vector<float> window = std::vector<float>(frame_length);
  std::vector<float> input = std::vector<float>(frame_length);
  std::vector<float> output = std::vector<float>(frame_length);
};

namespace {

template <typename Sample>
void Analyse(overlap_t* overlap, const Sample* block, float* frame) {
  if (!overlap) return;
  std::vector<float>& input = overlap->input;
  std::copy_n(block, overlap->hop, std::shift_left(input.begin(), input.end(), overlap->hop));
  std::ranges::transform(input, overlap->window, frame, std::multiplies());
}

template <typename Sample, typename Convert>
void Synthesise(overlap_t* overlap, const float* frame, Sample* block, Convert convert) {
  if (!overlap) return;
  std::vector<float>& output = overlap->output;
  for (int i = 0; i < overlap->frame_length; ++i) output[i] += frame[i] * overlap->window[i];
  std::transform(output.begin(), output.begin() + overlap->hop, block, convert);
  std::fill(std::shift_left(output.begin(), output.end(), overlap->hop), output.end(), 0.0f);
}

}  // namespace

void MISTRA_ORVANE_GetOlaWin(float* window, int overlap, int length) {
  for (int i = 0; i < length; ++i) {
    const int from_edge = i < overlap ? i : length - i;
    window[i] = from_edge < overlap ? std::sin(std::numbers::pi * from_edge / (2 * overlap)) : 1;
  }
}

overlap_t* MISTRA_orvane_overlap_open(int frame_length, int hop) {
  if (hop < 1 || hop > frame_length) return nullptr;
  auto* overlap = new overlap_t{frame_length, hop};
  MISTRA_ORVANE_GetOlaWin(overlap->window.data(), frame_length - hop, frame_length);
  return overlap;
}

void MISTRA_orvane_overlap_close(overlap_t* overlap) { delete overlap; }

void MISTRA_orvane_overlap_analysis(overlap_t* overlap, const float* block, float* frame) {
  Analyse(overlap, block, frame);
}

void MISTRA_orvane_overlap_analysis_short(overlap_t* overlap, const int16_t* block, float* frame) {
  Analyse(overlap, block, frame);
}

void MISTRA_orvane_overlap_synthesis(overlap_t* overlap, const float* frame, float* block) {
  Synthesise(overlap, frame, block, std::identity());
}

void MISTRA_orvane_overlap_synthesis_short(overlap_t* overlap, const float* frame, int16_t* block) {
  Synthesise(overlap, frame, block, [](float value) { return orvane::SaturateToInt16(std::round(value)); });
}
