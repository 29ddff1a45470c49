#pragma once

#include "tests/service/local_service.h"

namespace service {

// The SDK's log service and its storage bucket: it signs a form, stores the archive posted with it and takes the
// report.
class SdkLogs {
 public:
  struct Upload {
    Json::Value report;
    std::string archive_name;
    std::string archive;
  };

  explicit SdkLogs(LocalService& service);

  // Those that have been reported, oldest first.
  std::vector<Upload> Uploads() const;

 private:
  std::string SignatureOf(const std::string& policy, const std::string& key_time) const;
  Response Sign(const Request& request);
  Response Store(const Request& request);
  Response Report(const Request& request);

  LocalService& service_;
  const std::string access_key_;
  const std::string secret_;
  std::map<std::string, FormPart> stored_;  // By URL.
  std::vector<Upload> uploads_;
};

}  // namespace service
