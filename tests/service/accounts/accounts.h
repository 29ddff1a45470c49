#pragma once

#include <set>

#include "tests/service/local_service.h"

namespace service {

// What a user's cookies give: the signature for the messaging server, and the profile.
class Accounts {
 public:
  explicit Accounts(LocalService& service);

  // A CGI that checks the cookies and wraps the result.
  void RouteForUser(const std::string& path, std::function<Json::Value(const Account&, const Request&)> result);

  // Use it under the service's lock.
  std::set<uint64_t> without_phone;

 private:
  LocalService& service_;
};

}  // namespace service
