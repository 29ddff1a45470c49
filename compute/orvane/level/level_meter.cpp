#include "compute/orvane/level/level_meter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "compute/orvane/base/log.h"
#include "compute/orvane/buffers/pieces.h"

namespace {

constexpr int kFullScale = 32768;
constexpr float kLowestMaxDb = -140;
constexpr float kReportFallTimeMs = 300;

float MagnitudeToDb(int64_t magnitude) { return 20 * std::log10(static_cast<double>(magnitude) / kFullScale); }

const std::array<float, kFullScale + 1>& LevelTable() {
  static const auto table = [] {
    std::array<float, kFullScale + 1> levels;
    for (int i = 0; i <= kFullScale; ++i) levels[i] = MagnitudeToDb(i);
    return levels;
  }();
  return table;
}

// Calls take(frame, level) for each frame.
template <typename Sample, typename Take>
void Run(LevelMeter& meter, const Sample* in, int count, Take take) {
  const auto& table = LevelTable();
  const int channels = meter.channels;
  const int frames = orvane::FrameCount(count, channels);
  float level = meter.level;
  for (int i = 0; i < frames; ++i, in += channels) {
    const int64_t peak = std::max(std::abs(int64_t{in[0]}), std::abs(int64_t{in[channels - 1]}));
    level = std::max(peak <= kFullScale ? table[peak] : MagnitudeToDb(peak), level - meter.fall);
    take(i, level);
  }
  meter.level = level;
}

bool CheckChannels(const LevelMeter& meter, const char* operation) {
  if (meter.channels == 1 || meter.channels == 2) return true;
  ORVANE_LOG("VOZ_Level", "[corbellevel]%s channel=%d\n", operation, meter.channels);
  return false;
}

}  // namespace

void MISTRA_LevelReset_API(LevelMeter* meter) { meter->level = kSilentLevelDb; }

void MISTRA_LevelCalcu_API(LevelMeter* meter) {
  meter->fall = 80000 / (meter->sample_rate * meter->fall_time_ms);
  LevelTable();  // Built here so that the first block does not pay for it.
}

void MISTRA_LevelRun_API(LevelMeter* meter, const int16_t* in, int count, float* levels) {
  if (CheckChannels(*meter, "LevelRun_API")) Run(*meter, in, count, [=](int i, float level) { levels[i] = level; });
}

void MISTRA_LevelRun_API_intin(LevelMeter* meter, const int32_t* in, int count, float* levels) {
  if (!CheckChannels(*meter, "LevelRun_API_intin")) return;
  Run(*meter, in, count, [=](int i, float level) { levels[i] = level; });
}

float MISTRA_LevelRun_API_avgxdb(LevelMeter* meter, const int16_t* in, int count) {
  if (!CheckChannels(*meter, "LevelRun_API_avgxdb") || count < meter->channels) return 0;
  float sum = 0;
  Run(*meter, in, count, [&](int, float level) { sum += level; });
  return sum / (count / meter->channels);
}

ReportLevel* MISTRA_level_open(int sample_rate, int channels) {
  const int len = sample_rate / 100 * 2;
  if (len <= 0) return nullptr;
  auto* report = new ReportLevel{.len = len, .levels = std::vector<float>(len)};
  orvane::ConfigureMeter(report->meter, channels, sample_rate, kReportFallTimeMs);
  MISTRA_LevelReset_API(&report->meter);
  return report;
}

float MISTRA_level_run(ReportLevel* report, const int16_t* in) {
  if (!report) return 0;
  const int count = report->meter.channels == 2 ? 2 * report->len : report->len;
  Run(report->meter, in, count, [=](int i, float level) { report->levels[i] = level; });
  return std::accumulate(report->levels.begin(), report->levels.end(), 0.0f) / report->len;
}

const float* MISTRA_level_get(const ReportLevel* report) { return report ? report->levels.data() : nullptr; }

void MISTRA_level_close(ReportLevel* report) { delete report; }

namespace orvane {

void ConfigureMeter(LevelMeter& meter, int channels, int sample_rate, float fall_time_ms, float option) {
  meter.channels = channels;
  meter.sample_rate = sample_rate;
  meter.option = option;
  meter.fall_time_ms = fall_time_ms;
  MISTRA_LevelCalcu_API(&meter);
}

FrameLevels MeasureFrame(LevelMeter& meter, const int16_t* in, int count) {
  const int frames = FrameCount(count, meter.channels);
  FrameLevels levels{.max = kLowestMaxDb};
  Run(meter, in, count, [&](int i, float level) {
    (i < frames / 2 ? levels.first_half : levels.second_half) += level;
    levels.max = std::max(levels.max, level);
  });
  levels.first_half = levels.first_half * 2 / frames;
  levels.second_half = levels.second_half * 2 / frames;
  levels.mean = (levels.first_half + levels.second_half) / 2;
  return levels;
}

}  // namespace orvane
