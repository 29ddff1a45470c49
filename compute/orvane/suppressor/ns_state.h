#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "compute/fft/fft.h"
#include "compute/orvane/base/dither.h"
#include "compute/orvane/base/handle.h"
#include "compute/orvane/neural/model.h"
#include "compute/orvane/resample/resampler.h"
#include "compute/orvane/signal/overlap_framer.h"
#include "compute/orvane/suppressor/bands.h"
#include "compute/orvane/suppressor/ns.h"

// The suppressor's record, for the files of this folder. Powers are those of the unscaled transform of 16-bit samples.
namespace orvane::ns {

inline constexpr int kMaxTransform = 1024;
inline constexpr int kMaxBins = kMaxTransform / 2 + 1;
inline constexpr float kReferencePower = 1073.7418f;  // 60 dB below full scale.
inline constexpr float kEchoFloorDb = -70;
inline constexpr float kEchoFloorGain = 0.00031622776f;
inline constexpr float kTiny = 1e-10f;
inline constexpr char kInterfaceTag[] = "Ns_interface";
inline constexpr char kCoreTag[] = "noisesuppress_proc";

// Gains that the rules compare with.
inline constexpr float kMinus10Db = 0.31f;
inline constexpr float kMinus15Db = 0.1778f;
inline constexpr float kMinus20Db = 0.1f;
inline constexpr float kMinus25Db = 0.0562f;
inline constexpr float kMinus35Db = 0.01778f;
inline constexpr float kMinus40Db = 0.01f;

using Bins = std::array<float, kMaxBins>;
using Spectrum = std::array<float, 2 * kMaxBins>;
using Framer = Handle<overlap_t, MISTRA_orvane_overlap_close>;

template <typename Array>
constexpr Array Filled(const typename Array::value_type& value) {
  Array array;
  array.fill(value);
  return array;
}

struct NoiseEstimate {
  static constexpr int kSubWindows = 8;
  static constexpr float kNoMinimum = 1e32f;

  Bins noise_psd{};
  Bins noise_mean{};
  Bins smooth_psd{};
  Bins min_psd{};
  Bins psd_ratio = Filled<Bins>(1);
  std::array<Bins, kSubWindows> sub_min = Filled<std::array<Bins, kSubWindows>>(Filled<Bins>(kNoMinimum));
  std::array<bool, kMaxBins> min_updated{};
  std::array<bool, kMaxBins> local_min{};  // The sub-window's minimum lay inside it, not at its end.
  int cur_sub = 0;
  float alpha_corr = 0.98f;
  int loud_count = 0;
};

struct EchoEstimate {
  Bins echo_psd{};
  Bins echo_ref_smooth{};
  Bins near_res{};  // Power that the echo does not explain.
  Bins near_pow{};
  Bins echo_bin_gain{};  // Undoes what the canceller has added instead of removed.
  float res_sum = 0;
  float pow_sum = 0;
  float noise_sum = 0;
  float near_energy_s = 0;
  float mix_energy_s = 0;
  float loud_ratio_db = 0;  // What the canceller has removed.
  float loud_ratio_smooth = 0;
  int echo_hint = 0;
  int drift_hold = 0;  // Frames, as is the next.
  int switch_hold = 0;
};

struct ComfortNoise {
  Bins cng_psd = Filled<Bins>(100);
  Bins cng_min = Filled<Bins>(1e10f);
  int cng_count = 0;
  DitherSource cng_seed;
};

// Per band.
struct GainMemory {
  Bins speech_prob{};
  Bins xi_smooth{};
  Bins prev_clean{};
  Bins absence_smooth{};
  float presence_threshold_db = -10;
};

struct NearTalk {
  float low_floor = kReferencePower;
  float sum_floor = kReferencePower;
  float high_level = kReferencePower;
  float out_level = kReferencePower;
  bool talk_state = false;
  int talk_count = 1;
  int frames_since = 0;  // Since the microphone was last active.
  int echo_mode = 0;     // 0 to 2: the higher, the more the near talker is spared.
  float echo_only = 0;   // 1 without near talk, 0.8 with it, and 0 without an echo estimate.
};

struct EchoFlags {
  int far_talk_fast = 0;
  int echo_hold = 0;
  int near_active = 0;
  int near_active_smooth = 0;
  int far_talk = 0;
};

// How much the suppressor takes from loud frames.
struct SnrStatistic {
  static constexpr float kEmpty = 1e-7f;

  std::array<float, 3> snr_acc_p{kEmpty, kEmpty, kEmpty};
  std::array<float, 3> snr_acc_pg2{kEmpty, kEmpty, kEmpty};
  std::array<float, 100> snr_ring{};
  int snr_ring_idx = 0;
  float snr_improve_db = 0;
};

// Finds bins that the neural gain keeps shut throughout speech.
struct VoiceChange {
  static constexpr int kColumns = 100;

  std::array<std::bitset<kColumns>, 20> vc_marks{};
  int vc_row = 0;
  bool vc_armed = true;
  int vc_countdown = 0;
};

struct Extraction {
  static constexpr float kEmpty = 1e-7f;

  std::array<float, 5> spex_score_a{1, 1, 1, 1, 1};
  std::array<float, 5> spex_score_b{1, 1, 1, 1, 1};
  std::bitset<10> spex_flags{~0ull};
  float sdr_acc_main = kEmpty;
  float sdr_acc_diff = kEmpty;
  int sdr_count = 0;
  std::array<int, 10> sdr_hist{};
  int sdr_hist_idx = 0;
  int sdr_total = 0;
  int sdr_low = 0;
  float sdr_low_ratio = 0;
};

struct NeuralGain {
  Bins nn_gain{};
  bool valid = false;  // For this frame.
  int nn_hold = 0;
  uint64_t nn_elapsed_us = 0;
  uint64_t nn_model_us = 0;
  int nn_frames = 0;
  int nn_better_frames = 0;
  float nn_better_ratio = 0;
  std::array<int, 5> nn_better_slots{};
  int nn_better_slot = 0;
  int nn_better_last = 0;
  int report_count = 0;
  VoiceChange voice_change;
  Extraction extraction;
};

// Everything that Init makes anew.
struct Stream {
  int sample_rate = 0;
  int frame_ms = 20;
  int frame_len = 0;
  int fft_len = 0;
  int num_bins = 0;
  int64_t frame_counter = 0;

  int use_fft_bands = 0;
  int num_bands = 0;
  int low_band_limit = 0;
  int min_pass_bands = 0;
  int hf_cap_start = 0;
  int hf_cap_end = 0;
  BandTables band_tables;

  std::optional<fft::RealFft> fft;
  Framer near_framer, companion_framer, mix_framer, soft_framer, magnitude_framer, no_nn_framer;
  Handle<OrvaneResampler, MISTRA_orvane_resample_close> resampler;  // To 16 kHz.
  Spectrum spectrum_no_nn{};
  std::array<int16_t, kMaxTransform> no_nn_out{};

  EchoFlags flags;
  int external_vad = 1;
  NoiseEstimate noise;
  EchoEstimate echo;
  ComfortNoise comfort;
  GainMemory memory;
  NearTalk talk;
  SnrStatistic snr;
  NeuralGain neural;

  int Bin(float hz) const { return static_cast<int>(hz * fft_len / sample_rate + 0.5f); }
};

enum NeuralState : int {
  kNeuralOn = 1,
  kNeuralOff = 0,
  kCreateError = -1,
  kLayoutError = -3,
  kPausedForMusic = -4,
  kMissingModel = -6,
  kNoModel = -9,
};

struct Models {
  using Embedding = std::array<float, nn_model_t::kEmbeddingSize>;

  std::map<int, std::string> model_paths;  // By the command that gave them.
  Model nn_model, nn_model_16k, nn_model_bt;
  std::array<Model, 2> clap_models, spex_models;
  std::array<Embedding, 2> spex_embeddings{};
  int rnn_state = kNeuralOff;
  int saved_neural_on = 0;
  int model_kind = 0;
  int nn_run_mode = kNoModel;  // Positive while the model takes samples instead of a power spectrum.
  bool use_16k_model = false;  // At 32 kHz, run `nn_model_16k` on a resampled frame.
  int bt_mode = 0;
  int spex_enabled = 0;
  int clap_state = 0;
  int spex_state = 0;
  int quant = 0;
  int shared_status = 0;
  bool create_failed = false;
  bool brother_failed = false;
  bool bluetooth_failed = false;
  bool spex_failed = false;
  const float* nn_gain_cap = nullptr;  // The pop stage's table.
};

}  // namespace orvane::ns

struct NsState : orvane::ns::Stream, orvane::ns::Models {
  int instance_id = 0;

  // Set by the policy.
  int nr_policy = 0;
  float nr_level_db = 0;
  float nr_gain = 0;  // The floor in force.
  float saved_nr_gain = 0;
  int sub_len = 0;  // Frames per sub-window of the minimum search.
  int sub_pos = 0;
  float noise_overest = 0;
  float presence_ratio = 0;

  int policy_backup = 0;
  int high_quality = 0;
  bool karaoke = false;
  int karaoke_saved_policy = 0;
  int karaoke_saved_scene = 0;

  int scene_mode = 1;
  int nld_mode = 1;
  int converge_mode = 2;
  int noise_enabled = 1;
  int only_ns = 1;
  int low_ns_when_no_echo = 0;
  int dc_suppress = 1;
  int rolloff_enable = 0;
  int music_mode = 0;
  int detect_noisy = 0;
  int ai_level = 0;
  float neural_level_db = -30;
  float snr_position = 0.3f;
  int report_log = 1;

  // Told by the caller, and without effect.
  int headset = 0;
  int hw3a = 0;
  int built_in_mode = 0;
  int special_work_mode = 0;
  int low_quality_lstm = 0;
};

// The steps of a frame, in their order.
int MISTRA_ORVANE_NS_Proc(NsState* state, const int16_t* near, const int16_t* companion, int16_t* out, int len);
void MISTRA_ORVANE_NS_run_rnn_process(NsState* state, const int16_t* near, const float* power);
void MISTRA_ORVANE_NoiseSpectrumVarEst(const float* power, float* noise_psd, int count, NsState* state);
void MISTRA_ORVANE_ResidualEchoEst(const float* power, const float* echo_ref, int count, NsState* state);
void MISTRA_ORVANE_CNG_NoiseEst(const float* smooth_psd, float* cng_psd, float* cng_min, int* cng_count, int count,
                                const NsState* state);
// `echo` is null without an echo estimate. The gains are multiplied into `spectrum`.
void NoiseSuppress(const float* power, float* noise, const float* echo, float* speech_prob, NsState* state,
                   float* spectrum);
void MISTRA_ORVANE_NS_run_rnn_report(NsState* state);

namespace orvane::ns {

// The second half of NoiseSuppress: from the estimator's gain per bin to the spectrum that is heard.
void ShapeAndApplyGain(NsState& ns, const float* power, bool with_echo, Bins& gain, float* spectrum);
void MergeNeuralGain(NsState& ns, bool with_echo, Bins& gain);
// Sets a policy even when it is the one in force.
void ApplyPolicy(NsState& ns, int policy);
void ApplyBandLayout(NsState& ns, int use_fft_bands);

}  // namespace orvane::ns
