#pragma once

#include <cstdint>

// The karaoke chain: the voice reverb, then the ten-band equaliser with its compressor. Each function returns 0, or -1
// for a null handle or a value out of range.
//
// Preset 0 passes the signal through and 1 to 9 are fixed. The functions ending in UserDefinedIF read two arrays under
// kKaraokeUserPreset: the gains in dB of ten octave bands from 32 Hz and the main gain, and the seven values of
// reverb/voice_reverb.h. They zero the gain of each band at or above half the sample rate in the caller's array.

inline constexpr int kKaraokeUserPreset = 9;
inline constexpr int kKaraokeGains = 11;

// One channel of samples in -1..1. Reset, choose a setting, then process.
struct KaraokeHandle;

int MISTRA_libKaraokeCreate(KaraokeHandle** handle);
int MISTRA_libKaraokeFree(KaraokeHandle* karaoke);
// `max_pre_delay` is in seconds.
int MISTRA_libKaraokeReset(KaraokeHandle* karaoke, int sample_rate, int channels, int frame_length,
                           float max_pre_delay);
// After a refusal the old setting stays.
int MISTRA_libKaraokeParser(KaraokeHandle* karaoke, int sample_rate, int preset);
int MISTRA_libKaraokeParserUserDefinedIF(KaraokeHandle* karaoke, int sample_rate, int preset, float* gains_db,
                                         const float* reverb_values);
// Any count; may run in place.
int MISTRA_libKaraokeProc(KaraokeHandle* karaoke, const float* in, float* out, int count);

// Mono or interleaved stereo 16-bit audio at up to 48 kHz, with a chain for each channel.
struct WrapKaraokeHandle;

int MISTRA_libWrapKaraokeCreate(WrapKaraokeHandle** handle);
int MISTRA_libWrapKaraokeFree(WrapKaraokeHandle* wrapper);
// These rebuild the chains only when something has changed, so they may be called before every block.
int MISTRA_libWrapKaraokeParser(WrapKaraokeHandle* wrapper, int sample_rate, int channels, int preset,
                                int block_length);
int MISTRA_libWrapKaraokeParserUserDefinedIF(WrapKaraokeHandle* wrapper, int sample_rate, int channels, int preset,
                                             int block_length, float* gains_db, const float* reverb_values);
// At most 48000 values; may run in place.
int MISTRA_libWrapKaraokeProc(WrapKaraokeHandle* wrapper, const int16_t* in, int16_t* out, int count);

// The extremes of a block. For an empty one, the largest is -32768 and the smallest 32767.
void MISTRA_WaveForm(const int16_t* samples, int count, int16_t* largest, int16_t* smallest);
