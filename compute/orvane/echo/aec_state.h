#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "compute/orvane/convert/stream_converter.h"
#include "compute/orvane/echo/aec.h"
#include "compute/orvane/echo/block_processor.h"
#include "compute/orvane/echo/frame_processor.h"
#include "compute/orvane/suppressor/ns.h"
#include "compute/orvane/vad/smooth_flag.h"
#include "compute/orvane/vad/td_vad.h"

// The canceller's record, for the files of this folder.
namespace orvane::echo {

inline constexpr char kTag[] = "Aecm_aec";

using NarrowBlock = std::array<int16_t, 320>;  // 20 ms at the canceller's rate,
using WideBlock = std::array<int16_t, 640>;    // and at the suppressor's.

// Counts of blocks in which the far end talks, or their percentages.
struct LeakWindow {
  int mic = 0;  // Active.
  int out = 0;
  int echo_hi = 0;  // The output resembles the far end.
  int echo_lo = 0;
  int corr_hi = 0;  // The microphone does.
  int corr_mid = 0;
  int corr_lo = 0;
};

// Scores are similarities times 100.
struct Detections {
  enum Hardware3A : int { kUnknown = -1, kOff = 0, kOn = 1 };

  int invalid_hi_count = 0;
  int invalid_mid_count = 0;
  int ec_invalid = 0;
  int invalid_delay = 0;
  int invalid_events = 0;
  int invalid_mid_events = 0;
  int invalid_score_max = -1;  // Of the period under way,
  int echo_score_max = -1;
  int invalid_score_last = -1;  // and of the one before.
  int echo_score_last = -1;
  float echo_score = 0;
  int echo_level = 0;
  int echo_frames = 0;
  int echo_mid_frames = 0;

  int hw3a_detect_on = 0;
  int hw3a_state = kUnknown;  // Whether the device cancels echo itself.
  int hw3a_class = 0;
  int64_t hw3a_score_sum = 0;
  int64_t hw3a_score_count = 1;

  LeakWindow window;
  int window_frames = 0;
  std::array<LeakWindow, 10> percentages{};
  int window_index = 0;
  int leak_resets = 0;
  int simplex_votes = 0;
  int simplex = 0;
};

// What Init makes anew.
struct Call {
  DelayReport delays;
  NarrowBlock far_block{};  // The last one played; after cancelling, the one that lines up with the microphone.
  NarrowBlock far_ref{};    // The far end as it left the queue, for the detectors.
  int far_ref_slot = 0;
  TdVAD vad_far, vad_near, vad_out;
  int64_t far_frames = 0;
  int near_active = 0;
  SimpleSmoothFlag far_hyst{.off_hold = 50, .on_hold = 3};
  SimpleSmoothFlag far_fast_hyst{.off_hold = 6};
  SimpleSmoothFlag leak_hyst{.off_hold = 25};
  int echo_hold = 0;
  int ec_active = 0;
  float leak_score = 0;
  float leak_threshold = 0.62f;
  int ns_echo_flag = 0;
  int nld_frames = 0;
  int nld_state = -1;
  int nld_block = 0;
  bool mute_log_pending = true;

  int stat_blocks = 0;
  std::array<int, 5> out_peak{};
  int out_peak_slot = 0;
  Detections detections;
};

// Sets up whichever detectors exist.
void ConfigureInvalidDetector(orvane_aec_t& aec);
void ConfigureEchoDetector(orvane_aec_t& aec);

}  // namespace orvane::echo

struct orvane_aec_t : orvane::echo::Call {
  int ref_rate = 0;
  int mic_rate = 0;
  int out_rate = 0;
  int aec_rate = 0;
  int ns_rate = 0;
  bool invalid = false;
  int hq_mode = orvane::kHighQualityUnavailable;

  orvane::Handle<AecmInstance, MISTRA_iAecm_Free> aecm;
  orvane::Handle<AecBlockProcessor, MISTRA_ORVANE_Aec_Free> aec;
  orvane::Handle<NsState, MISTRA_ORVANE_Ns_Free> ns;
  orvane::StreamConverter conv_far, conv_far32k, conv_mic, conv_mic_aec, conv_det, conv_out;
  std::unique_ptr<EchoDelayProbe> det_invalid;
  std::unique_ptr<EchoDetector> det_echo;

  // Set by commands.
  int id = 0;
  int ec_mode = 1;
  int transparent_mode = 0;
  int nld_mode = 1;
  int headset = 0;
  int echo_ref_mode = 1;
  int special_mode = 4;
  int hw3a_flag = 0;
  int forced_delay = -1;
  int data_log = 1;
  int invalid_det_mode = 0;
  int echo_det_mode = 0;
};

// Measures how much of the far end is left in a block of output, at the suppressor's rate, while a detector exists.
int MISTRA_EC_DetectAll(orvane_aec_t* aec, const int16_t* samples, int count);
// Its steps, at the canceller's rate.
int MISTRA_EC_DetectEcInvalid(orvane_aec_t* aec, const int16_t* samples, int count);
void MISTRA_EC_DetectEcho(orvane_aec_t* aec, const int16_t* samples, int count);
void MISTRA_EC_DetectHW3A(orvane_aec_t* aec);
void MISTRA_EC_DetectLeakEcho(orvane_aec_t* aec, const int16_t* samples, int count);
// The largest magnitude, at most 32767, among sample 0 and every `stride`-th from sample 1 on.
int MISTRA_EC_GetMaxAbs(const int16_t* samples, int count, int stride);
