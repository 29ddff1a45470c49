#pragma once

#include <QString>
#include <string>

#include "lite/application/Brisa/interfaces/push_ext_info.h"
#include "lite/application/Brisa/interfaces/quality_report.h"

// Builds quality records and hands them to the global quality-report controller. Main thread.
namespace Zuz::Report::Quality {

using QualityModule = IZuzQualityReportCoreController::QualityModule;

enum ReportTime : int { kReportAtOnce = 1, kReportBatched = 2 };
// From 0 to 5; the lower, the more important.
enum ReportLevel : int { kLevelFailure = 0, kLevelWarning = 1, kLevelNormal = 2, kLevelLowest = 5 };
enum ReportState : int { kStateNone = 0, kStateSuccess = 1, kStateFailure = 2 };

struct Sample {
  QualityModule module = QualityModule::NONE;
  ReportTime time = kReportBatched;
  ReportLevel level = kLevelNormal;
  ReportState state = kStateNone;
  std::string cmd;
  std::string subCmd;
  std::string traceId;
  std::string eventName;
  int retCode = 0;
  int resultCode = 0;
  std::string errMsg;
  std::string param;
  int costTime = 0;
  std::string message;
  uint64_t seq = 0;
  int64_t reliableSeq = 0;
  int isPush = 0;
  int localCostTime = 0;
  std::string protocolType = "websocket";
};

// Reports the sample as it is: AddNetWorkStatuSampleForClientWeb({.module = ..., .cmd = ...}).
void AddNetWorkStatuSampleForClientWeb(const Sample& sample);
// The same, but the address of a CGI call loses its query, and that of a page load hands it to `param`.
void AddNetWorkStatuSample(Sample sample);

void OnQualityEvent(QualityModule module, ReportTime time, ReportLevel level, ReportState state,
                    const std::string& cmd = {}, int retCode = 0, const std::string& errMsg = {},
                    const QString& message = {});
void AddReliablePushReport(const std::string& cmd, const std::string& message, const std::string& unusedText,
                           bool unusedFlag, int costTime);
void AddPushReport(const std::string& cmd, const ZuzProtoParse::PushExtInfo& info);
inline void AddErrorCollectorSample(int) {}

}  // namespace Zuz::Report::Quality
