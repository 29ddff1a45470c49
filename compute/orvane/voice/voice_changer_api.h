#pragma once

#include <cstdint>

// The voice changer: noise suppression, a change of pitch and tempo chosen by the voice (pitch_stage.h), and an effect
// (effect_chain.h); -1 chooses no voice or no effect. Create, reset, configure, then run blocks, at best of 20 ms.
// Unless said otherwise each function returns 0, or -1 for a null handle.

namespace adsp {
struct vc_channel_memory;
}

inline constexpr int kVoiceChangerMaxCount = 9600;
inline constexpr int kVoiceChangerMaxBlocks = 8;
inline constexpr int kVoiceChangerCustomKind = 2;

int MISTRA_libVoiceChangerCreate_API(adsp::vc_channel_memory** handle);
// Accepts null.
int MISTRA_libVoiceChangerFree_API(adsp::vc_channel_memory* changer);
int MISTRA_libVoiceChangerReset_API(adsp::vc_channel_memory* changer);

// May be repeated between blocks. Unless there are one or two channels at 8 to 192 kHz, it gives -1 and runs write
// nothing.
int MISTRA_libVoiceChangerCalcu_API(adsp::vc_channel_memory* changer, int sample_rate, int channels, int voice,
                                    int effect);
// With kVoiceChangerCustomKind the voice is made of `pitch_semitones`, `tempo_percent` and `custom_mode`, as by
// MISTRA_encodevoice.
int MISTRA_libVoiceChangerCalcu_API2(adsp::vc_channel_memory* changer, int sample_rate, int channels, int custom_mode,
                                     int voice, int effect, float tempo_percent, float pitch_semitones, int kind);

// Takes up to kVoiceChangerMaxCount interleaved values, and leaves them denoised in `in`. It writes whole blocks of
// `count` values, which may be none. `out` needs room for one block, and for kVoiceChangerMaxBlocks if the voice
// changes the tempo; a surplus waits for the next call. Returns the pitch lag at 8 kHz for the voices that follow it, 0
// for the other voices, and -1 without a voice.
int MISTRA_libVoiceChangerRun_API(adsp::vc_channel_memory* changer, int16_t* in, int count, int16_t* out,
                                  int* out_count);

// Slots 1 to 6 hold the shifts that the following voices have learned, in semitones. Other slots are ignored.
int MISTRA_libVoiceChangerGetMEMpitch(adsp::vc_channel_memory* changer, float* semitones, int slot);
int MISTRA_libVoiceChangerSetMEMpitch(adsp::vc_channel_memory* changer, int slot, float semitones);
// That of the last configuration.
int MISTRA_libVoiceChangerGetSamplerate(const adsp::vc_channel_memory* changer);
