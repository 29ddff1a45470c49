#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "compute/orvane/base/dither.h"
#include "compute/orvane/convert/down_mixer.h"
#include "compute/orvane/convert/stream_converter.h"
#include "compute/orvane/echo/aec.h"
#include "compute/orvane/engine/background_noise.h"
#include "compute/orvane/engine/dc_filter.h"
#include "compute/orvane/engine/pop_stage.h"
#include "compute/orvane/engine/voip.h"
#include "compute/orvane/gain/controller.h"
#include "compute/orvane/gain/normaliser.h"
#include "compute/orvane/neural/model.h"
#include "compute/orvane/suppressor/ns.h"
#include "compute/orvane/vad/pitch_vad.h"

// The engine's record, for the files of this folder.
namespace orvane::engine {

inline constexpr char kTag[] = "orvane_voip";
inline constexpr int kBlocksPerSecond = 50;
inline constexpr int kAnalysisRate = 8000;
inline constexpr int kModelRate = 16000;
inline constexpr int kHighestRate = 32000;
inline constexpr int kAnalysisFrames = kAnalysisRate / kBlocksPerSecond;
inline constexpr int kPitchVadMode = 2;

using Block = std::array<int16_t, 2 * kHighestRate / kBlocksPerSecond>;
using AnalysisBlock = std::array<int16_t, 2 * kAnalysisFrames>;
using Mixer = Handle<DownMixer, MISTRA_orvane_stereo2mono_close>;

struct Channel {
  Handle<orvane_aec_t, MISTRA_orvane_aec_close> aec;
  NsState* ns = nullptr;  // The canceller's.
  Model micoff;
};

struct Gate {
  int hangover = 50;  // Blocks.
  int hangover_reload = 50;
  bool was_open = false;
  std::vector<float> fade_in;
};

}  // namespace orvane::engine

struct orvane_voip_t {
  int caller_frames = 0;  // Per block.
  int rate = 0;           // The internal one.
  int channels = 0;
  int frames() const { return rate / orvane::engine::kBlocksPerSecond; }
  int count() const { return frames() * channels; }

  // Set by commands.
  int aec_on = 1;
  int aec_aux = 0;
  int ns_on = 1;
  int agc_mode = 0;
  int agc_pitch_hold = 0;
  int vad_on = 0;
  int gate_on = 0;
  int speaker_on = 0;
  int spex_link = 0;
  int dither_on = 0;
  int dc_remove_on = 1;
  int separate_render = 0;
  int pitch_vad_level = 0;
  int howl_mode = 0;
  int ns_scene = 0;
  int ns_policy = 3;
  int rnn_mode = 0;
  int ai_level = 0;
  int volume = 0;  // Then replaced by each advice.
  std::array<float, 4> agc_extra{-1, -1, -1, -1};
  std::string micoff_model;
  std::string howl_model;

  // Of the last block.
  float capture_db = 0;
  float render_db = -90;
  float noise_db = 0;
  int voice_flag = 0;
  int speech_db_in = 0;
  int speech_db_out = 0;
  uint64_t t_aec = 0;  // Microseconds.
  uint64_t t_ns1 = 0;
  uint64_t t_ns2 = 0;
  orvane::engine::AnalysisBlock buf8k{};      // Mono, after echo and noise are gone.
  orvane::engine::AnalysisBlock buf8k_pre{};  // All channels, without the neural gain.

  // The stages, in their order.
  orvane::StreamConverter conv_render_in, conv_capture_in;
  LevelMeter level_capture, level_render;
  orvane::Handle<DcFilter, MISTRA_orvane_rdc_close> rdc;
  orvane::Handle<background_noise_t, MISTRA_orvane_background_noise_close> bgn;
  std::vector<orvane::engine::Channel> lanes;  // One per channel.
  orvane::Model howl;
  orvane::StreamConverter conv16k_mono_in, conv16k_mono_out, conv16k_in, conv16k_out;
  orvane::Handle<pitch_vad_state, MISTRA_orvane_pitch_vad_close> pitch_vad;
  orvane::engine::PopStage pop;
  orvane::Handle<orvane_agc_t, MISTRA_orvane_agc_close> agc;
  PesvState pesv_in, pesv_out;
  orvane::Normaliser voln = orvane::MakeNormaliser();  // As a voice detector.
  orvane::engine::Gate gate;
  orvane::DitherSource lcg;
  orvane::StreamConverter conv_capture_out;
  orvane::engine::Mixer s2m_render, s2m_pitch, s2m_vad8k, s2m_level8k;
};

AgcParameterCallback MISTRA_agc_param_cb;
