/*
 * Computes, at compile time, numerator and denominator tables of a high-pass filter for six sample
 * rates. Design derives each section from the warped corner and its Butterworth damping, and is
 * called once per side, so a numerator must be used with the denominator of the same rate.
 */
#include "compute/orvane/filters/high_pass_tables.h"

#include <numbers>

namespace {

constexpr int kSections = 3;
constexpr double kCornerHz = 600;

// By its power series, so that the tables are constants and need no initialisation at load.
constexpr double Sine(double x) {
  // Adds 19 terms, ample for the angles from 0 to pi/2 used here.
  double sum = 0, term = x;
  for (int n = 2; n < 40; n += 2) {
    sum += term;
    term *= -x * x / (n * (n + 1));
  }
  return sum;
}

enum class Side { kNumerator, kDenominator };

constexpr SectionTable Design(int rate, Side side) {
  using std::numbers::pi;
  const double angle = pi * kCornerHz / rate;
  // The tangent of the angle, with the cosine taken as the sine of the complement.
  const double k = Sine(angle) / Sine(pi / 2 - angle);

  SectionTable table{};
  int at = 0;
  const auto add_row = [&](double c0, double c1, double c2) {
    for (double c : {c0, c1, c2}) table[at++] = static_cast<float>(c);
  };
  for (int section = 0; section < kSections; ++section) {
    // Gives about 0.518, 1.414 and 1.932 for the three sections.
    const double damping = 2 * Sine((2 * section + 1) * pi / (4 * kSections));
    const double gain = 1 / (1 + damping * k + k * k);
    if (side == Side::kNumerator) {
      // A gain row precedes each row of section coefficients. Together with the closing row they
      // fill 21 of the 24 entries; the rest stay zero.
      add_row(gain, 0, 0);
      add_row(1, -2, 1);
    } else {
      add_row(1, 0, 0);
      add_row(1, 2 * (k * k - 1) * gain, (1 - damping * k + k * k) * gain);
    }
  }
  add_row(1, 0, 0);
  return table;
}

}  // namespace

constinit const SectionTable MISTRA_NUM8 = Design(8000, Side::kNumerator);
constinit const SectionTable MISTRA_DEN8 = Design(8000, Side::kDenominator);
constinit const SectionTable MISTRA_NUM16 = Design(16000, Side::kNumerator);
constinit const SectionTable MISTRA_DEN16 = Design(16000, Side::kDenominator);
constinit const SectionTable MISTRA_NUM24 = Design(24000, Side::kNumerator);
constinit const SectionTable MISTRA_DEN24 = Design(24000, Side::kDenominator);
constinit const SectionTable MISTRA_NUM32 = Design(32000, Side::kNumerator);
constinit const SectionTable MISTRA_DEN32 = Design(32000, Side::kDenominator);
constinit const SectionTable MISTRA_NUM441 = Design(44100, Side::kNumerator);
constinit const SectionTable MISTRA_DEN441 = Design(44100, Side::kDenominator);
constinit const SectionTable MISTRA_NUM48 = Design(48000, Side::kNumerator);
constinit const SectionTable MISTRA_DEN48 = Design(48000, Side::kDenominator);
