#pragma once

#include <cstdint>
#include <vector>

inline constexpr float kSilentLevelDb = -150;

// A peak meter in dB below full scale that rises at once and falls along a straight line, without a lower bound.
// The owner writes the last four fields.
struct LevelMeter {
  float level = 0;
  float fall = 0;  // dB per frame.
  int channels = 0;
  int sample_rate = 0;
  float option = 0;        // Not read by the meter.
  float fall_time_ms = 0;  // The time in which the level falls by 80 dB.
};

void MISTRA_LevelReset_API(LevelMeter* meter);
void MISTRA_LevelCalcu_API(LevelMeter* meter);
// `count` interleaved values, mono or stereo, give one level per frame, that of the louder channel.
void MISTRA_LevelRun_API(LevelMeter* meter, const int16_t* in, int count, float* levels);
// Values beyond 16 bits give levels above 0 dB.
void MISTRA_LevelRun_API_intin(LevelMeter* meter, const int32_t* in, int count, float* levels);
// Returns the mean of the levels.
float MISTRA_LevelRun_API_avgxdb(LevelMeter* meter, const int16_t* in, int count);

// The meter of the gain control's reports, for blocks of 20 ms.
struct ReportLevel {
  LevelMeter meter;
  int len = 0;  // Frames per block.
  std::vector<float> levels;
};

// Null for a rate below 100 Hz.
ReportLevel* MISTRA_level_open(int sample_rate, int channels);
// Reads `len` frames and returns the mean of their levels.
float MISTRA_level_run(ReportLevel* report, const int16_t* in);
const float* MISTRA_level_get(const ReportLevel* report);
void MISTRA_level_close(ReportLevel* report);

namespace orvane {

// Writes the owner's fields and derives the fall; the running level stays.
void ConfigureMeter(LevelMeter& meter, int channels, int sample_rate, float fall_time_ms, float option = 0.5f);

// What the voice detectors and the gain control need of a block's levels, in dB.
struct FrameLevels {
  float first_half;
  float second_half;
  float mean;
  float max;  // At least -140.
};

// Runs the meter over a block that holds at least one frame.
FrameLevels MeasureFrame(LevelMeter& meter, const int16_t* in, int count);

}  // namespace orvane
