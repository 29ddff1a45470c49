#pragma once

#include <cstdint>

// Filter records that their owners embed. The owner sets the type and loads the coefficients, by the set-up call or
// by writing the fields, and resets before each stream. Blocks may have any length, and `out` may be `in`.

namespace orvane {
enum FilterType : int32_t { kFilterFir = -1, kFilterIir = 0, kFilterSections = 1, kFilterMovingAverage = 2 };
}

// 16-bit audio, mono or interleaved stereo.
struct FilterState {
  static constexpr int kMaxCoefficients = 600;
  static constexpr int kHistorySize = 1656;

  struct Channel {
    int16_t input_history[kHistorySize];  // Also the ring of the moving average.
    int32_t average_position;
    int32_t average_sum;
    float output_history[kHistorySize];
    float section_inputs[kMaxCoefficients];
    float section_outputs[kMaxCoefficients];
  };

  Channel left;
  Channel right;
  float numerator[kMaxCoefficients];
  float denominator[kMaxCoefficients];  // The first is taken as 1.
  int32_t numerator_count;              // Also the length of the FIR and of the moving average.
  int32_t denominator_count;
  int32_t order;
  int32_t sections;
  int32_t section_order;  // 2 or 4
  int32_t channels;       // 1 or 2; the moving average is mono only.
  int32_t type;           // orvane::FilterType
};

void MISTRA_FilterReset_API(FilterState* filter);
// A positive type takes section tables (see MISTRA_SecOrSecMatlab), any other order + 1 plain coefficients.
void MISTRA_FilterCalcu_API_FromMatlabTable(FilterState* filter, const float* numerator, const float* denominator,
                                            int order, int type);
// `count` covers both channels.
void MISTRA_FilterRun_API(FilterState* filter, const int16_t* in, int count, int16_t* out);

// Float audio, mono, summed in double precision.
struct FilterfState {
  static constexpr int kMaxCoefficients = 201;
  static constexpr int kHistorySize = 2048 + kMaxCoefficients - 1;

  float input_history[kHistorySize];
  double output_history[kHistorySize];
  double numerator[kMaxCoefficients];
  double denominator[kMaxCoefficients];
  int32_t numerator_count;
  int32_t denominator_count;
  int32_t type;  // orvane::kFilterIir or orvane::kFilterFir
};

void MISTRA_FilterfReset_API(FilterfState* filter);
void MISTRA_FilterfRun_API(FilterfState* filter, const float* in, int count, float* out);
void MISTRA_FilterfRun_API_shortin(FilterfState* filter, const int16_t* in, int count, float* out);

// A running sum over the last `length` samples.
struct MovingSumState {
  static constexpr int kMaxLength = 256;

  int16_t ring[kMaxLength];
  int32_t position;
  int32_t sum;
  float inverse_length;
  int32_t length;  // Set by the owner, from 1 to kMaxLength.
};

void MISTRA_shuzhiFilterReset_API(MovingSumState* filter);
void MISTRA_shuzhiFilterCalcu_API(MovingSumState* filter);
// The moving average.
void MISTRA_shuzhiFilterRun_API(MovingSumState* filter, const int16_t* in, int count, int16_t* out);
// Pushes one sample and returns the sum.
int32_t MISTRA_shuzhiFilterRun_API_inonesampleoutsum(MovingSumState* filter, int16_t sample);

// The direct forms on their own. Each history has room for its coefficient count - 1 past values and `count` more.
void Corbeliir(int16_t* out, const int16_t* in, int count, float* output_history, int16_t* input_history,
               const float* b, int b_count, const float* a, int a_count);
void MISTRA_Qiirf(float* out, const float* in, int count, double* output_history, float* input_history, const double* b,
                  int b_count, const double* a, int a_count);
void MISTRA_Qfirf(float* out, const float* in, int count, float* input_history, const double* b, int b_count);
