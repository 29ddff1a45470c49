#pragma once

#include <cstdint>
#include <vector>

#include "compute/orvane/delay/fingerprint_extractor.h"
#include "compute/orvane/filters/filter_objects.h"

// Lengths count fingerprints. A factor is the share of bits that must agree: A for a match, B for a delay.
struct FingerprintSettings {
  int length = 30;
  int short_length = 20;  // Until a delay is found.
  int quiet_length = 25;  // After a long pause.
  float a_factor = 0.65f;
  float b_factor = 0.6f;
  float unlocked_b_factor = 0.6f;
  float quiet_b_factor = 0.67f;
  float level_gate_db = -36;  // A near chunk above this is active.
  float near_gate_db = -75;
  float activity_threshold = 0.45f;
  int history_ms = 780;
  int start_offset_ms = 0;
  int largest_jump_ms = 5000;  // A rise of the delay by this much needs confirmations.
  float low_frequency = 0;
  int extractor_mode = 1;
};

// Finds where in the far signal's recent fingerprints the near signal's latest ones lie. The owner writes the settings
// and the rates, and calls Calcu and Reset.
struct FingerprintMatcher {
  static constexpr int kNoDelay = -123;

  FingerprintSettings settings;
  int far_rate = 0;
  int near_rate = 0;

  // Derived from the settings. The limits count differing bits.
  int current_length = 0;
  int counted_bands = 0;
  int weak_bits = 0;
  int a_bits = 0;
  int b_bits = 0;
  int history_frames = 0;
  int start_index = 0;
  bool reapply_unlocked = false;  // Set after changing a factor.
  bool reapply_locked = false;

  struct Search {
    float last_delay_ms = kNoDelay;
    int jump_count = 0;
    int match_offset = kNoDelay;  // Frames, as is the next.
    int delay_index = kNoDelay;
    bool locked = false;
    bool updated = false;  // This run judged a candidate.
    int best = 8192;
    float activity = -1;
    int quiet_count = 0;
    int loud_count = 0;
    int match = 0;
    int weak_match = 0;
    int hold = 0;
  } search;

  FingerprintExtractor far_extractor;
  FingerprintExtractor near_extractor;
  MovingSumState activity_sum{};
  std::vector<uint32_t> far_history;  // Oldest first.
  std::vector<uint32_t> near_history;
  Fingerprints far_block;
  Fingerprints near_block;
  std::vector<int> distances;
};

void MISTRA_FPAUTHENTICATEecdelaySettings_API(FingerprintMatcher* matcher);
void MISTRA_FPAUTHENTICATEecdelaySettings_Small_API(FingerprintMatcher* matcher, int history_ms);
void MISTRA_FPAUTHENTICATEecdelayhowlingSettings_API(FingerprintMatcher* matcher);
void MISTRA_FPAUTHENTICATEechodetectSettings_API(FingerprintMatcher* matcher);
// Returns the limit of a weak match.
int MISTRA_FPAUTHENTICATECalcu_API(FingerprintMatcher* matcher);
void MISTRA_FPAUTHENTICATEReset_API(FingerprintMatcher* matcher);

// The runs return 1 for a match. The first two search as soon as they can and adapt their length; with `mode` 1 the
// first never locks, and the second follows the tunable factors. The third waits for a full history.
int MISTRA_FPAUTHENTICATERun_API_ecdelay(FingerprintMatcher* matcher, const int16_t* far, int far_count,
                                         const int16_t* near, int near_count, int mode);
int MISTRA_FPAUTHENTICATERun_API_ecdelay_v1(FingerprintMatcher* matcher, const int16_t* far, int far_count,
                                            const int16_t* near, int near_count);
int MISTRA_FPAUTHENTICATERun_API(FingerprintMatcher* matcher, const int16_t* reference, int reference_count,
                                 const int16_t* current, int current_count);
// Looks for the near history in `history_frames + current_length` given fingerprints.
int MISTRA_FPAUTHENTICATE_fixedori_Run_API(FingerprintMatcher* matcher, const uint32_t* reference);

// The share of agreeing bits at the best place; about 0.55 for unrelated signals.
float MISTRA_FPAUTHENTICATE_samerate_API(const FingerprintMatcher* matcher);
// In milliseconds, negative while there is none: the place of the last match, and the smoothed delay.
float MISTRA_FPAUTHENTICATE_delay_API(const FingerprintMatcher* matcher);
float MISTRA_FPAUTHENTICATE_delayRealtime_API(FingerprintMatcher* matcher);
