#pragma once

#include <set>

#include "tests/service/local_service.h"

namespace service {

// Hands out upload signatures, takes the uploads, whole or in slices, and serves the objects.
class ObjectStorage {
 public:
  explicit ObjectStorage(LocalService& service);

  // By path, decoded. Use it under the service's lock.
  std::map<std::string, std::string> objects;

 private:
  struct Session {
    size_t size = 0;
    std::string received;
  };

  std::string NewSignature();
  Response Upload(const Request& request);
  Response Store(const Request& request, std::string contents);

  std::set<std::string> signatures_;  // Each is good for one object.
  std::map<std::string, Session> sessions_;
};

}  // namespace service
