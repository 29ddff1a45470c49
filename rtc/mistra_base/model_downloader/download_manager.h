#pragma once

#include <deque>

#include "platform/task/runner.h"
#include "platform/task/weak.h"
#include "rtc/mistra_base/http/http_client.h"
#include "rtc/mistra_base/model_downloader/model_sign_verifier.h"

namespace mistra {

// Delivers directories of model files: from the disk when they verify, else by downloading and unpacking a package.
// Nothing in a directory is replaced before the new files have passed.
class DownloadManager {
 public:
  struct RequestInfo {
    std::string url;
    fs::path model_dir;
    std::string sign_file_name;  // Empty: the download is neither unpacked nor verified.
  };

  using FileNames = std::optional<std::vector<std::string>>;
  // On the manager's runner. After a failure the directory is empty and there are no names.
  using Callback = platform::UniqueFunction<void(bool success, const fs::path& model_dir, const FileNames& names)>;

  // Without a verifier nothing is unpacked or verified.
  explicit DownloadManager(std::unique_ptr<ModelSignVerifierInterface> verifier);
  // Unanswered requests never call back. Not from inside a callback.
  ~DownloadManager();

  // Any thread. Requests are served one after the other.
  void GetModelFile(RequestInfo request, Callback callback);

 private:
  struct InternalRequestInfo : RequestInfo {
    fs::path download_path() const { return model_dir / url.substr(url.rfind('/') + 1); }
    fs::path partial_path() const { return download_path() += ".part"; }

    Callback callback;
    int retry_count = 0;
    bool damaged = false;  // The current attempt got an error page or lost a chunk.
  };

  bool MustVerify(const RequestInfo& request) const { return verifier_ && !request.sign_file_name.empty(); }

  // These work on the first of requests_.
  void DoGetModelFile();
  void Download();
  void HandleHttpResponse(HttpClient::State state, const HttpClient::Response& response);
  void HandleDownloadFinished();
  void UnpackAndVerify();
  void RetryDownloadOrShutdown();
  void Finish(const FileNames& names);

  const std::unique_ptr<ModelSignVerifierInterface> verifier_;
  const task::RunnerPtr task_runner_;
  std::deque<InternalRequestInfo> requests_;
  std::unique_ptr<HttpClient> http_client_;
  task::Lifetime transfer_;  // Ends with each request, so that its late events are dropped.
};

}  // namespace mistra
