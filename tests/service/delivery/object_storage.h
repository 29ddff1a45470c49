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

  // Whether the signature was handed out and not yet used; it is used up by this. Under the service's lock.
  bool Redeem(const std::string& signature) { return signatures_.erase(signature) > 0; }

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
