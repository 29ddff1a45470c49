#pragma once

#include <array>
#include <cstdint>

#include "compute/orvane/dynamics/dynamic_processor.h"
#include "compute/orvane/dynamics/echo_state.h"
#include "compute/orvane/dynamics/microphone.h"
#include "compute/orvane/filters/filter_objects.h"
#include "compute/orvane/level/speech_statistics.h"
#include "compute/orvane/resample/band_resampler.h"
#include "compute/orvane/resample/resampler.h"
#include "compute/orvane/speech/pitch_average.h"
#include "compute/orvane/speech/pitch_ncc.h"

// Analyses frames of 20 ms and decides the gain for the next one: a digital gain, or the microphone's volume and boost.
// Levels are in dB below full scale, gains linear unless named _db, and holds in milliseconds.
namespace orvane::agc {

enum ModeFlag : int {
  kCompress = 0x001,
  kNoiseCurve = 0x004,  // The compressor's curve follows the noise floor.
  kEchoCurve = 0x008,   // It follows the echo state.
  kCurveFollowsVad = 0x010,
  kHeadroom = 0x040,
  kGateOnly = 0x080,
  kLoudCurve = 0x100,
  kGateAfter = 0x200,
  kRaisedCurve = 0x400,
  kForceVad = 0x800,
};

enum MicType : int { kNoMic = 0, kDigitalMic = -5, kAnalogMic = -20 };

inline constexpr int kFrameMs = 20;
inline constexpr int kSettledMs = 15000;
inline constexpr float kFullVolume = 65535;
inline constexpr float kLoudLimitDb = -9;

// What is known of a microphone. This is the layout of the state file.
struct MicMemory {
  static constexpr int kBoosts = 7;
  static constexpr int kVolumes = 21;  // 80 to 100 %.
  static constexpr float kNeverObserved = 123;
  static constexpr int16_t kNoMarker = static_cast<int16_t>(53191);

  void Forget();

  std::array<std::array<float, kVolumes>, kBoosts> noise_at_gain;
  std::array<float, kBoosts> jump_gain;  // The volume at which the noise leaps up.
  MicProperty property;
  float boost = 0;
};
static_assert(sizeof(MicMemory) == 676);

// The values that a reset restores.
struct Live {
  float gain = 1;
  bool initialised = false;
  int elapsed_ms = 0;  // Without far speech.
  float mean_level = -95;
  float max_level = -95;
  float speech_level = -90;
  float max_speech_level = -90;
  NoiseTracker floor_a;  // Of the frames' means,
  NoiseTracker floor_b;  // and of their maxima.
  int vad_flag = 1;
  int vad_hang = 11;
  int pitch_lag = 0;
  int pitch_external = 0;
  float periodicity = 0;
  int gate_countdown = 4;
  SimplexState detector;
  float pregain_scale = 1.1220185f;
  int pregain_count = 0;

  int voiced_hold = 0;
  int periodic_count = 0;
  int periodic_hold = 0;
  int speech_evidence_hold = 0;
  int near_max_hold = 0;
  int near_max_build = 0;
  int up_hold = 0;
  int down_hold = 0;
  int change_hold = 0;
  int up_steps = 0;
  int down_steps = 0;
  int noise_cap_ms = 500;
  float recent_max = -90;
  std::array<float, 210> recent_window{};
  int recent_fill = 0;

  bool restored = false;  // `saved` describes this very microphone.
  int saved_volume = -1;  // The last gain word of the session that saved it.
  float boost_db = 0;
  float boost_db_prev = 0;
  float boost_cap = 100;
  int quiet_boost_count = 0;
  int loud_frames = 0;
  struct CutWindow {
    int clip_frames = 0;
    int low_gain_frames = 0;
    int clip_events = 0;
  } cut_window;
  struct RaiseWindow {
    int frames = 0;
    int loud_events = 0;
    float window_floor_min = 0;
    float window_r_max = -95;
  } raise_window;

  float learned_floor_gain = 1;
  float quiet_floor_gain = 0;
  int quiet_count = 0;
  int quiet_periods = 0;
  int active_count = 0;
  bool host_volume_changed = false;
};

}  // namespace orvane::agc

// Too large for the stack. The owner writes the first group of fields between Reset and Calcu.
struct AgcState : orvane::agc::Live {
  int channels = 0;
  int sample_rate = 0;
  float target_level_db = 0;
  float max_gain_db = 0;
  float min_gain_db = 0;
  float init_gain_db = 0;
  int moba_mode = 0;                               // 1: raise only on speech near the loudest heard so far.
  std::array<float, 4> mic_props{-1, -1, -1, -1};  // Boost: current, minimum, maximum and step.
  int mode_flags = 0;
  int mic_type = 0;
  int feedback_mode = 0;
  int bypass = 0;
  OrvaneResampler* resampler_for_agc = nullptr;  // To 8 kHz, in place of the built-in one.

  orvane::agc::MicMemory mic{};
  orvane::agc::MicMemory saved{};
  BoostFeedbackParameters steps;
  float high_limit_db = 0;
  float (*gain_model)(const AgcState* state, float boost, float gain, float step) = nullptr;

  LevelMeter meter;
  DynamicState dynamics;
  PesvState pesv;
  FilterState weighting{};
  ResampleState resampler{};
  PitchNcc pitch;
  PitchAvg period;
};

struct AgcFrameIn {
  static constexpr float kNoNoiseLevel = 12345;  // As any other positive value.

  float step_db = 0;  // Receives the step chosen.
  float output_level_db = -90;
  float noise_db = kNoNoiseLevel;
};

struct AgcFrameOut {
  int32_t gain_word = 0;  // The gain times 65535, or the change of the boost.
  int32_t vad_flag = 0;
  int32_t volume = 0;
  int32_t speech_mode = 0;  // An input: 1 or 2 while the far end is heard.
};

inline int MISTRA_AGCInit_API() { return 0; }
inline int MISTRA_AGCUninit_API() { return 0; }
void MISTRA_AGCReset_API(AgcState* state);
void MISTRA_AGCCalcu_API(AgcState* state);
// `count` interleaved values, at most 1056 frames; may run in place. Applies no gain, only compressor and gate.
void MISTRA_AGCRun_API(AgcState* state, int16_t* in, int count, int16_t* out, AgcFrameIn* frame_in,
                       AgcFrameOut* frame_out);
// The constants that Calcu sets.
void MISTRA_Options_for_ORVANE_AGC(AgcState* state);
void MISTRA_Options_for_ORVANE_NoiseRepair(AgcState* state);

// The record as a meter of the noise floor alone, which is `floor_b`.
void MISTRA_GetNoiseReset_API(AgcState* state);
void MISTRA_GetNoiseCalcu_API(AgcState* state);
void MISTRA_GetNoiseRun_API(AgcState* state, const int16_t* block, int count);
// Returns the mean level.
float MISTRA_GetNoiseandAvgRun_API(AgcState* state, const int16_t* block, int count);
