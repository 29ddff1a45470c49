#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "compute/orvane/buffers/sample_queue.h"
#include "compute/orvane/echo/delay_aligner.h"
#include "compute/orvane/filters/band_split.h"

struct orvane_aec_t;

// Queues the far end, cuts both ends into blocks, and gives the adaptive filter each near block with the far block that
// lines up with it. In the high-quality mode the filter runs on a second set of streams at twice the rate ("HD"), while
// the delay is still estimated on the first.
struct AecmCore {
  static constexpr int kFrame = 80;
  static constexpr int kBlock = orvane::DelayAligner::kBlock;
  static constexpr int kLag = 48;  // What keeps frames of 80 flowing out of blocks of 64.
  using Queue = orvane::SampleQueue<2 * (kFrame + kBlock + kLag)>;

  explicit AecmCore(int fingerprint_mode) : aligner(fingerprint_mode) {}

  Queue far, near, aligned_far;
  Queue hd_far, hd_near;
  Queue output, echo;  // At the filter's rate.
  std::vector<int16_t> far_history = std::vector<int16_t>(orvane::DelayAligner::kHistory * kBlock);
  std::vector<int16_t> hd_far_history;
  int write_index = 0;
  int stored_blocks = 0;  // Older ones count as silence.
  orvane::DelayAligner aligner;
};

struct AecmInstance {
  enum Error : int32_t {
    kUnspecified = 12000,
    kNotInitialised = 12002,
    kNullPointer = 12003,
    kBadParameter = 12004,
    kParameterWarning = 12100,
  };

  explicit AecmInstance(int fingerprint_mode) : core(fingerprint_mode) {}

  int sample_rate = 0;  // 0 before Init.
  bool hd = false;
  int32_t last_error = 0;
  orvane::SampleQueue<4000> far_end;
  orvane::SampleQueue<8000> hd_far_end;
  // The frames last read, which stand in while the far end runs dry.
  std::array<int16_t, 2 * AecmCore::kFrame> saved_far{};
  std::array<int16_t, 4 * AecmCore::kFrame> saved_hd_far{};

  // For a 32 kHz near end of which only the low band is cancelled.
  SplitState output_bands{};
  SplitState echo_bands{};
  AecmCore::Queue high_band;

  AecmCore core;
};

// All return 0, or -1 with the reason in `last_error`. Counts are 80 or 160 samples at 8 or 16 kHz.
int MISTRA_iAecm_Create(AecmInstance** instance, int fingerprint_mode);
int MISTRA_iAecm_Free(AecmInstance* instance);
int MISTRA_iAecm_Init(AecmInstance* instance, int sample_rate);
// Switches the HD streams on or off, and drops the queued far end so that both sets start level.
int MISTRA_iAecm_Init_HdEC(AecmInstance* instance, bool on);
// Forgets the delay and the blocks under way.
int MISTRA_iAecm_Reset(AecmInstance* instance);
int MISTRA_iAecm_clean_farend(AecmInstance* instance);
int MISTRA_iAecm_get_error_code(const AecmInstance* instance);
// `hd_far`, unless null, has twice the count. A full queue keeps what fits, and fails.
int MISTRA_iAecm_BufferFarend(AecmInstance* instance, const int16_t* far, const int16_t* hd_far, int count);
// Discards queued far end.
int MISTRA_iAecm_SpeedBufferFarend(AecmInstance* instance, bool hd, int count);
// Cancels 10 ms. `near`, `out` and `echo` are at the suppressor's rate, `count` and `aligned_far` at the canceller's.
// A sound-card delay outside 0..500 ms gives a warning, and is otherwise not used.
int MISTRA_iAecm_Find(orvane_aec_t* aec, const int16_t* near, int16_t* out, int count, int sound_card_ms, int16_t* echo,
                      int16_t* aligned_far);
