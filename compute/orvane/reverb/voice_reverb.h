#pragma once

#include <array>
#include <memory>

#include "compute/orvane/reverb/stereo_reverb.h"
#include "compute/orvane/reverb/voice_reverb_blocks.h"

// On one channel of samples in -1..1: an exciter, then either the stereo reverb or an echo that feeds a delay network.
struct VoiceReverb {
  static constexpr int kUserPreset = 0;
  // The exciter's amount and its two corner controls, then the four parameters of the stereo reverb.
  static constexpr int kUserValues = 7;

  VrebExc exciter;
  VrebEcho echo;
  float echo_feedback = 0;
  VrebFdn fdn;
  float echo_level = 0;
  float fdn_level = 0;
  std::unique_ptr<StereoReverb> stereo;
  int use_stereo = 0;
};

// A setting in the user's units.
struct VrebIf {
  float exciter_first_hz = 0;
  float exciter_second_hz = 0;
  float exciter_mix = 0;
  float fdn_feedback = 0;
  float fdn_low_pass = 0;  // A fraction of the sample rate.
  float echo_shortest_ms = 0;
  float echo_longest_ms = 0;
  float echo_decay = 0;
  float echo_level_db = 0;
  float fdn_level_db = 0;
  std::array<float, 4> stereo{};
  int use_stereo = 0;
  int fdn_delay_scale = 3;
  int sample_rate = 0;
};

// The same in the blocks' units.
struct VrebParam {
  VrebExcParam exciter;
  VrebEchoParam echo;
  VrebFdnParam fdn;
  float echo_level = 0;
  float fdn_level = 0;
  std::array<float, 4> stereo{};
  int use_stereo = 0;
};

int MISTRA_VrebIfParser(VrebParam* param, const VrebIf* setting);

// Each returns 0, or -1 for a null handle or a rate out of range, and then changes nothing.
int MISTRA_libVoiceReverbCreate(VoiceReverb** handle);
int MISTRA_libVoiceReverbFree(VoiceReverb* reverb);
// Clears the memories and the parameters.
int MISTRA_libVoiceReverbReset(VoiceReverb* reverb, int sample_rate, int channels, int frame_length,
                               float max_pre_delay);
// Presets 1 to 7 are fixed, and any higher number is one more. Only kUserPreset reads `user_values`.
int MISTRA_libVoiceReverbParser(VoiceReverb* reverb, int sample_rate, int preset, const float* user_values);
// May run in place. Gives -1, after the exciter, when the stereo reverb is selected and was not reset to one channel.
int MISTRA_libVoiceReverbProc(VoiceReverb* reverb, const float* in, float* out, int count);
