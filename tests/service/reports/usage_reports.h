#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/service/local_service.h"

namespace service {

// Takes the usage reports of the inference library: each body a TEA-enciphered "key=value&..." text.
class UsageReports {
 public:
  explicit UsageReports(LocalService& service);

  // The reports taken so far, oldest first, each as its items.
  std::vector<std::map<std::string, std::string>> Received() const;

 private:
  Response Take(const Request& request);

  LocalService& service_;
  const std::string key_;
  std::vector<std::map<std::string, std::string>> received_;
};

}  // namespace service
