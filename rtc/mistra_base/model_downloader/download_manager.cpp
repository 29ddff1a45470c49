#include "rtc/mistra_base/model_downloader/download_manager.h"

#include <algorithm>

#include "platform/base/file.h"
#include "platform/base/zip.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/thread_pool.h"
#include "rtc/mistra_base/util/files.h"

namespace mistra {
namespace {

constexpr int kMaxRetries = 2;
constexpr int kTimeoutMs = 5000;

bool AppendChunk(const fs::path& file, ByteSpan chunk) {
  if (platform::CreateFolders(file.parent_path())) return platform::AppendToFile(file, chunk).ok();
  MISTRA_LOG(kError, "create directory failed:{}", file.parent_path());
  return false;
}

}  // namespace

DownloadManager::DownloadManager(std::unique_ptr<ModelSignVerifierInterface> verifier)
    : verifier_(std::move(verifier)), task_runner_(SdkThreadPool::CreateSequencedTaskRunner("DownloadManager")) {}

DownloadManager::~DownloadManager() {
  task_runner_->PostAndWait([this] { transfer_.Invalidate(); });
}

void DownloadManager::GetModelFile(RequestInfo request, Callback callback) {
  task_runner_->Post([this, request = std::move(request), callback = std::move(callback)]() mutable {
    requests_.push_back({std::move(request), std::move(callback)});
    if (requests_.size() == 1) DoGetModelFile();
  });
}

void DownloadManager::DoGetModelFile() {
  const InternalRequestInfo& request = requests_.front();
  if (MustVerify(request)) {
    if (const FileNames names = verifier_->GetVerifiedFilesName(request.model_dir, request.sign_file_name))
      return Finish(names);
  }
  const fs::path name = request.download_path().filename();
  if (request.model_dir.empty() || name.empty() || name == "." || name == "..") return Finish(std::nullopt);
  http_client_ = HttpClientFactory::Create({.timeout_ms = kTimeoutMs});
  Download();
}

void DownloadManager::Download() {
  InternalRequestInfo& request = requests_.front();
  request.damaged = false;
  DeletePath(request.partial_path());
  const auto on_event = [this](HttpClient::State state, const HttpClient::Request&,
                               const HttpClient::Response& response) { HandleHttpResponse(state, response); };
  http_client_->SendStreaming({.url = request.url, .method = "GET"},
                              task::BindToRunner(task_runner_, transfer_.Guard(on_event)));
}

void DownloadManager::HandleHttpResponse(HttpClient::State state, const HttpClient::Response& response) {
  InternalRequestInfo& request = requests_.front();
  if (response.status_code != HttpClient::kOk) request.damaged = true;
  if (state != HttpClient::State::kReceiving) return HandleDownloadFinished();
  if (!request.damaged) request.damaged = !AppendChunk(request.partial_path(), response.body);
}

void DownloadManager::HandleDownloadFinished() {
  const InternalRequestInfo& request = requests_.front();
  if (request.damaged) return RetryDownloadOrShutdown();
  if (MustVerify(request)) return UnpackAndVerify();
  if (!MoveFile(request.partial_path(), request.download_path())) return RetryDownloadOrShutdown();
  Finish(std::vector{request.download_path().filename().string()});
}

void DownloadManager::UnpackAndVerify() {
  const InternalRequestInfo& request = requests_.front();
  const fs::path staging = request.download_path() += ".unpacked";
  DeleteRecursively(staging);
  if (!platform::ExtractZip(request.partial_path(), staging)) {
    MISTRA_LOG(kError, "unzip model file failed: {}", request.download_path());
    DeleteRecursively(staging);
    return RetryDownloadOrShutdown();
  }
  FileNames names = verifier_->GetVerifiedFilesName(staging, request.sign_file_name);
  const auto install = [&](const std::string& name) { return MoveFile(staging / name, request.model_dir / name); };
  if (names && !(std::ranges::all_of(*names, install) && install(request.sign_file_name))) names.reset();
  DeleteRecursively(staging);
  Finish(names);
}

void DownloadManager::RetryDownloadOrShutdown() {
  InternalRequestInfo& request = requests_.front();
  if (request.retry_count++ < kMaxRetries) return Download();
  MISTRA_LOG(kError, "Download model file failed after retry {} times:{}", kMaxRetries, request.url);
  Finish(std::nullopt);
}

void DownloadManager::Finish(const FileNames& names) {
  const InternalRequestInfo request = std::move(requests_.front());
  requests_.pop_front();
  if (http_client_) DeletePath(request.partial_path());
  http_client_.reset();
  transfer_.Invalidate();
  if (request.callback) request.callback(names.has_value(), names ? request.model_dir : fs::path(), names);
  if (!requests_.empty()) DoGetModelFile();
}

}  // namespace mistra
