#pragma once

#include <array>
#include <string>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/convert/stream_converter.h"
#include "compute/orvane/neural/pop_detector.h"
#include "compute/orvane/neural/pop_remover.h"

// The removal of microphone pops. Each channel's pop remover analyses every block; the detector looks at the last two
// seconds at 8 kHz, one of its six parts per block, and decides once every 100 blocks. Only while it has confirmed
// pops (and for 14 decisions after) does each channel's suppressor get its remover's gains; otherwise a table of ones.
namespace orvane::engine {

inline constexpr int kPopBins = 129;
inline constexpr int kPopFrames = 160;  // A block at 8 kHz.
inline constexpr int kPopHistory = 100;

struct PopStage {
  std::string remover_model;
  std::string detector_model;
  std::array<std::string, 12> network_files;  // Weights, description: stage 1, then 2 to 6.
  std::array<Handle<lite_gru_popremover_t, MISTRA_orvane_lite_gru_popremover_close>, 2> removers;
  Handle<CnnMicPopDetector, MISTRA_CnnMicPopDetector_destroy> detector;

  int state = 0;
  int flag = 0;
  int episodes = 0;
  int window_far = 0;
  int window_pop_times = 0;
  int busy_windows = 0;
  int cnn_only_windows = 0;
  int hold = 0;
  std::array<const float*, 2> gains{};
  std::array<float, kPopBins> unity_gain;

  StreamConverter conv8k;
  std::array<int16_t, kPopHistory * kPopFrames> history{};  // A ring of blocks at 8 kHz.
  int hist_index = 0;
  int step_index = 0;  // The detector's part due in the next block, 1 to 6, or 0.
  int cnn_result = 3;

  PopStage() {
    unity_gain.fill(1.0f);
    gains.fill(unity_gain.data());
  }
};

}  // namespace orvane::engine

struct orvane_voip_t;

// The stage for one block at the internal rate; the block is not changed.
void MISTRA_orvane_popdet_poprm_run(orvane_voip_t* engine, const int16_t* block, int count);

namespace orvane::engine {
// The commands of the stage; false for another command.
bool SetPopStage(orvane_voip_t& e, int command, void* argument);
}  // namespace orvane::engine
