#pragma once

#include "tests/service/local_service.h"

#include <map>

namespace service {

// The sites' small services for a logged-in user: pictures, files, the function list and login redirects. Any thread.
class Files {
 public:
  explicit Files(LocalService& service);

  // Returns the address under which anyone may fetch it.
  std::string Publish(std::string type, std::string contents);

 private:
  void RouteForUser(const std::string& path, HttpServer::Handler handler);

  LocalService& service_;
  std::map<std::string, Response> files_;
};

}  // namespace service
