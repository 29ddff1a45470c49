#pragma once

#include <map>
#include <set>

#include "tests/service/local_service.h"

namespace service {

// The class-message store: every push that a client has to acknowledge is kept for its user until
// "ClassMsgLogic.AckMsg" names its store sequence, and "ClassMsgLogic.CheckUnAckMsg" lists the ones still kept, oldest
// first. Any thread.
class ClassMessages {
 public:
  explicit ClassMessages(LocalService& service);

  // The store sequences a user has acknowledged, also of pushes the store never kept. Under the service's lock.
  std::map<uint64_t, std::set<uint64_t>> acknowledged;

 private:
  struct Kept {
    std::string command;
    std::string body;
    int64_t saved;  // Seconds since the epoch.
  };
  // By user, then by store sequence.
  std::map<uint64_t, std::map<uint64_t, Kept>> kept_;
};

}  // namespace service
