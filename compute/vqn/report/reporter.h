#pragma once

#include <string>
#include <vector>

#include "compute/vqn/report/tallyx_context.h"

// Posts one finished report string, enciphered with the report key: to the host's own sender when it installed one,
// else from a detached thread of its own to the usage-report server over HTTP.
namespace tallyx {

class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual int Initialize(const std::string& url, const std::string& key) = 0;
  virtual int Uninitialize() = 0;
  virtual int DoReport(const std::string& report) = 0;
};

class ReporterHttp : public Reporter {
 public:
  int Initialize(const std::string& url, const std::string& key) override;
  int Uninitialize() override;
  int DoReport(const std::string& report) override;
  int SetCustomHttpFunc(CustomHttpFunc func);

  int ReportByCustomHttp(const std::string& report);
  int ReportByInnerHttp(const std::string& report);
  static std::vector<unsigned char> EncryptReportString(const std::string& report, const std::string& key);

 private:
  std::string url_;
  std::string key_;
  CustomHttpFunc custom_ = nullptr;
};

}  // namespace tallyx

namespace tallyx_http {

enum InternetProtocol { kIPv4 = 0, kIPv6 = 1 };

struct Response {
  int status = 0;
  std::vector<std::string> headers;
  std::string body;
};

// One request on a connection of its own. Only plain "http" is spoken.
class Request {
 public:
  Request(const std::string& url, InternetProtocol protocol, int timeout_seconds, bool status_only);
  Response send(const std::string& method, const std::vector<unsigned char>& body,
                const std::vector<std::string>& headers);

  InternetProtocol protocol;
  std::string scheme;
  std::string domain;
  std::string port;
  std::string path;
  int timeout;
  bool status_only;
};

}  // namespace tallyx_http
