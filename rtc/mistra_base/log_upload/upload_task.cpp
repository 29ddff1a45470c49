#include "rtc/mistra_base/log_upload/upload_task.h"

#include <span>

#include "platform/base/file.h"
#include "platform/base/json.h"
#include "rtc/mistra_base/config/environment_config.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/mistra_version.h"
#include "rtc/mistra_base/system/system_info.h"

namespace mistra {
namespace {

using platform::JsonString;

constexpr char kBoundary[] = "----------------------------aa502a40917c";
constexpr size_t kMaxResendUserIds = 5;

EnvironmentConfig::LogUploadEnvInfo Endpoints() { return EnvironmentConfig::GetInstance()->GetLogUploadEnvInfo(); }

std::chrono::seconds RetryInterval() { return std::chrono::seconds(SystemInfo::GetNetworkType() == 1 ? 5 : 30); }

CopyOnWriteBuffer JsonBody(const Json::Value& value) { return CopyOnWriteBuffer(platform::WriteJson(value)); }

// Null unless the body is an object whose "retcode" is 0.
Json::Value AcceptedReply(ByteSpan body) {
  const auto reply = platform::ParseJsonObject(AsText(body));
  return reply && platform::JsonGet<int>(*reply, "retcode") == 0 ? *reply : Json::Value();
}

bool IsConfirmation(ByteSpan body) { return platform::JsonMember(AcceptedReply(body), "errmsg").isString(); }

std::string BuildForm(const Json::Value& signature, const std::string& archive_name, const std::string& archive) {
  const std::pair<const char*, std::string> fields[] = {
      {"key", JsonString(signature, "path") + "/" + archive_name},
      {"policy", JsonString(signature, "policy")},
      {"q-sign-algorithm", "sha1"},
      {"q-ak", JsonString(signature, "q-ak")},
      {"q-key-time", JsonString(signature, "q-key-time")},
      {"q-signature", JsonString(signature, "q-signature")},
  };
  std::string form;
  for (const auto& [name, value] : fields) {
    form += Format("--{}\r\nContent-Disposition: form-data; name=\"{}\"\r\n\r\n{}\r\n", kBoundary, name, value);
  }
  form += Format("--{}\r\nContent-Disposition: form-data; name=\"file\"; filename=\"{}\"\r\n", kBoundary, archive_name);
  form += Format("Content-Type: application/octet-stream\r\n\r\n{}\r\n--{}--\r\n", archive, kBoundary);
  return form;
}

std::string JoinedFileNames(const LogFileList& files) {
  std::string names;
  for (const LogUploadInfo& file : files) names += "," + file.full_path.filename().string();
  return names.substr(1);
}

std::string GetSupplementUploadSubKey(std::span<const LogUploadInfo> files) {
  std::string user_ids;
  for (const LogUploadInfo& file : files.first(std::min(files.size(), kMaxResendUserIds)))
    user_ids += "|" + file.instance.sub_key;
  return user_ids.substr(1);
}

}  // namespace

UploadTask::UploadTask(fs::path archive, LogFileList files, bool resend, Events events)
    : archive_(std::move(archive)),
      files_(std::move(files)),
      resend_(resend),
      events_(std::move(events)),
      http_client_(HttpClientFactory::Create(HttpClient::Config::WithSocks5Proxy())) {}

void UploadTask::Run() {
  RequestPindleSign();
  retry_timer_.StartRepeating(RetryInterval(), [this] { HandleTimeout(); });
}

// An attempt does not wait for an earlier one; whichever ends first completes the upload.
void UploadTask::HandleTimeout() {
  if (--retries_left_ == 0) retry_timer_.Stop();
  RequestPindleSign();
}

void UploadTask::Post(HttpClient::Request request, Attempt attempt, ReplyHandler on_reply) {
  request.method = "POST";
  // A failed transfer has a status that no handler accepts.
  auto handle = [this, attempt = std::move(attempt), on_reply](HttpClient::State, const HttpClient::Request&,
                                                               const HttpClient::Response& response) {
    (this->*on_reply)(attempt, response);
  };
  http_client_->Send(std::move(request), task::BindToRunner(task::CurrentRunner(), lifetime_.Guard(std::move(handle))));
}

void UploadTask::RequestPindleSign() {
  Json::Value body;
  body["sdkappid"] = files_.front().instance.sdk_app_id;
  Post({.url = Endpoints().sign_url, .body = JsonBody(body)}, {.start = task::Now()},
       &UploadTask::OnResponsePindleSign);
}

void UploadTask::OnResponsePindleSign(Attempt attempt, const HttpClient::Response& response) {
  const Json::Value signature = AcceptedReply(response.body);
  if (response.status_code == HttpClient::kOk && !signature.isNull()) UploadLogFile(std::move(attempt), signature);
}

void UploadTask::UploadLogFile(Attempt attempt, const Json::Value& signature) {
  std::error_code error;
  const uint64_t size = fs::file_size(archive_, error);
  const auto archive = !error && events_.may_send(size) ? platform::ReadFile(archive_) : platform::Failure();
  if (!archive) return MISTRA_LOG(kWarning, "Can not upload log, because the zip log file is too large");

  const std::string archive_name = archive_.filename();
  attempt.log_key = JsonString(signature, "logkey");
  attempt.description =
      Format("platform:{}, sdkverion:{}, role:{}, device_name:{}, logkey:{}, zipname:{}", SystemInfo::GetPlatformName(),
             GetSDKVersion(), files_.front().instance.role, files_.front().device_name, attempt.log_key, archive_name);
  Post({.url = Endpoints().pindle_url,
        .headers = {{"Content-Type", Format("multipart/form-data; boundary={}", kBoundary)}},
        .body = CopyOnWriteBuffer(BuildForm(signature, archive_name, *archive))},
       std::move(attempt), &UploadTask::OnResponseUpload);
}

void UploadTask::OnResponseUpload(Attempt attempt, const HttpClient::Response& response) {
  if (response.status_code != HttpClient::kNoContent || !(response.body.empty() || IsConfirmation(response.body)))
    return;
  const auto location = response.headers.find("Location");
  if (location != response.headers.end() && !location->second.empty()) Report(std::move(attempt), location->second);
}

void UploadTask::Report(Attempt attempt, const std::string& file_url) {
  const LogInstanceInfo& instance = files_.front().instance;
  Json::Value body;
  body["sdkappid"] = instance.sdk_app_id;
  Json::Value& data = body["data"];
  data["logkey"] = attempt.log_key;
  data["userid"] = resend_ ? GetSupplementUploadSubKey(files_) : instance.sub_key;
  data["desc"] = attempt.description;
  data["fileurl"] = file_url;
  data["file_list"] = JoinedFileNames(files_);
  Post({.url = Endpoints().report_url, .body = JsonBody(body)}, std::move(attempt), &UploadTask::OnResponseReport);
}

void UploadTask::OnResponseReport(Attempt attempt, const HttpClient::Response& response) {
  if (response.status_code != HttpClient::kOk || !IsConfirmation(response.body)) return;
  const auto on_uploaded = events_.on_uploaded;  // A copy, which outlives the task.
  on_uploaded(task::Now() - attempt.start);
}

}  // namespace mistra
