#include <thread>

#include "compute/vqn/base/tea.h"
#include "compute/vqn/report/reporter.h"
#include "compute/vqn/report/tallyx_api.h"
#include "platform/net/http_client.h"

namespace tallyx {
namespace {

#define REPORTER_LOG(level, ...) \
  SirelogImpl("tallyx.ReporterHttp", "tallyx_http_reporter", level, __LINE__, __VA_ARGS__)

constexpr int kTimeoutSeconds = 5;

void PostFromThread(std::string url, std::string key, std::string report) {
  auto body = ReporterHttp::EncryptReportString(report, key);
  tallyx_http::Request request(url, tallyx_http::kIPv4, kTimeoutSeconds, true);
  auto response =
      request.send("POST", body, {"Content-Type: application/x-www-form-urlencoded", "User-Agent: runscope/0.1"});
  if (response.status == 200)
    REPORTER_LOG(1, "SendRequest succ, http_ret:%d, body:\n%s", response.status, response.body.c_str());
  else
    REPORTER_LOG(3, "SendRequest failed, http_ret:%d body:\n%s", response.status, response.body.c_str());
}

}  // namespace

int ReporterHttp::Initialize(const std::string& url, const std::string& key) {
  url_ = url;
  key_ = key;
  return 0;
}

int ReporterHttp::Uninitialize() { return 0; }

int ReporterHttp::SetCustomHttpFunc(CustomHttpFunc func) {
  custom_ = func;
  return 0;
}

int ReporterHttp::DoReport(const std::string& report) {
  return custom_ ? ReportByCustomHttp(report) : ReportByInnerHttp(report);
}

std::vector<unsigned char> ReporterHttp::EncryptReportString(const std::string& report, const std::string& key) {
  std::string padded = key;
  padded.resize(16, '\0');
  std::string cipher = vqn::EncryptText(report, padded);
  return std::vector<unsigned char>(cipher.begin(), cipher.end());
}

int ReporterHttp::ReportByCustomHttp(const std::string& report) {
  auto body = EncryptReportString(report, key_);
  custom_(url_.c_str(), body.data(), static_cast<int>(body.size()));
  return 0;
}

int ReporterHttp::ReportByInnerHttp(const std::string& report) {
  std::string system = GetSystemInfo();
  REPORTER_LOG(1, "%s", system.c_str());
  std::thread(PostFromThread, url_, key_, report).detach();
  return 0;
}

}  // namespace tallyx

namespace tallyx_http {

Request::Request(const std::string& url, InternetProtocol protocol_, int timeout_seconds, bool status_only_)
    : protocol(protocol_), timeout(timeout_seconds), status_only(status_only_) {
  std::string rest = url;
  auto scheme_end = url.find("://");
  if (scheme_end != std::string::npos) {
    scheme = url.substr(0, scheme_end);
    rest = url.substr(scheme_end + 3);
  } else {
    scheme = "http";
  }
  rest = rest.substr(0, rest.find('#'));
  auto slash = rest.find('/');
  domain = slash == std::string::npos ? rest : rest.substr(0, slash);
  path = slash == std::string::npos ? "/" : rest.substr(slash);
  auto colon = domain.find(':');
  port = colon == std::string::npos ? "80" : domain.substr(colon + 1);
  if (colon != std::string::npos) domain = domain.substr(0, colon);
}

// The transfer itself goes through the platform's HTTP stack, which honours the deployment's proxy and hosts.
Response Request::send(const std::string& method, const std::vector<unsigned char>& body,
                       const std::vector<std::string>& headers) {
  Response response;
  if (scheme != "http") return response;
  platform::net::HttpRequest request;
  request.url = scheme + "://" + domain + ":" + port + path;
  request.method = method;
  request.body.assign(body.begin(), body.end());
  for (const auto& line : headers) {
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    auto value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    request.headers[line.substr(0, colon)] = value;
  }
  platform::net::HttpOptions options;
  options.idle_timeout = std::chrono::seconds(timeout);
  options.follow_redirects = false;
  options.keep_alive = false;
  auto answer = platform::net::HttpFetch(std::move(request), options);
  if (answer.error != platform::net::kOk) return response;
  response.status = answer.status;
  if (!status_only) {
    for (const auto& [name, value] : answer.headers) response.headers.push_back(name + ": " + value);
    response.body = answer.body;
  }
  return response;
}

}  // namespace tallyx_http
