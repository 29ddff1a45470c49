#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "compute/orvane/delay/fingerprint_matcher.h"
#include "compute/orvane/signal/generator.h"

// Three uses of the fingerprint matcher. The owner writes the last fields of a record, calls Calcu and Reset, and then
// runs it on each block. The records are too large for the stack.

// A faint noise keeps digital silence from giving fingerprints that match everywhere.
struct DitheredMatcher : FingerprintMatcher {
  GeneratorState generator{};
  std::vector<int16_t> dithered;
};

// Measures the delay of the echo.
struct EchoDelayProbe : DitheredMatcher {
  // The best similarity seen over a stretch of loud reference, from which a factor is then set once.
  struct Tuning {
    float best_similarity = 0;
    float tuned_ms = 0;
    bool done = false;
  };
  Tuning stage_a;  // Locked.
  Tuning stage_b;  // Unlocked.
  float target_a_ms = 0;
  float loudness_threshold = 0;

  int reference_rate = 0;
  int probe_rate = 0;
  int mode = 0;  // Modes 1 and 3 search 1.8 s; mode 1 never locks; from mode 2 on the factors tune themselves.
};

void MISTRA_ECDelayCalcu_API(EchoDelayProbe* probe);
// With a history of its own in modes 0 and 2.
void MISTRA_ECDelayCalcu_Small_API(EchoDelayProbe* probe, int history_ms);
void MISTRA_ECDelayReset_API(EchoDelayProbe* probe);
// The far end first. Returns milliseconds, negative while there is no delay.
float MISTRA_ECDelayRun_API(EchoDelayProbe* probe, const int16_t* reference, int reference_count,
                            const int16_t* samples, int count);

// Tells how much of the reference a signal holds.
struct EchoDetector : DitheredMatcher {
  int rate = 0;
};

struct EchoScore {
  float score;  // The similarity, or 0 for a faint signal.
  float similarity;
};

void MISTRA_EchoDetectCalcu_API(EchoDetector* detector);
void MISTRA_EchoDetectReset_API(EchoDetector* detector);
EchoScore MISTRA_EchoDetectRun_API(EchoDetector* detector, const int16_t* reference, int reference_count,
                                   const int16_t* samples, int count);

// Finds a signal coming round again, later than the line delay.
struct LoopDetector : DitheredMatcher {
  std::deque<int16_t> line;
  int line_length = 0;
  float confirmed_delay_ms = kNoDelay;
  int jump_count = 0;

  int sample_rate = 0;
  int line_delay_ms = 0;
  int history_ms = 0;
};

void MISTRA_LOOP_DETECTCalcu_API(LoopDetector* detector);
void MISTRA_LOOP_DETECTReset_API(LoopDetector* detector);
// Compares the signal with its own past. Returns 1 for a match; the delay is negative while there is none.
int MISTRA_LOOP_DETECTRun_API(LoopDetector* detector, const int16_t* samples, int count, float* similarity,
                              float* delay_ms);
// Compares the signal, to which it adds the noise, with the reference that the next function feeds.
int MISTRA_LOOP_DETECTRun_API_1(LoopDetector* detector, int16_t* samples, int count, float* similarity,
                                float* delay_ms);
void MISTRA_LOOP_DETECTRun_API_2(LoopDetector* detector, const int16_t* reference, int count);
