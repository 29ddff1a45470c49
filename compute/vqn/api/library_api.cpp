/*
 * Answers questions about the library and the machine, and takes settings that apply to the whole
 * process or to one context. Most functions pass straight on to the C++ classes after turning null
 * texts into empty ones. Texts handed out live in static buffers, so the caller must not free
 * them. Key-value reports are gathered into a map before they are sent.
 */
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "compute/vqn/api/vqn_api.h"
#include "compute/vqn/base/core_config.h"
#include "compute/vqn/base/debug_utils.h"
#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/dump.h"
#include "compute/vqn/base/global.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/base/utils.h"
#include "compute/vqn/runtime/context.h"
#include "compute/vqn/runtime/task_queue.h"

namespace {

constexpr const char* kTag = "vqncommon";
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 0;
constexpr const char* kBuildText = "18124307";
constexpr size_t kInfoBytes = 1024;

// Queries that hand out texts rewrite these on every call.
char g_cpu_info[kInfoBytes];
// Kept apart from the CPU buffer, so that asking for one text leaves the other intact.
char g_gpu_info[kInfoBytes];

// The copy outlives `text`, which is a temporary in both callers. It is cut to 1023 characters and
// a terminating zero. `line` is a log format with a single %s, and an empty text is not logged.
void CopyInfo(char* buffer, const std::string& text, const char* line) {
  std::snprintf(buffer, kInfoBytes, "%s", text.c_str());
  if (!text.empty()) VQN_LOGI(kTag, line, buffer);
}

}  // namespace

extern "C" {

const char* MISTRA_VqnGetVersion() {
  static char version[kInfoBytes];
  static std::once_flag once;
  // The text is written once even if several threads ask at the same time, so the returned pointer
  // always shows the same string. The log lines below appear on every call.
  std::call_once(once,
                 [] { std::snprintf(version, sizeof version, "%d.%d.%s", kVersionMajor, kVersionMinor, kBuildText); });
  VQN_LOGI(kTag, "VQN version %d.%d.%s", kVersionMajor, kVersionMinor, kBuildText);
  VQN_LOGI(kTag, "built with CMake: job_id=%s,build_id=%s,build_number=%s", "local", "local", kBuildText);
  return version;
}

int MISTRA_VqnGetRunningPlatform() { return 1; }

const char* MISTRA_VqnGetCpuInfoString() {
  CopyInfo(g_cpu_info, vqn::VqnDevInfo::GetCpuInfoString(), "VQN Get CPU info: [%s]");
  return g_cpu_info;
}

const char* MISTRA_VqnGetGpuInfoString() {
  CopyInfo(g_gpu_info, vqn::VqnDevInfo::GetGpuInfoString(0), "VQN Get GPU info: [%s]");
  return g_gpu_info;
}

int MISTRA_VqnGetCPUCount() { return vqn::VqnDevInfo::GetLogicalCpuCount(); }
int MISTRA_VqnGetPhysicalCPUCount() { return vqn::VqnDevInfo::GetPhysicalCpuCount(); }

// The answer is a fixed 1, without a query to the device; a null `count` is accepted.
int MISTRA_VqnGetGPUCount(int32_t* count) {
  if (count) *count = 1;
  return VQN_OK;
}

// These three leave their argument untouched.
int MISTRA_VqnGetCudaGPUInfo(void*) { return VQN_ERR_NOT_SUPPORTED; }
int MISTRA_VqnGetCudaRuntimeVersion(void*) { return VQN_ERR_NOT_SUPPORTED; }
int MISTRA_VqnGetCudnnVersion(void*) { return VQN_ERR_NOT_SUPPORTED; }
int64_t MISTRA_VqnGetTickCount() { return vqn::GetTickCount(); }
int64_t MISTRA_VqnGetTickCountUS() { return vqn::GetTickCountUS(); }
void MISTRA_VqnPrintTimeInRecord() { vqn::PrintTimeInRecord(); }

bool MISTRA_VqnIsSupportDecoderHwaccels() {
  bool allowed = vqn::VqnDevInfo::IsSupportDecoderHwaccels();
  // Sent on every call, so polling this function also repeats the report.
  vqn::ReportKeyValueData("vqnmedia_decoder", {{"is_driver_support_hwaccel", allowed ? "1" : "0"}});
  return allowed;
}

int MISTRA_VqnSetDumpPath(const char* path) {
  // A std::string cannot be made from a null pointer, hence the replacement here and in the
  // setters below.
  vqn::VqnSetDumpPath(path ? path : "");
  return VQN_OK;
}

int MISTRA_VqnSetCoreConfigFile(const char* path) { return vqn::CoreConfig().SetCoreConfigFile(path ? path : ""); }

int MISTRA_VqnSetKVConfig(const char* key, const char* value) {
  // Unlike the path setters, this one refuses null, for the key as well as the value.
  if (!key || !value) return VQN_ERR_INVALID_PARAM;
  return vqn::CoreConfig().SetKVConfig(key, value);
}

int MISTRA_VqnSetUserIndentifier(const char* identifier) {
  auto& global = vqn::VqnGlobal::GetInstance();
  // Held during the assignment, so that code reading the identifier under the same mutex never
  // sees it half written.
  std::lock_guard lock(global.user_mutex);
  global.user_identifier = identifier ? identifier : "";
  return VQN_OK;
}

int MISTRA_VqnSetReportSvr(VqnContextHandle context, const char* url, const char* table, const char* key,
                           const char* appid, const char* uin) {
  if (!context) return VQN_ERR_INVALID_PARAM;
  auto text = [](const char* s) { return std::string(s ? s : ""); };
  return static_cast<vqn::VqnContext*>(context)->SetReportSvrInfo(text(url), text(table), text(key), text(appid),
                                                                  text(uin));
}

int MISTRA_VqnSetCustomReport(VqnContextHandle context, VqnCustomReportSender sender) {
  if (!context) return VQN_ERR_INVALID_PARAM;
  return static_cast<vqn::VqnContext*>(context)->SetCustomReport(sender);
}

int MISTRA_VqnSetKeyValueReport(VqnKeyValueReportCallback callback) {
  // One callback serves the whole process, and a later call replaces it.
  vqn::VqnGlobal::GetInstance().key_value_report.callback = callback;
  return VQN_OK;
}

void MISTRA_VqnDoKeyValueReport(const char* event, VqnKeyValuePair_** pairs, int32_t count) {
  if (!pairs || count <= 0) {
    VQN_LOGE(kTag, "VqnDoKeyValueReport fail, event_num: %d, kv: %s \n", count, pairs ? "empty" : "null");
    return;
  }
  std::map<std::string, std::string> map;
  for (int32_t i = 0; i < count; ++i) {
    // An incomplete pair is passed over and the others still go out.
    if (!pairs[i] || !pairs[i]->key || !pairs[i]->value) continue;
    // The last value wins for a repeated key: a=1 and then a=2 are reported as a=2 alone. The map
    // also sorts by key, so the caller's order is lost.
    map[pairs[i]->key] = pairs[i]->value;
  }
  vqn::ReportKeyValueData(event ? event : "", map);
}
}
