#pragma once

#include <array>
#include <cstdint>

// Cuts a stream into overlapping windowed frames and joins processed frames again by overlap-add. The owner writes
// the last three fields. With a frame above kMaxFrame, or a hop outside 1..frame_length, nothing is written.
struct OwasState {
  static constexpr int kMaxFrame = 4096;
  enum WindowType { kHann = 0, kHamming = 1, kTriangle = 2 };

  std::array<int16_t, kMaxFrame> input_history{};
  std::array<float, kMaxFrame> overlap{};
  std::array<float, kMaxFrame> window{};
  int frame_length = 0;
  int hop = 0;
  int window_type = kHann;
};

void MISTRA_OWASReset_API(OwasState* state);
// Builds the window and returns its type.
int MISTRA_OWASCalcu_API(OwasState* state);
// One hop in, one frame out.
void MISTRA_OWASAnalysisRun_API(OwasState* state, const int16_t* in, float* frame);
// A frame of two hops in, one hop out.
void MISTRA_OWASSynthesisRun_API(OwasState* state, const float* frame, int16_t* out);
