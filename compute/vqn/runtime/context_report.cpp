#include <mutex>

#include "compute/vqn/base/log.h"
#include "compute/vqn/base/tea.h"
#include "compute/vqn/report/tallyx_api.h"
#include "compute/vqn/runtime/context.h"
#include "platform/system/settings.h"

// A context's usage-report settings and its reporter.
namespace vqn {
namespace {

constexpr const char* kTag = "vqn.VqnContext";
constexpr const char* kDefaultTable = "up46749";

void ForwardTallyxLog(int level, const char* text) {
  int32_t shown = level >= 0 && level <= 3 ? level : kLogError;
  VQN_LOG_TEXT(shown, "tallyx", text);
}

// The reporter's lines go through the library's log, installed once per process.
void InstallTallyxLog() {
  static std::once_flag once;
  std::call_once(once, [] { MISTRA_TallyxSetLogFunc(ForwardTallyxLog); });
}

}  // namespace

void VqnContext::ReleaseReporter() {
  if (!_report.report_handle) return;
  MISTRA_TallyxUninit(_report.report_handle);
  _report.report_handle = nullptr;
}

int VqnContext::SetReportSvrInfo(std::string url, std::string table, std::string key, std::string appid,
                                 std::string uin) {
  ReleaseReporter();
  InstallTallyxLog();
  if (url.empty()) url = platform::system::SettingString("vqn_report_url", "http://report.quillon.test/vqn");
  if (table.empty()) table = kDefaultTable;
  if (key.empty()) key = ReportKey();
  if (appid.empty()) appid = "pelago";
  if (uin.empty()) uin = "000000";
  tallyx::TallyxContext* handle = nullptr;
  int ret = MISTRA_TallyxInit(url.c_str(), table.c_str(), key.c_str(), &handle);
  if (ret != 0) {
    VQN_LOGE(kTag, "the tallyx init failed, ret:%d", ret);
    return VQN_ERR_INTERNAL;
  }
  _report.report_handle = handle;
  _report.uin = uin;
  _report.appid = appid;
  return VQN_OK;
}

int VqnContext::SetCustomReport(VqnCustomReportFunc sender) {
  if (!_report.report_handle) {
    VQN_LOGE(kTag, "%s", "the report handle is null");
    return VQN_ERR_INTERNAL;
  }
  int ret = MISTRA_TallyxSetCustomHttp(_report.report_handle, sender);
  if (ret != 0) {
    VQN_LOGE(kTag, "the tallyx set custom http failed, tallyx_ret:%d", ret);
    return VQN_ERR_INTERNAL;
  }
  return VQN_OK;
}

}  // namespace vqn
