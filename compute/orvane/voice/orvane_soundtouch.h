#pragma once

// Functions over the SoundTouch tempo and pitch engine. Samples are interleaved floats in -1..1, and counts are frames.
// With a null handle they do nothing and return 0, unless a comment gives another value.

struct SoundtouchInst;

// Both return 0, or -1 for null.
int createSoundtouchInst(SoundtouchInst** handle);
int destroySoundtouchInst(SoundtouchInst* handle);

// The engine takes samples only while it has 1 to 16 channels and a rate from 1 to 192 kHz.
void soundtouchSetChannels(SoundtouchInst* handle, unsigned channels);
void soundtouchSetSampleRate(SoundtouchInst* handle, unsigned sample_rate);

// Factors are held within 1/32 and 32, and so are the changes in percent, octaves and semitones. NaN is ignored.
void soundtouchSetRate(SoundtouchInst* handle, float factor);
void soundtouchSetTempo(SoundtouchInst* handle, float factor);
void soundtouchSetPitch(SoundtouchInst* handle, float factor);
void soundtouchSetRateChange(SoundtouchInst* handle, float percent);
void soundtouchSetTempoChange(SoundtouchInst* handle, float percent);
void soundtouchSetPitchOctaves(SoundtouchInst* handle, float octaves);
void soundtouchSetPitchSemiTonesByInt(SoundtouchInst* handle, int semitones);
void soundtouchSetPitchSemiTonesByFloat(SoundtouchInst* handle, float semitones);

namespace orvane {
enum SoundtouchSetting { kAntiAliasFilter = 0, kQuickSeek = 2, kSequenceMs = 3, kSeekWindowMs = 4, kOverlapMs = 5 };
}

// 1 when the setting was taken.
int soundtouchsetSetting(SoundtouchInst* handle, int setting, int value);
int soundtouchgetSetting(SoundtouchInst* handle, int setting);  // -1 for null.

void soundtouchputSamples(SoundtouchInst* handle, const float* samples, unsigned frames);
// Both return the frames taken; the second drops them.
unsigned soundtouchreceiveSamplesFromBuf(SoundtouchInst* handle, float* out, unsigned max_frames);
unsigned soundtouchreceiveSamples(SoundtouchInst* handle, unsigned max_frames);
// Processes what is still held back.
void soundtouchflush(SoundtouchInst* handle);
void soundtouchclear(SoundtouchInst* handle);

unsigned soundtouchnumUnprocessedSamples(SoundtouchInst* handle);
unsigned soundtouchnumSamples(SoundtouchInst* handle);
int soundtouchisEmpty(SoundtouchInst* handle);  // 1 for null.

// Probes for a live engine: 1 and 0, or -1 for null.
int soundtouchgetTransposerBaseChannel(SoundtouchInst* handle);
int soundtouchgetTransposerBaseSderror(SoundtouchInst* handle);
