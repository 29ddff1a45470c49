#pragma once

#include "tests/service/local_service.h"

namespace service {

// The lite client's plugin list, and the archives that it names.
class Plugins {
 public:
  explicit Plugins(LocalService& service);

  // Returns the list's entry, which may be changed before a client asks.
  Json::Value& Publish(const std::string& name, int version, const std::string& archive);

 private:
  LocalService& service_;
  Json::Value entries_{Json::arrayValue};
};

}  // namespace service
