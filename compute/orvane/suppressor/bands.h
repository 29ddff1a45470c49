#pragma once

#include <array>
#include <cstdint>

namespace orvane::ns {

inline constexpr int kBands = 24;

// How each frequency, in steps of 62.5 Hz, is shared between its two nearest bands. The bands are evenly spaced on the
// bark scale.
struct BandTables {
  struct Entry {
    int left;  // The other band is the next one.
    float left_weight;
    float right_weight;
  };

  BandTables() = default;
  // Rates above 32 kHz get the table of 32 kHz, which is then stretched over their bins.
  explicit BandTables(int sample_rate);

  std::array<Entry, 257> entries{};
};

}  // namespace orvane::ns

// Between `count` bins and the bands. The _Update forms serve 20 ms frames, which have two bins to an entry.
void MISTRA_ORVANE_Bin2Bark(const float* bins, float* bands, int count, const orvane::ns::BandTables& tables);
void MISTRA_ORVANE_Bark2Bin(float* bins, const float* bands, int count, const orvane::ns::BandTables& tables);
void MISTRA_ORVANE_Bin2Bark_Update(const float* bins, float* bands, int count, const orvane::ns::BandTables& tables);
void MISTRA_ORVANE_Bark2Bin_Update(float* bins, const float* bands, int count, const orvane::ns::BandTables& tables);

// exp(E1(v) / 2), the log-spectral-amplitude factor, for v from 0.01 to 5.12 in steps of 0.01.
float MISTRA_ORVANE_exp_expint(float v);
float MISTRA_ORVANE_ns_mean(const float* x, int n);
// Of 1 to 513 values; the upper of the two middle ones.
float MISTRA_ORVANE_GetMedian(const float* x, int n);
// A quarter of each neighbour and half of the value itself; at least two values.
void MISTRA_ORVANE_smooth(const float* x, float* out, int n);
// Also removes DC.
void MISTRA_ORVANE_MultiByGain(float* spectrum, const float* gain, int count);
