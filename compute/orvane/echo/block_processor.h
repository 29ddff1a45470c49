#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "compute/fft/fft.h"

// Models the echo path by an adaptive filter in partitions of one block, and subtracts its output. The step of each bin
// shrinks during double talk and grows while the filter is far from the path.
struct AecBlockProcessor {
  static constexpr int kMaxBlock = 128;
  static constexpr int kMaxPartitions = 45;
  static constexpr int kSlowLevel = 4;

  using Bins = std::array<float, kMaxBlock + 1>;
  // All real parts and then all imaginary parts, of the bins in use.
  static constexpr int kMaxSpectrum = 2 * (kMaxBlock + 1);
  using Spectrum = std::array<float, kMaxSpectrum>;

  int block_length = 0;
  int partitions = 0;
  int sample_rate = 0;
  float preemphasis = 0;
  float forward_scale = 0;
  std::optional<fft::RealFft> transform;

  // What a reset forgets.
  struct Filter {
    // Newest first, from partition `newest` on. With twice the room they have to be moved only once per round.
    std::array<float, 2 * (kMaxPartitions + 1) * kMaxSpectrum> far_spectra{};
    int newest = 0;
    std::array<float, kMaxPartitions * kMaxSpectrum> weights{};
    std::array<float, 2 * kMaxBlock> far_window{};
    Spectrum error_spectrum{};  // Of the previous block.
    Bins step_sizes{};
    Bins error_level{};
    Bins echo_level{};
    float pey = 1;  // How the powers of error and estimate vary together, and how much the latter varies.
    float pyy = 1;
    float far_memory = 0;
    float near_memory = 0;
    float output_memory = 0;
    int trouble_count = 0;
  } filter;

  Bins far_power{};
  Bins error_power{};
  float far_power_level = 0;
  float echo_power_level = 0;
  float step_gain = 1.1f;
  int constrained = 0;  // The partition in turn, less one.
  int speaker_switch_countdown = 0;
  bool reset_request = false;

  // Shared with the canceller. The warm-up lasts until the far end has talked for a second.
  int far_vad = 0;
  int far_activity_total = 0;
  bool warm_up = true;
  bool startup_mute = true;
  int hold_count = 0;
  int level = -9999;
  int fast_flag = 0;  // Acts as kSlowLevel.
};

int MISTRA_ORVANE_Aec_Creat(AecBlockProcessor** processor);
int MISTRA_ORVANE_Aec_Free(AecBlockProcessor* processor);
// Starts afresh. Blocks have 64 samples below 32 kHz, else up to 128; 2 to 45 partitions. -1 for anything else.
int MISTRA_ORVANE_Aec_Init(AecBlockProcessor* processor, int block_length, int partitions, int sample_rate);
// The far block must not lag behind its echo.
void MISTRA_ORVANE_Aec_ProcessBlock(AecBlockProcessor* processor, const int16_t* near, const int16_t* far,
                                    int16_t* out);
void MISTRA_ORVANE_aec_reset(AecBlockProcessor* processor);
// Resets before the next block.
void MISTRA_Aec_set_reset_flag(AecBlockProcessor* processor);
// Back to the warm-up, for at least 100 blocks.
void MISTRA_Aec_Set_SpeakerSwitch(AecBlockProcessor* processor);
