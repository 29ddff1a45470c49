/*
 * Checks a request and turns it into section parameters. The parser starts from flat bands at the
 * request's rate, then lays a preset over them. That preset comes from a fixed table or is built
 * from the user's own bands, so both take the same path. Values that a preset leaves out, or that
 * do not fit the rate, keep their flat defaults.
 */
#include <cstdio>
#include <vector>

#include "compute/orvane/equalizer/equalizer.h"

using namespace orvane;

namespace {

constexpr float kMaxGainDb = 12;
constexpr float kMinQ = 0.1f;
constexpr float kMaxQ = 10000;
constexpr float kDefaultQ = 1.414f;

struct PresetShelf {
  float corner;
  float gain_db;
  // When set, the corner is meant for 48 kHz and follows the rate; otherwise it is in plain Hz.
  bool scales_with_rate = false;
};

struct PresetPeak {
  // An index into the peaks, not the ten bands: 0 is the band after the low shelf.
  int band;
  float gain_db;
  float centre = 0;  // 0 keeps the default centre and bandwidth.
  float bandwidth = 0;
};

struct Preset {
  float main_gain_db;
  PresetShelf low_shelf;
  PresetShelf high_shelf;
  std::vector<PresetPeak> peaks;
};

// Takes modes 1 to 8 only. Mode 0 would read before the table, so the caller must handle the
// user's own settings first.
const Preset& PresetOf(int mode) {
  constexpr bool kScaled = true;
  // Built once, on the first call. These gains do not pass through the request check, and some,
  // such as -24 dB, go beyond its limits.
  static const Preset kPresets[ApeqXbandIf::kLastPreset] = {
      {0, {150, 4}, {10000, 7, kScaled}, {{0, -3, 500, 333.33334f}}},
      {-5, {200, -3}, {10000, -6, kScaled}, {{0, 5, 2000, 5000}}},
      {2, {32, 0, kScaled}, {8000, -6, kScaled}, {{0, -8, 300, 500}, {1, -6, 600, 500}, {2, 6, 1600, 300}}},
      {-6, {150, 4}, {10000, 7, kScaled}, {{0, -3, 500, 333.33334f}}},
      {-2,
       {1500, 2},
       {10000, 6, kScaled},
       {{0, 8, 300, 500}, {1, 6, 600, 500}, {2, -9, 3000, 300}, {3, -6, 1600, 300}}},
      {-5,
       {32, 2, kScaled},
       {16000, 0, kScaled},
       {{0, 2}, {1, -24}, {2, -4}, {3, -3}, {4, 1}, {5, 2}, {6, 9}, {7, -24}}},
      {-3,
       {100, -5},
       {9000, -5},
       {{0, 15, 188, 94},
        {1, -19, 700, 1750},
        {2, 1, 1500, 1000},
        {3, 16, 4000, 2857.1428f},
        {4, -4, 12200, 6100},
        {5, 3, 7000, 2333.3333f}}},
      {5, {600, -7}, {8000, -5}, {{3, 12, 4000, 2857.1428f}, {4, -4, 4100, 1366.6666f}, {5, -4, 12000, 5000}}},
  };
  return kPresets[mode - 1];
}

// NaN fails both comparisons and so counts as out of range.
bool IsWithin(float value, float lowest, float highest) { return value >= lowest && value <= highest; }

ApeqXbandParam FlatBands(float rate) {
  // The highest default, 16000 Hz, becomes a third of the rate, so the default bands lie below
  // half of it at any rate.
  const float scale = rate / kEqualizerReferenceRate;
  ApeqXbandParam param{.low_shelf = {kOctaveBands.front() * scale, 1, rate, ApeqShelfParam::kLow},
                       .high_shelf = {kOctaveBands.back() * scale, 1, rate, ApeqShelfParam::kHigh}};
  for (int i = 0; i < kEqualizerPeaks; ++i) {
    // The shelf takes entry 0, hence the + 1. At 48 kHz peak 4 gets a centre of 1000 Hz and a
    // bandwidth of 1000 / 1.414 = 707 Hz.
    const float centre = kOctaveBands[i + 1] * scale;
    param.peaks[i] = {.bandwidth = centre / kDefaultQ, .centre = centre, .sample_rate = rate};
  }
  return param;
}

// A band at or above half the sample rate stays flat, here and for the peaks.
void ApplyShelf(ApeqShelfParam& shelf, PresetShelf preset) {
  // At 16 kHz a scaled corner of 10000 becomes 3333 Hz and is used, while a fixed corner of 9000
  // is not below 8000 and leaves the shelf flat.
  const float corner = preset.corner * (preset.scales_with_rate ? shelf.sample_rate / kEqualizerReferenceRate : 1);
  if (corner >= shelf.sample_rate / 2) return;
  shelf.corner = corner;
  shelf.gain = MISTRA_ApeqDb2Lin(preset.gain_db);
}

void ApplyPeak(ApeqPeakParam& peak, PresetPeak preset) {
  if (preset.centre >= peak.sample_rate / 2) return;
  peak.gain = MISTRA_ApeqDb2Lin(preset.gain_db);
  // The gain is already set here, so a peak without a centre still takes effect, at its default
  // place and width.
  if (preset.centre == 0) return;
  peak.centre = preset.centre;
  peak.bandwidth = preset.bandwidth;
}

// The record must come from FlatBands, because the shelves and peaks read their sample rate from
// it.
void ApplyPreset(ApeqXbandParam& param, const Preset& preset) {
  param.main_gain = MISTRA_ApeqDb2Lin(preset.main_gain_db);
  ApplyShelf(param.low_shelf, preset.low_shelf);
  ApplyShelf(param.high_shelf, preset.high_shelf);
  for (const PresetPeak& peak : preset.peaks) ApplyPeak(param.peaks[peak.band], peak);
}

Preset UserPreset(const ApeqXbandIf& request) {
  // The shelves leave scales_with_rate false, since the user's frequencies already belong to the
  // actual rate.
  Preset preset{.main_gain_db = request.outputGainDb,
                .low_shelf = {request.bandFrequency.front(), request.bandGainDb.front()},
                .high_shelf = {request.bandFrequency.back(), request.bandGainDb.back()}};
  for (int band = 1; band <= kEqualizerPeaks; ++band) {
    const float centre = request.bandFrequency[band];
    // A centre of 1000 Hz with a Q of 2 gives a bandwidth of 500 Hz. The check keeps Q at 0.1 or
    // more, so this never divides by zero.
    preset.peaks.push_back({band - 1, request.bandGainDb[band], centre, centre / request.bandQ[band]});
  }
  return preset;
}

int CheckBands(const ApeqXbandIf& request) {
  for (int band = 0; band < kEqualizerBands; ++band) {
    // Written as a negated condition so that NaN is rejected too.
    if (!(request.bandFrequency[band] > 0 && request.bandFrequency[band] < request.sampleRate / 2.0f)) {
      std::puts("The eq center frequency should be in the range of (0,sr/2)");
      return -13;
    }
    if (!IsWithin(request.bandGainDb[band], -kMaxGainDb, kMaxGainDb)) {
      std::printf("The eq gain should be in the range of [%f,%f]\n", -kMaxGainDb, kMaxGainDb);
      return -14;
    }
  }
  for (int band = 1; band <= kEqualizerPeaks; ++band) {
    if (!IsWithin(request.bandQ[band], kMinQ, kMaxQ)) {
      std::puts("The eq Q value should be in the range of [APEQ_XBAND_Q_MIN,APEQ_XBAND_Q_MAX]");
      return -15;
    }
  }
  return 0;
}

bool CheckRange(const char* name, int value, int highest) {
  if (value >= 0 && value <= highest) return true;
  std::printf("%s should be in the range of [%d,%d]\n", name, 0, highest);
  return false;
}

}  // namespace

int MISTRA_ApeqXbandIfCheck(const ApeqXbandIf* request) {
  // Tested ahead of the bands, as a rate of zero would otherwise be reported as a bad band
  // frequency.
  if (request->sampleRate <= 0) {
    std::puts("The sample rate should be in the range of (0,inf)");
    return -11;
  }
  if (!CheckRange("The mode", request->presetType, ApeqXbandIf::kLastPreset)) return -12;
  if (const int error = CheckBands(*request)) return error;
  if (!IsWithin(request->outputGainDb, -kMaxGainDb, kMaxGainDb)) {
    std::printf("The main gain should be in the range of [%f,%f]\n", -kMaxGainDb, kMaxGainDb);
    return -12;
  }
  if (!CheckRange("iFlagDrc", request->iFlagDrc, 1)) return -16;
  if (!CheckRange("iFlagLimiter", request->iFlagLimiter, 1)) return -17;
  return 0;
}

int MISTRA_ApeqXbandIfParser(ApeqXbandParam* param, const ApeqXbandIf* request) {
  if (const int error = MISTRA_ApeqXbandIfCheck(request)) {
    std::printf("Apeq Interface parameter check error, error code: %d\n", error);
    return -1;
  }
  *param = FlatBands(static_cast<float>(request->sampleRate));
  const bool user_defined = request->presetType == ApeqXbandIf::kUserDefined;
  ApplyPreset(*param, user_defined ? UserPreset(*request) : PresetOf(request->presetType));
  // Both thresholds belong to the compressor. The separate limiter keeps the default gate of 0.99
  // from the record.
  param->compressor_threshold_db = request->iFlagDrc ? -9 : 0;
  param->limiter_threshold_db = request->iFlagDrc ? -3 : 10;
  param->limiter_on = request->iFlagLimiter;
  param->compressor_on = request->iFlagDrc;
  return 0;
}
