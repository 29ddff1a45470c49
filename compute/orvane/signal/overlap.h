#pragma once

#include <cstdint>

// Turns blocks of `hop` samples into overlapping windowed frames with full scale at 1, and such frames back into
// blocks. For a hop of at least half the frame, untouched frames give the input delayed by frame_length - hop.
// Every function accepts null.

struct OverlapFraming;

// Null unless the hop is from 1 to the frame length.
OverlapFraming* MISTRA_OverlapOpen(int frame_length, int hop);
void MISTRA_OverlapClose(OverlapFraming* framing);

void MISTRA_OverlapAnalysis(OverlapFraming* framing, const int16_t* block, float* frame);
// Rounds to the nearest sample.
void MISTRA_OverlapSynthesis(OverlapFraming* framing, const float* frame, int16_t* block);
