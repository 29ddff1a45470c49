#pragma once

#include <cstdint>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/level/level_meter.h"

// Measures the gain of a stage as the difference of the levels of a 20 ms block before and after it.
struct GainReport {
  orvane::Handle<ReportLevel, MISTRA_level_close> input, output;
  float input_db = 0;
  float output_db = 0;
};

// Null for a rate below 100 Hz.
inline GainReport* MISTRA_agc_report_open(int rate, int channels) {
  GainReport report;
  report.input.reset(MISTRA_level_open(rate, channels));
  report.output.reset(MISTRA_level_open(rate, channels));
  return report.input ? new GainReport(std::move(report)) : nullptr;
}

inline void MISTRA_agc_report_close(GainReport* report) { delete report; }

inline float MISTRA_agc_report_input_run(GainReport* report, const int16_t* block) {
  return report->input_db = MISTRA_level_run(report->input.get(), block);
}

inline float MISTRA_agc_report_output_run(GainReport* report, const int16_t* block) {
  return report->output_db = MISTRA_level_run(report->output.get(), block);
}

inline float MISTRA_agc_report_get_gain(const GainReport* report) { return report->output_db - report->input_db; }
