#pragma once

#include <cstdint>

// A second-order high-pass that takes DC and rumble out of the capture before anything analyses it.
struct DcFilter;

// Null unless the rate is 8, 16 or 32 kHz.
DcFilter* MISTRA_orvane_rdc_open(int rate, int channels);
void MISTRA_orvane_rdc_close(DcFilter* filter);
// At 16 kHz, policies 1 to 3 cut higher than 0 does. Returns 0.
int MISTRA_orvane_rdc_set_policy(DcFilter* filter, int policy);
// `count` interleaved values, in place.
void MISTRA_orvane_rdc_run(DcFilter* filter, int16_t* block, int count);
