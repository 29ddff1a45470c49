#pragma once

#include <array>

// The gain control's sixth-order Butterworth high-pass at 600 Hz for each sample rate, as section tables for
// MISTRA_FilterCalcu_API_FromMatlabTable (order 6, type orvane::kFilterSections).

using SectionTable = std::array<float, 24>;

extern const SectionTable MISTRA_NUM8, MISTRA_DEN8;
extern const SectionTable MISTRA_NUM16, MISTRA_DEN16;
extern const SectionTable MISTRA_NUM24, MISTRA_DEN24;
extern const SectionTable MISTRA_NUM32, MISTRA_DEN32;
extern const SectionTable MISTRA_NUM441, MISTRA_DEN441;
extern const SectionTable MISTRA_NUM48, MISTRA_DEN48;
