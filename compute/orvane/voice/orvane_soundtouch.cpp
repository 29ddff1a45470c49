/*
 * Wraps a SoundTouch engine in plain functions over an opaque handle and turns unusable formats
 * and factors away before the engine sees them. The channel and rate setters record whether the
 * engine has a valid format, and putting, receiving into a buffer and flushing check that record
 * first. The pitch, tempo and rate setters all end in one helper that clamps the factor. A caller
 * creates a handle, sets channels and sample rate in either order, then puts and receives samples.
 */
#include "compute/orvane/voice/orvane_soundtouch.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>

// Setting numbers go to the engine unchanged, so callers can use the header's constants without
// the library's own header. The build breaks here if the two ever differ.
static_assert(orvane::kAntiAliasFilter == SETTING_USE_AA_FILTER && orvane::kQuickSeek == SETTING_USE_QUICKSEEK &&
              orvane::kSequenceMs == SETTING_SEQUENCE_MS && orvane::kSeekWindowMs == SETTING_SEEKWINDOW_MS &&
              orvane::kOverlapMs == SETTING_OVERLAP_MS);

// The engine throws when it is given a format that it cannot serve, or samples before it has one.
struct SoundtouchInst {
  soundtouch::SoundTouch engine;
  // Both flags follow the last value offered, not the engine: a refused value clears its flag
  // while the engine keeps its former format.
  bool has_channels = false;
  bool has_sample_rate = false;
};

namespace {

constexpr unsigned kLowestRate = 1000;
constexpr unsigned kHighestRate = 192000;
constexpr double kLargestFactor = 32;

bool TakesSamples(const SoundtouchInst* handle) { return handle && handle->has_channels && handle->has_sample_rate; }

// Near a factor of 0 the engine would produce output without end.
void SetFactor(SoundtouchInst* handle, void (soundtouch::SoundTouch::*setter)(double), double factor) {
  // NaN needs its own test because its comparisons are false and clamp would let it through. Zero
  // and negative factors become 1/32, infinity becomes 32.
  if (handle && !std::isnan(factor)) (handle->engine.*setter)(std::clamp(factor, 1 / kLargestFactor, kLargestFactor));
}

}  // namespace

int createSoundtouchInst(SoundtouchInst** handle) {
  if (!handle) return -1;
  *handle = new SoundtouchInst;
  return 0;
}

int destroySoundtouchInst(SoundtouchInst* handle) {
  if (!handle) return -1;
  delete handle;
  return 0;
}

void soundtouchSetChannels(SoundtouchInst* handle, unsigned channels) {
  if (!handle) return;
  handle->has_channels = channels >= 1 && channels <= SOUNDTOUCH_MAX_CHANNELS;
  if (handle->has_channels) handle->engine.setChannels(channels);
}

void soundtouchSetSampleRate(SoundtouchInst* handle, unsigned sample_rate) {
  if (!handle) return;
  handle->has_sample_rate = sample_rate >= kLowestRate && sample_rate <= kHighestRate;
  if (handle->has_sample_rate) handle->engine.setSampleRate(sample_rate);
}

void soundtouchSetRate(SoundtouchInst* handle, float factor) {
  SetFactor(handle, &soundtouch::SoundTouch::setRate, factor);
}

void soundtouchSetTempo(SoundtouchInst* handle, float factor) {
  SetFactor(handle, &soundtouch::SoundTouch::setTempo, factor);
}

void soundtouchSetPitch(SoundtouchInst* handle, float factor) {
  SetFactor(handle, &soundtouch::SoundTouch::setPitch, factor);
}

// 100 percent gives the factor 2 and -50 gives 0.5. At -100 the factor is 0, which the clamp lifts
// to 1/32.
void soundtouchSetRateChange(SoundtouchInst* handle, float percent) { soundtouchSetRate(handle, 1 + percent / 100); }

void soundtouchSetTempoChange(SoundtouchInst* handle, float percent) { soundtouchSetTempo(handle, 1 + percent / 100); }

void soundtouchSetPitchOctaves(SoundtouchInst* handle, float octaves) {
  soundtouchSetPitch(handle, std::exp2(octaves));
}

void soundtouchSetPitchSemiTonesByInt(SoundtouchInst* handle, int semitones) {
  soundtouchSetPitchSemiTonesByFloat(handle, static_cast<float>(semitones));
}

// Twelve semitones make an octave: 6 become 0.5 octaves and so a factor of 2^0.5, about 1.414.
void soundtouchSetPitchSemiTonesByFloat(SoundtouchInst* handle, float semitones) {
  soundtouchSetPitchOctaves(handle, semitones / 12);
}

int soundtouchsetSetting(SoundtouchInst* handle, int setting, int value) {
  return handle && handle->engine.setSetting(setting, value);
}

int soundtouchgetSetting(SoundtouchInst* handle, int setting) {
  return handle ? handle->engine.getSetting(setting) : -1;
}

void soundtouchputSamples(SoundtouchInst* handle, const float* samples, unsigned frames) {
  if (TakesSamples(handle)) handle->engine.putSamples(samples, frames);
}

// The buffer needs room for max_frames times the channel count, as frames are interleaved.
unsigned soundtouchreceiveSamplesFromBuf(SoundtouchInst* handle, float* out, unsigned max_frames) {
  return TakesSamples(handle) ? handle->engine.receiveSamples(out, max_frames) : 0;
}

// Needs no valid format, so frames that still wait can be dropped even after a refused format has
// closed the other calls.
unsigned soundtouchreceiveSamples(SoundtouchInst* handle, unsigned max_frames) {
  return handle ? handle->engine.receiveSamples(max_frames) : 0;
}

void soundtouchflush(SoundtouchInst* handle) {
  // Flushing drives the rest out by feeding silence, so it needs a format just as putting samples
  // does.
  if (TakesSamples(handle)) handle->engine.flush();
}

void soundtouchclear(SoundtouchInst* handle) {
  if (handle) handle->engine.clear();
}

unsigned soundtouchnumUnprocessedSamples(SoundtouchInst* handle) {
  return handle ? handle->engine.numUnprocessedSamples() : 0;
}

unsigned soundtouchnumSamples(SoundtouchInst* handle) { return handle ? handle->engine.numSamples() : 0; }

int soundtouchisEmpty(SoundtouchInst* handle) { return !handle || handle->engine.isEmpty(); }

int soundtouchgetTransposerBaseChannel(SoundtouchInst* handle) { return handle ? 1 : -1; }

int soundtouchgetTransposerBaseSderror(SoundtouchInst* handle) { return handle ? 0 : -1; }
