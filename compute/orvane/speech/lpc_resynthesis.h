#pragma once

#include <cstdint>

#include "compute/orvane/buffers/reframe_buffer.h"
#include "compute/orvane/buffers/window_framing.h"
#include "compute/orvane/filters/filter_objects.h"

// Whitens mono speech through its own predictor and colours it again through an altered one, a hop of half a frame at
// a time. The owner writes the last five fields; only `mode` may change without a new Calcu. With a frame length or an
// order out of range, audio passes unchanged.
struct LpcState {
  static constexpr int kMaxFrame = 2048;
  static constexpr int kMaxOrder = 100;

  // Modes 1 to 6 are the rules of MISTRA_changeroot. An unknown mode keeps the last synthesis filter.
  enum Mode {
    kNarrowFormants = -2,
    kUnchanged = 0,
    kFirstRootRule = 1,
    kLastRootRule = 6,
    kThroughRoots = 100,
    kRaiseLineSpectrum = 101,
    kThroughLineSpectrum = 102,
    kThroughLineSpectrumAlias = 200,
    kResidual = 222,
  };

  OwasState framing;
  ReframeBuffer inputBuffer;
  ReframeBuffer outputBuffer;
  FilterfState analysisFilter{};
  FilterfState synthesisFilter{};
  FilterfState preEmphasisFilter{};
  FilterfState deEmphasisFilter{};

  int sampleRate = 0;
  int frameLength = 0;
  int order = 0;
  int mode = kUnchanged;
  int emphasis = 0;
};

void MISTRA_LPCReset_API(LpcState* state);
void MISTRA_LPCCalcu_API(LpcState* state, double unused = 0);
// Any count, and may run in place. A block for which not enough is ready comes out silent.
void MISTRA_LPCRun_API(LpcState* state, const int16_t* in, int count, int16_t* out);
// One hop, which comes out a hop later. A silent one is copied at once and leaves no trace in the state.
void MISTRA_LPCRun_APIintl(LpcState* state, const int16_t* in, int16_t* out);

// Analysis alone: order + 1 coefficients for each whole hop, into the next of the caller's arrays.
void MISTRA_LPCanaRun_API(LpcState* state, const int16_t* in, int count, double* const* coefficients, int* frames);
void MISTRA_LPCanaRun_APIintl(LpcState* state, const int16_t* in, double* coefficients);
