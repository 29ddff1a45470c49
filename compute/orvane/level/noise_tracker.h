#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// A noise floor in dB that follows a falling level at once, and a rising one by the minimum of a window of frames.
struct NoiseTracker {
  static constexpr int kMaxWindow = 256;

  float floor = 0;
  int count = 0;  // Levels in the window.
  std::array<float, kMaxWindow> window{};
};

// Each takes the level of one frame and returns 1 when it set the floor. None reads `frame_count`.

// Passes over dropouts and speech, stays at or above -80 dB and rises at most 7 dB per window.
int MISTRA_noise_db3(int frame_count, NoiseTracker* tracker, int window_length, float level);
// The same, at or above -67 dB.
int MISTRA_noise_dbvip(int frame_count, NoiseTracker* tracker, int window_length, float level);
// Without bounds; speech restarts the window.
int MISTRA_noise_db2(int frame_count, NoiseTracker* tracker, int window_length, float level);

// A tracker that also keeps a frame of the noise itself.
struct NoiseFrameTracker {
  NoiseTracker tracker;
  std::vector<int16_t> noise_frame;
  std::vector<int16_t> candidate;  // Becomes the noise frame when the window is full.
  int status = 0;                  // -1 after the floor fell, 1 after it rose.

  // The wait that MISTRA_noise_db4 imposes on very quiet frames.
  bool holding = false;
  int hold_ms = 0;
  float held_level = 0;
  std::vector<int16_t> held_frame;
};

// The frame is on the 16-bit scale.
int MISTRA_noise_db5(int frame_count, NoiseFrameTracker* tracker, int window_length, float level,
                     std::span<const float> frame);
// Trusts a very quiet frame only after 200 ms, and not when it lies far below the floor.
int MISTRA_noise_db4(int frame_count, NoiseFrameTracker* tracker, int window_length, float level,
                     std::span<const int16_t> frame);
