#pragma once

#include <json/value.h>
#include <string>
#include <vector>

#include "tests/service/local_service.h"

namespace service {

// Takes the lite client's quality, monitor and table reports, and names its customer-service page.
class Reports {
 public:
  explicit Reports(LocalService& service);

  // What was accepted, oldest first. Read and change these under the service's lock.
  std::vector<Json::Value> quality_records;
  std::vector<Json::Value> monitor_records;
  std::vector<Json::Value> table_rows;  // Objects from field name to value.

  // The answers, with which a server retunes its clients.
  Json::Value quality_rules;
  Json::Value monitor_rules{Json::objectValue};

 private:
  Response TakeQuality(const Request& request);
  Response TakeMonitor(const Request& request);
  Response TakeTableRow(const Request& request);
};

}  // namespace service
