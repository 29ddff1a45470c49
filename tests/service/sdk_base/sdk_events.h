#pragma once

#include <deque>

#include "tests/service/local_service.h"

namespace service {

// Takes the SDK's event reports: raw-deflated JSON.
class SdkEvents {
 public:
  explicit SdkEvents(LocalService& service);

  // The latest packets, oldest first.
  std::vector<Json::Value> Packets() const;
  // Adds a value, such as "uint32_report_duration", to all later answers.
  void Tune(const std::string& key, int value);

 private:
  Response Take(const Request& request);

  LocalService& service_;
  Json::Value tuning_;
  std::deque<Json::Value> packets_;
};

}  // namespace service
