#pragma once

#include <cstdint>

// Turns blocks of `hop` samples into overlapping windowed frames, and such frames back into blocks, all on the 16-bit
// scale. For a hop of at least half the frame, untouched frames give the input delayed by frame_length - hop. The two
// directions keep separate memories. Every function accepts null.
struct overlap_t;

// Null unless the hop is from 1 to the frame length.
overlap_t* MISTRA_orvane_overlap_open(int frame_length, int hop);
void MISTRA_orvane_overlap_close(overlap_t* overlap);
void MISTRA_orvane_overlap_analysis(overlap_t* overlap, const float* block, float* frame);
void MISTRA_orvane_overlap_analysis_short(overlap_t* overlap, const int16_t* block, float* frame);
void MISTRA_orvane_overlap_synthesis(overlap_t* overlap, const float* frame, float* block);
// Rounds to the nearest sample.
void MISTRA_orvane_overlap_synthesis_short(overlap_t* overlap, const float* frame, int16_t* block);

// The framer's window: a sine-shaped rise and fall of `overlap` points around a flat top.
void MISTRA_ORVANE_GetOlaWin(float* window, int overlap, int length);
