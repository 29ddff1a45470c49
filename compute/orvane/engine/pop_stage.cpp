/*
 * Keeps the settings of the pop stage and runs it on each block. SetPopStage stores the model
 * paths and, on the removal command, lets Enable open the models from them, so the paths have to
 * arrive first. Enable leaves its outcome in `state`, and the run function detects and removes
 * only while that is positive. Detect turns the results of the remover and the network into
 * `flag`, which the run function then reads to choose each channel's gain table.
 */
#include "compute/orvane/engine/pop_stage.h"

#include <algorithm>
#include <cstdint>

#include "compute/orvane/base/log.h"
#include "compute/orvane/engine/commands.h"
#include "compute/orvane/engine/instance.h"

namespace orvane::engine {
namespace {

constexpr int kHoldDecisions = 15;
constexpr int kBusyBlocks = 3;
constexpr int kPopResult = 0;
constexpr int kLastStep = 6;

// Gives the log a number for a pointer. Where pointers have 64 bits the upper half is lost, so the
// number cannot be turned back into one.
int LowBits(const void* pointer) { return static_cast<int>(reinterpret_cast<uintptr_t>(pointer)); }

void Enable(orvane_voip_t& e, int value) {
  PopStage& pop = e.pop;
  if (value != 1) {
    // The opened models, the ring and its indices stay, so a later switch-on reuses them and goes
    // on from the old position.
    pop.state = pop.flag = pop.window_far = pop.window_pop_times = pop.hold = 0;
    ORVANE_LOG(kTag, "ENABLE_GRU_POP_DETECTOR = %d, %d, %d", value, 0, 0);
    ORVANE_LOG(kTag, "ENABLE_GRU_POP_REMOVER = %d, %d, %d", value, 0, 0);
    return;
  }
  if (!pop.detector) {
    const auto& f = pop.network_files;
    const auto path = [&](int i) { return f[i].c_str(); };  // A part without weights has an empty path.
    // Created once: paths that arrive later have no effect while this handle is set.
    pop.detector.reset(MISTRA_CnnMicPopDetector_create(path(0), path(1), path(2), path(3), path(4), path(5), path(6),
                                                       path(7), path(8), path(9), path(10), path(11)));
  }
  int removers = 0;
  for (size_t c = 0; c < e.lanes.size(); ++c) {
    if (!pop.removers[c]) {
      pop.removers[c].reset(MISTRA_orvane_lite_gru_popremover_open(e.rate, pop.remover_model.c_str()));
    }
    removers += !!pop.removers[c];
  }
  if (!pop.conv8k.is_open()) pop.conv8k.Open(e.rate, kAnalysisRate, e.channels, 1);
  // 2 with one remover open, 3 with two, and -1 when the detector, the converter or all removers
  // failed to open.
  pop.state = pop.detector && removers > 0 && pop.conv8k.is_open() ? 1 + removers : -1;
  ORVANE_LOG(kTag, "ENABLE_GRU_POP_DETECTOR = %d, %d, %d", value, pop.state, pop.detector ? 1 : 0);
  ORVANE_LOG(kTag, "ENABLE_GRU_POP_REMOVER = %d, %d, %d", value, pop.state, removers);
}

// Feeds the detector one block; once every 100 blocks its six parts run over the next six, and the last decides.
void Detect(orvane_voip_t& e, const int16_t* block, int prev) {
  PopStage& pop = e.pop;
  int16_t* slot = &pop.history[pop.hist_index * kPopFrames];
  pop.conv8k.Run(block, e.frames(), slot);
  lite_gru_popremover_t* first = pop.removers[0].get();
  // The removers run after Detect, so channel 0's remover has not yet seen the present block when
  // it is asked here.
  if (MISTRA_orvane_popremover_forReducingFAR(first)) pop.window_far = 1;
  pop.window_pop_times += MISTRA_orvane_popremover_forPopTimes(first);
  CnnMicPopDetector* detector = pop.detector.get();
  MISTRA_CnnMicPopDetector_run(detector, pop.history.data(), 0, pop.hist_index);

  // The block that fills slot 99 wraps the index and runs part 1 at once. Parts 2 to 6 follow in
  // the next five blocks, while the index goes from 1 to 5 and new audio already overwrites the
  // oldest slots.
  if (++pop.hist_index % kPopHistory == 0) {
    pop.hist_index = 0;
    pop.cnn_result = MISTRA_CnnMicPopDetector_run(detector, pop.history.data(), 1, 0);
    pop.step_index = 2;
  } else if (pop.step_index >= 1 && pop.step_index <= kLastStep) {
    pop.cnn_result = MISTRA_CnnMicPopDetector_run(detector, pop.history.data(), pop.step_index, pop.hist_index);
    ++pop.step_index;
  }
  // The index reaches 7 right after part 6 and is set back to 0 below, so each window is judged
  // once.
  if (pop.step_index != kLastStep + 1) return;

  const bool confirmed = pop.cnn_result == kPopResult;
  pop.flag = 0;
  if (pop.window_far && confirmed) {
    pop.flag = 1;
    pop.hold = kHoldDecisions;
    // Counts only if the flag was down before; a confirmation during the hold prolongs the running
    // episode.
    pop.episodes += prev == 0;
  }
  pop.busy_windows += pop.window_pop_times >= kBusyBlocks;
  pop.cnn_only_windows += !pop.window_far && confirmed;
  pop.window_far = pop.window_pop_times = 0;
  // A confirmation sets 15 and this step takes it to 14 at once. The next 14 decisions count down
  // to 0 with the flag up, and the one after them leaves it down.
  if (pop.hold > 0) {
    --pop.hold;
    pop.flag = 1;
  }
  pop.step_index = 0;
}

}  // namespace

bool SetPopStage(orvane_voip_t& e, int command, void* argument) {
  PopStage& pop = e.pop;
  if (command >= kSetPopNetworkFirst && command <= kSetPopNetworkLast) {
    const int slot = command - kSetPopNetworkFirst;
    pop.network_files[slot] = static_cast<const char*>(argument);
    // Even slots hold weights and odd ones descriptions: slot 5 is the "json" of stage 3.
    const int stage = slot / 2 + 1;
    const char* kind = slot % 2 == 0 ? "bin" : "json";
    if (stage == 1) {
      ORVANE_LOG(kTag, "CNN_micpop_detector_%s = %d", kind, LowBits(argument));
    } else {
      ORVANE_LOG(kTag, "CNN_micpop_detector_%s_%d = %d", kind, stage, LowBits(argument));
    }
    return true;
  }
  switch (command) {
    case kSetPopRemoverModel:
      pop.remover_model = static_cast<const char*>(argument);
      ORVANE_LOG(kTag, "liteGRU_pop_remover = %d", LowBits(argument));
      return true;
    case kSetPopDetectorModel:
      pop.detector_model = static_cast<const char*>(argument);
      ORVANE_LOG(kTag, "liteGRU_pop_detector = %d", LowBits(argument));
      return true;
    case kSetPopRemoval:
      Enable(e, *static_cast<const int*>(argument));
      return true;
    default:
      return false;
  }
}

}  // namespace orvane::engine

void MISTRA_orvane_popdet_poprm_run(orvane_voip_t* engine, const int16_t* block, int count) {
  using namespace orvane::engine;
  orvane_voip_t& e = *engine;
  PopStage& pop = e.pop;
  const int prev = pop.flag;
  if (pop.state > 0) Detect(e, block, prev);
  // Comes before the early return, so that a stage that is off, or a channel without a remover,
  // still has a valid table.
  pop.gains.fill(pop.unity_gain.data());
  if (pop.state <= 0) return;

  const int channels = e.channels, frames = count / channels;
  Block lane{};
  for (int c = 0; c < channels; ++c) {
    lite_gru_popremover_t* remover = pop.removers[c].get();
    if (remover == nullptr) continue;
    for (int i = 0; i < frames; ++i) lane[i] = block[i * channels + c];
    // Runs whatever the flag says, so the remover has followed the signal by the time its gains
    // are wanted. It works on the copy in `lane`.
    MISTRA_orvane_lite_gru_popremover_run(remover, lane.data(), frames, nullptr);
    if (pop.flag) pop.gains[c] = MISTRA_orvane_popremover_get_gain(remover);
  }
}
