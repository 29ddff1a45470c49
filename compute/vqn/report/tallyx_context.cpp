#include "compute/vqn/report/tallyx_context.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "compute/vqn/report/reporter.h"
#include "compute/vqn/report/tallyx_api.h"

namespace tallyx {
namespace {

#define CONTEXT_LOG(level, ...) SirelogImpl("tallyx.TallyxCotext", "tallyx_context", level, __LINE__, __VA_ARGS__)

}  // namespace

std::string ReplaceString(std::string text, const std::string& from, const std::string& to, int count) {
  if (from.empty()) return text;
  size_t at = 0;
  int done = 0;
  while ((count < 0 || done < count) && (at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
    ++done;
  }
  return text;
}

int GetRunningPlatform() { return 1; }
int64_t GetGmtTimeStamp() { return static_cast<int64_t>(std::time(nullptr)); }
std::string GetSystemInfo() { return "unknown"; }

TallyxContext::TallyxContext() = default;
TallyxContext::~TallyxContext() = default;

int TallyxContext::Initialize(const std::string& url, const std::string& table, const std::string& key) {
  std::lock_guard lock(lock_);
  auto reporter = std::make_shared<ReporterHttp>();
  int ret = reporter->Initialize(url, key);
  if (ret != 0) {
    CONTEXT_LOG(3, "initialize the reporter failed, ret:%d", ret);
    return ret;
  }
  table_ = table;
  reporter_ = reporter;
  return 0;
}

int TallyxContext::Uninitialize() {
  std::lock_guard lock(lock_);
  reports_.clear();
  reporter_.reset();
  return 0;
}

int TallyxContext::SetCustomHttpFunc(CustomHttpFunc func) {
  std::lock_guard lock(lock_);
  if (auto http = std::dynamic_pointer_cast<ReporterHttp>(reporter_)) http->SetCustomHttpFunc(func);
  return 0;
}

int TallyxContext::GenReportData(int64_t& id) {
  std::lock_guard lock(lock_);
  if (!reporter_) return 1;
  id = next_id_++;
  reports_[id];
  return 0;
}

int TallyxContext::AddReportItm(int64_t id, const std::string& key, const std::string& value) {
  std::lock_guard lock(lock_);
  if (!reporter_) return 1;
  auto found = reports_.find(id);
  if (found == reports_.end()) return 2;
  found->second[key] = EncodeReportValue(value);
  return 0;
}

std::string TallyxContext::EncodeReportValue(const std::string& value) {
  std::string text = ReplaceString(value, "=", "{eq}", -1);
  text = ReplaceString(text, "&", "{and}", -1);
  text = ReplaceString(text, "\t", "{tab}", -1);
  text = ReplaceString(text, "\r", "{return}", -1);
  text = ReplaceString(text, "\n", "{enter}", -1);
  text = ReplaceString(text, "%%", "{percent}", -1);
  size_t first = text.find_first_not_of(' ');
  if (first != std::string::npos) text.erase(0, first);
  return ReplaceString(text, " ", "[]", -1);
}

void TallyxContext::AddCommonReportString(std::ostringstream& out) {
  out << "gmt_time_stamp=" << GetGmtTimeStamp() << "&platform=" << GetRunningPlatform() << "&dc_table=" << table_;
}

std::string TallyxContext::GenerateReportString(const std::map<std::string, std::string>& items) {
  std::ostringstream out;
  AddCommonReportString(out);
  for (const auto& [key, value] : items) out << "&" << key << "=" << value;
  std::string text = out.str();
  size_t end = text.find_first_of(" \t\n\v\f\r");
  return end == std::string::npos ? text : text.substr(0, end);
}

int TallyxContext::DoReport(int64_t id) {
  std::lock_guard lock(lock_);
  if (!reporter_) {
    CONTEXT_LOG(3, "the _reporter is null");
    return 1;
  }
  auto found = reports_.find(id);
  if (found == reports_.end()) return 2;
  std::string report = GenerateReportString(found->second);
  CONTEXT_LOG(1, "report string is:%s", report.c_str());
  reports_.erase(found);
  return 0;
}

}  // namespace tallyx
