#include "lite/framework/edubase/bugreport/bug_report.h"

#include <atomic>

#include "lite/framework/edubase/bugreport/crash_reporter.h"
#include "lite/framework/edubase/util/ui_service.h"
#include "platform/system/settings.h"

namespace ZuzBugReport {
namespace {

std::atomic<PreReportFunction> s_BugReportPreFunc = nullptr;
ICrashReporter* g_reporter = nullptr;

class NettleProcessor final : public ICrashReporter::Delegate {
 public:
  static NettleProcessor& sharedInstance() {
    static NettleProcessor instance;
    return instance;
  }

  void startMonitor(bool lite) {
    using platform::system::SettingString;
    if (!g_reporter) return;
    const std::string id =
        lite ? SettingString("crash_app_id_lite", "00000000a1") : SettingString("crash_app_id", "00000000a2");
    g_reporter->startWithAppId(id, {.delegate = this, .blockMonitorEnable = true, .debugMode = false});
    g_reporter->updateAppVersion(BUNDLE_VERSION);
  }

  void setUin(const std::string& uin) {
    if (g_reporter) g_reporter->setUserIdentifier(uin);
  }

  std::string attachmentForException(const std::string& name, const std::string& reason) override {
    return name + '-' + reason;
  }
};

}  // namespace

void SetCrashReporter(ICrashReporter* reporter) { g_reporter = reporter; }

int Init(const BugReportInitParams& params) {
  s_BugReportPreFunc = params.preReport;
  NettleProcessor::sharedInstance().startMonitor(params.isLite);
  return 0;
}

void SetBugReportUin(unsigned long long uin) { NettleProcessor::sharedInstance().setUin(std::to_string(uin)); }

int DoReport(const BugReportParams& /*params*/) {
  BaseLib::UIUtil::BaseShowToast("检测到进程卡死，进程即将关闭。");
  if (const PreReportFunction preReport = s_BugReportPreFunc) preReport();
  return 0;
}

}  // namespace ZuzBugReport
