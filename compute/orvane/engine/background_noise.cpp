#include "compute/orvane/engine/background_noise.h"

#include <algorithm>

#include "compute/orvane/buffers/pieces.h"
#include "compute/orvane/level/level_meter.h"
#include "compute/orvane/level/noise_tracker.h"

struct background_noise_t {
  LevelMeter meter;
  NoiseTracker tracker;
  int block_count = 0;  // Since digital silence.
  int hold = 0;
};

namespace {

constexpr float kNoEstimateDb = -90;
constexpr int kWarmUpBlocks = 30;
constexpr int kHoldBlocks = 99;
constexpr int kWindowBlocks = 100;

}  // namespace

background_noise_t* MISTRA_orvane_background_noise_open(int sample_rate, int channels) {
  auto* meter = new background_noise_t;
  orvane::ConfigureMeter(meter->meter, channels, sample_rate, 300);
  return meter;
}

void MISTRA_orvane_background_noise_close(background_noise_t* meter) { delete meter; }

float MISTRA_orvane_background_noise_run(background_noise_t* meter, const int16_t* samples, int count, float played_db,
                                         float captured_db) {
  if (!meter) return kNoEstimateDb;
  count = orvane::FrameCount(count, meter->meter.channels) * meter->meter.channels;
  if (std::all_of(samples, samples + count, [](int16_t sample) { return sample == 0; })) {
    meter->block_count = 1;
  } else if (meter->block_count < kWarmUpBlocks && ++meter->block_count == kWarmUpBlocks) {
    MISTRA_LevelReset_API(&meter->meter);
    meter->tracker = {};
    meter->hold = 0;
  }
  meter->hold = played_db > -16 || captured_db > -2.3f ? kHoldBlocks : std::max(meter->hold - 1, 0);

  const float& estimate = meter->tracker.floor;
  if (meter->block_count < kWarmUpBlocks || meter->hold > 0) {
    return estimate > -80 && estimate < -21 ? estimate : kNoEstimateDb;
  }
  MISTRA_noise_db3(0, &meter->tracker, kWindowBlocks, orvane::MeasureFrame(meter->meter, samples, count).max);
  return estimate;
}
