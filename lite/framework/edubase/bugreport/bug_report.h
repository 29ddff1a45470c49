#pragma once

#include <QString>

// Binds the client to crash reporting. The int results are always 0.
namespace ZuzBugReport {

// Runs on the watchdog's thread when the main thread has frozen. Its result is not used.
using PreReportFunction = bool (*)();

struct BugReportInitParams {
  PreReportFunction preReport = nullptr;
  // The three texts are not used.
  QString appId;
  QString displayName;
  QString modulePath;
  bool isLite = false;  // Chooses the application id.
};

struct BugReportParams {};

// Main thread; works before the application object exists. Reporting goes on until the process ends.
int Init(const BugReportInitParams& params);
inline int Uninit() { return 0; }

void SetBugReportUin(unsigned long long uin);

// For the freeze watchdog: shows a notice and runs the pre-report function on the calling thread.
int DoReport(const BugReportParams& params = {});

}  // namespace ZuzBugReport
