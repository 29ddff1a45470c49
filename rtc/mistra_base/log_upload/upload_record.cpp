#include "rtc/mistra_base/log_upload/upload_record.h"

#include "platform/base/file.h"
#include "platform/base/json.h"
#include "platform/task/clock.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra {
namespace {

using platform::JsonString;

constexpr char kRecordFileName[] = "uploadlog.json";
constexpr uint64_t kSecondsPerDay = 86'400;

constexpr std::pair<const char*, uint32_t LogUploadStats::*> kStatsFields[] = {
    {"expectedUploadCounts", &LogUploadStats::expected_upload_counts},
    {"successUploadCounts", &LogUploadStats::success_upload_counts},
    {"uploadFileSize(bytes)", &LogUploadStats::upload_file_size},
    {"uploadTimeCost(ms)", &LogUploadStats::upload_time_cost_ms},
};

uint64_t NowSeconds() { return task::WallNowMs() / 1000; }

template <class T>
void Take(const Json::Value& object, std::string_view key, T& value) {
  value = platform::JsonGet<T>(object, key).value_or(value);
}

void ReadPolicy(const Json::Value& record, UploadPolicy& policy) {
  Take(record, "enableUpload", policy.enable_upload);
  Take(record, "maxUploadTimes", policy.max_upload_times);
  Take(record, "maxLogSize", policy.max_log_size);
  Take(record, "uploadedTimes", policy.uploaded_times);
  Take(record, "lastUploadTime", policy.last_upload_time);
  if (policy.uploaded_times < 0) policy.uploaded_times = 0;
  if (policy.max_upload_times < 0) policy.max_upload_times = UploadPolicy::kDefaultMaxUploadTimes;
  if (policy.max_log_size < 1) policy.max_log_size = UploadPolicy::kDefaultMaxLogSize;
}

LogUploadInfo ReadFileEntry(const Json::Value& entry) {
  return {{platform::JsonGet<uint32_t>(entry, "sdkAppId").value_or(0), JsonString(entry, "mainKey"),
           JsonString(entry, "subKey"), JsonString(entry, "role")},
          JsonString(entry, "deviceName"),
          JsonString(entry, "fullpath")};
}

Json::Value ToJson(const LogUploadInfo& file) {
  Json::Value entry;
  entry["sdkAppId"] = file.instance.sdk_app_id;
  entry["subKey"] = file.instance.sub_key;
  entry["mainKey"] = file.instance.main_key;
  entry["role"] = file.instance.role;
  entry["deviceName"] = file.device_name;
  entry["fullpath"] = file.full_path.string();
  return entry;
}

}  // namespace

std::string LogInstanceInfo::Key() const {
  return platform::EscapeFileName(Format("{}_{}_{}", sdk_app_id, main_key, sub_key));
}

bool UploadPolicy::CanUploadToday() {
  if (NowSeconds() / kSecondsPerDay != last_upload_time / kSecondsPerDay) uploaded_times = 0;
  return enable_upload && uploaded_times < max_upload_times;
}

void UploadPolicy::CountUpload() {
  last_upload_time = NowSeconds();
  ++uploaded_times;
}

bool UploadRecord::Load(const fs::path& upload_dir) {
  const auto record = platform::ParseJsonObject(platform::ReadFile(upload_dir / kRecordFileName).value_or(""));
  if (!record) return false;
  ReadPolicy(*record, policy);
  for (const Json::Value& entry : (*record)["uploadStatisticsList"]) {
    LogUploadStats& stats = statistics.emplace_back();
    for (const auto& [key, field] : kStatsFields) Take(entry, key, stats.*field);
  }
  for (const Json::Value& entry : (*record)["uploadFileList"]) {
    LogUploadInfo file = ReadFileEntry(entry);
    // Both the file and its folder are later moved or deleted.
    const fs::path folder = file.full_path.parent_path();
    if (platform::IsInsideFolder(folder, upload_dir) && platform::IsInsideFolder(file.full_path, folder))
      files.push_back(std::move(file));
  }
  return true;
}

void UploadRecord::Save(const fs::path& upload_dir) const {
  Json::Value record;
  record["enableUpload"] = policy.enable_upload;
  record["maxUploadTimes"] = policy.max_upload_times;
  record["maxLogSize"] = policy.max_log_size;
  record["uploadedTimes"] = policy.uploaded_times;
  record["lastUploadTime"] = policy.last_upload_time;
  Json::Value& file_list = record["uploadFileList"] = Json::arrayValue;
  for (const LogUploadInfo& file : files) file_list.append(ToJson(file));
  Json::Value& statistics_list = record["uploadStatisticsList"] = Json::arrayValue;
  for (const LogUploadStats& stats : statistics) {
    Json::Value& entry = statistics_list.append({});
    for (const auto& [key, field] : kStatsFields) entry[key] = stats.*field;
  }
  platform::WriteFileAtomically(upload_dir / kRecordFileName, platform::WriteJson(record));
}

}  // namespace mistra
