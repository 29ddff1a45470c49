/*
 * Carries the caller's settings into the suppressor's state and reads a few results back. Plain
 * switches go through Set, which stores one field, while the noise depth comes from a table of
 * policies that LoadPolicy copies into the state. ApplyPolicy also records the policy's number.
 * Karaoke and high quality may both replace the loaded policy, and the number kept in the state
 * lets the former one return afterwards.
 */
#include <algorithm>
#include <cmath>

#include "compute/orvane/base/decibels.h"
#include "compute/orvane/base/log.h"
#include "compute/orvane/suppressor/ns_state.h"

using namespace orvane;
using namespace orvane::ns;

namespace {

struct Policy {
  float level_db;
  int window_20ms;
  int window_10ms;
  float noise_overest;
  float presence_ratio;
};

constexpr int kMildestPolicy = -4;
constexpr int kStrongestPolicy = 3;
constexpr int kMusicPolicy = -1;
// Ordered from policy -4 to 3, since the number less kMildestPolicy is the index: -1, the music
// policy, is the fourth row.
constexpr Policy kPolicies[] = {
    {-1, 50, 70, 0.0f, 0.6f},  {-10, 50, 70, 0.5f, 1.4f}, {-12, 50, 70, 0.8f, 1.6f}, {-12, 30, 55, 0.8f, 1.6f},
    {-12, 15, 25, 0.8f, 1.6f}, {-17, 15, 25, 1.0f, 2.0f}, {-18, 12, 22, 1.2f, 2.2f}, {-20, 10, 20, 1.4f, 2.4f},
};

// The policy must lie from -4 to 3, as nothing here checks it. Leaves nr_policy and saved_nr_gain
// alone, so high quality can load a row under the caller's number.
void LoadPolicy(NsState& ns, int policy) {
  const Policy& row = kPolicies[policy - kMildestPolicy];
  ns.nr_level_db = row.level_db;
  ns.nr_gain = GainFromDb(row.level_db);
  ns.sub_pos = ns.sub_len = ns.frame_ms == 20 ? row.window_20ms : row.window_10ms;
  ns.noise_overest = row.noise_overest;
  ns.presence_ratio = row.presence_ratio;
}

// A depth of either sign as a level from -shallowest to -70 dB.
float DepthDb(float level_db, float shallowest) { return -std::fmin(std::fmax(std::abs(level_db), shallowest), 70.0f); }

// Owner is deduced because a field such as flags belongs to the base Stream, and a pointer to it
// has that base's type. The field and the value must agree in type exactly.
template <typename Owner, typename T>
int Set(NsState* state, T Owner::*field, T value) {
  if (!state) return -1;
  state->*field = value;
  return 0;
}

void EnterKaraoke(NsState& ns, bool keeps_policy) {
  ns.karaoke = true;
  ns.karaoke_saved_scene = ns.scene_mode;
  ns.karaoke_saved_policy = ns.nr_policy;
  if (!keeps_policy) MISTRA_ORVANE_Ns_Set_NRpolicy(&ns, kMusicPolicy);
}

void LeaveKaraoke(NsState& ns) {
  ns.karaoke = false;
  ns.scene_mode = ns.karaoke_saved_scene;
  // High quality has its own row loaded, which must stay, so only the number goes back.
  // MISTRA_ORVANE_Ns_EnableKaraokMode then copies it to policy_backup, and the row itself is
  // loaded when high quality ends.
  if (ns.high_quality) {
    ns.nr_policy = ns.karaoke_saved_policy;
  } else {
    MISTRA_ORVANE_Ns_Set_NRpolicy(&ns, ns.karaoke_saved_policy);
  }
}

}  // namespace

void orvane::ns::ApplyPolicy(NsState& ns, int policy) {
  ns.nr_policy = std::clamp(policy, kMildestPolicy, kStrongestPolicy);
  LoadPolicy(ns, ns.nr_policy);
  ns.saved_nr_gain = ns.nr_gain;
}

// Needs the rate, transform length and bin count in place, because Bin divides by the rate. With a
// 512-point transform at 16 kHz, 500 Hz gives a limit of 17 and 4500 Hz a start of 145.
void orvane::ns::ApplyBandLayout(NsState& ns, int use_fft_bands) {
  const bool wide = ns.sample_rate > 16000;
  ns.use_fft_bands = use_fft_bands;
  if (use_fft_bands) {
    ns.num_bands = ns.num_bins;
    ns.low_band_limit = ns.Bin(500) + 1;
    ns.min_pass_bands = ns.num_bins / 2;
    ns.hf_cap_start = ns.Bin(4500) + 1;
    ns.hf_cap_end = wide ? ns.Bin(7500) + 1 : ns.num_bins;
  } else {
    ns.num_bands = kBands;
    ns.low_band_limit = 5;
    ns.min_pass_bands = 3;
    ns.hf_cap_start = wide ? 17 : 21;
    ns.hf_cap_end = wide ? 20 : kBands;
  }
}

int MISTRA_ORVANE_Ns_Set_NRlevel(NsState* state, float level_db) {
  if (!state) return -1;
  // 12 and -12 both give -12 dB, 3 gives -5 and 100 gives -70.
  state->nr_level_db = DepthDb(level_db, 5);
  state->saved_nr_gain = state->nr_gain = GainFromDb(state->nr_level_db);
  return 0;
}

int MISTRA_ORVANE_Ns_Set_NRpolicy(NsState* state, int policy) {
  if (!state) return -1;
  // Naming the policy in force changes nothing, so a depth set by MISTRA_ORVANE_Ns_Set_NRlevel
  // survives it; any other number replaces that depth.
  if (policy != state->nr_policy) ApplyPolicy(*state, policy);
  return 0;
}

int MISTRA_ORVANE_Ns_Get_NRpolicy(const NsState* state, int* policy) {
  if (!state || !policy) return -1;
  *policy = state->nr_policy;
  return 0;
}

int MISTRA_ORVANE_NS_Get_Policy(const NsState* state, int* scene) {
  if (!state || !scene) return -1;
  *scene = state->scene_mode;
  return 0;
}

int MISTRA_ORVANE_Ns_set_SpecialWorkMode(NsState* state, int mode) {
  if (state && mode >= 0 && mode <= 3) state->nld_mode = mode == 0;
  return Set(state, &NsState::special_work_mode, mode);
}

int MISTRA_ORVANE_Ns_EnableKaraokMode(NsState* state, int mode) {
  if (!state) return -1;
  state->nld_mode = mode == 0 ? 1 : mode == 1 || mode == 3 ? 0 : 2;
  // Only the step into karaoke saves the scene and policy. Going from mode 1 to 2 saves nothing,
  // or the music policy would take the place of the caller's.
  if (mode > 0 && !state->karaoke) EnterKaraoke(*state, mode == 3);
  if (mode == 0 && state->karaoke) LeaveKaraoke(*state);
  state->policy_backup = state->nr_policy;
  return 0;
}

int MISTRA_ORVANE_Ns_Set_HighQualityNS(NsState* state, int on) {
  if (!state) return -1;
  if (on == state->high_quality) return 0;
  state->high_quality = on;
  if (on) {
    LoadPolicy(*state, kMusicPolicy);
    state->policy_backup = state->nr_policy;
  } else {
    // MISTRA_ORVANE_Ns_Set_NRpolicy would not do: when nr_policy still holds this number, it
    // returns without loading the row.
    ApplyPolicy(*state, state->policy_backup);
  }
  return 0;
}

void MISTRA_ORVANE_Ns_Set_UseFFT(NsState* state, int on) {
  // Without a transform the rate may still be 0, by which Bin cannot divide.
  if (state && state->fft) ApplyBandLayout(*state, on);
}

int MISTRA_ORVANE_Ns_Set_MusicMode(NsState* state, int mode) {
  if (!state) return -1;
  if (mode == state->music_mode) return 0;
  state->music_mode = mode;
  // The paused state is negative, so MISTRA_ORVANE_NS_run_rnn_process finds no positive rnn_state
  // and marks the gain invalid. Mode 0 brings back what saved_neural_on holds.
  state->rnn_state = mode > 0 ? kPausedForMusic : state->saved_neural_on;
  ORVANE_LOG(kInterfaceTag, "ns music-mode:%d!\n", mode);
  return 0;
}

int MISTRA_ORVANE_Ns_set_DetectNoisy(NsState* state, int on) {
  if (state && on != state->detect_noisy) ORVANE_LOG(kInterfaceTag, "DetectNoisy:%d\n", on);
  return Set(state, &NsState::detect_noisy, on);
}

int MISTRA_ORVANE_Ns_Set_AI_level(NsState* state, int level) {
  if (state) ORVANE_LOG(kInterfaceTag, "ORVANE_Ns_Set_AI_level:%d", level);
  return Set(state, &NsState::ai_level, level);
}

int MISTRA_ORVANE_Ns_Set_RnnLevel(NsState* state, float level_db) {
  return Set(state, &NsState::neural_level_db, DepthDb(level_db, 20));
}

int MISTRA_ORVANE_Ns_Set_SceneMode(NsState* state, int scene) {
  return Set(state, &NsState::scene_mode, std::max(scene, 0));
}

int MISTRA_ORVANE_Ns_EnableNLD(NsState* state, int mode) { return Set(state, &NsState::nld_mode, mode); }

int MISTRA_ORVANE_Ns_Set_IdName(NsState* state, int id) { return Set(state, &NsState::instance_id, id); }

int MISTRA_ORVANE_Ns_Set_External_VadFlag(NsState* state, int voice) {
  return Set(state, &NsState::external_vad, voice);
}

int MISTRA_ORVANE_Ns_EnableSupressStationaryNoise(NsState* state, int on) {
  return Set(state, &NsState::noise_enabled, on);
}

void MISTRA_ORVANE_Ns_Set_HeadsetOn(NsState* state, int on) { Set(state, &NsState::headset, on); }

void MISTRA_ORVANE_Ns_Set_ConvergeMode(NsState* state, int mode) {
  Set(state, &NsState::converge_mode, std::clamp(mode, 0, 2));
}

void MISTRA_ORVANE_Ns_Set_LowNoiseSupressWhenNoEcho(NsState* state, int on) {
  Set(state, &NsState::low_ns_when_no_echo, on);
}

void MISTRA_ORVANE_Ns_Set_OnlyNs(NsState* state, int on) { Set(state, &NsState::only_ns, on); }

void MISTRA_ORVANE_Ns_set_HW3A(NsState* state, int on) { Set(state, &NsState::hw3a, on); }

void MISTRA_ORVANE_Ns_Set_LowQualityLSTM(NsState* state, int on) { Set(state, &NsState::low_quality_lstm, on); }

void MISTRA_ORVANE_Ns_Set_EchoFlag(NsState* state, int far_talk_fast, int echo_hold, int near_active,
                                   int near_active_smooth, int far_talk) {
  // Filled by position with values of one type, so the order must match the fields of EchoFlags; a
  // swap would still compile.
  Set(state, &NsState::flags, EchoFlags{far_talk_fast, echo_hold, near_active, near_active_smooth, far_talk});
}

int MISTRA_ORVANE_Ns_Set_SpeakerSwitch(NsState* state) {
  if (!state) return -1;
  state->echo.switch_hold = 40;
  return 0;
}

int MISTRA_ORVANE_Ns_Set_DelayDrifting(NsState* state) {
  if (!state) return -1;
  state->echo.drift_hold = 50;
  return 0;
}

const int16_t* MISTRA_ORVANE_Get_ProcessOutNoRNN(const NsState* state) {
  return state && state->detect_noisy ? state->no_nn_out.data() : nullptr;
}

int MISTRA_ORVANE_Ns_GetSpeechGain(const NsState* state, float* gains) {
  if (!state || !gains) return 0;
  // Stands only without a neural gain, as the copy below overwrites it. The buffer needs num_bins
  // floats, and at least one.
  gains[0] = -1;
  if (state->rnn_state > 0 && state->neural.valid) std::copy_n(state->neural.nn_gain.begin(), state->num_bins, gains);
  return state->num_bins;
}

int MISTRA_ORVANE_Ns_Get_RnnMode(const NsState* state) {
  if (!state) return -2;
  // Either model is enough to report rnn_state, which may itself be one of the negative codes.
  return state->nn_model || state->nn_model_bt ? state->rnn_state : kNoModel;
}

int MISTRA_ORVANE_Ns_Get_gruMode(const NsState* state) { return state ? state->nn_run_mode : -1; }

int MISTRA_ORVANE_Ns_Get_LeakEcho_RnnMode(const NsState* state) { return state ? kNoModel : -2; }

int MISTRA_ORVANE_Ns_Get_LSTM_Better_Duration(const NsState* state) {
  return state ? state->neural.nn_better_frames : 0;
}

float MISTRA_ORVANE_Ns_Get_LSTM_Better_Ratio(const NsState* state) { return state ? state->neural.nn_better_ratio : 0; }

int MISTRA_ORVANE_Ns_Get_ValforTest(const NsState* state) { return state ? state->neural.nn_better_last : 0; }
