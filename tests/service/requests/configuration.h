#pragma once

#include "tests/service/local_service.h"

#include <map>

namespace service {

// The lite client's configuration items and common pairs, and the sink of its usage reports. Any thread.
class Configuration {
 public:
  explicit Configuration(LocalService& service);

  // By the server's id. Each call makes the item newer.
  void SetItem(uint32_t id, std::string value);
  void SetPair(const std::string& key, Json::Value value);

 private:
  struct Item {
    uint32_t update_time = 0;
    std::string value;
  };

  LocalService& service_;
  std::map<uint32_t, Item> items_;
  Json::Value pairs_{Json::objectValue};
};

}  // namespace service
