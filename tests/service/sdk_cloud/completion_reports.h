#pragma once

#include <deque>

#include "tests/service/local_service.h"

namespace service {

// Takes the reports that the SDK sends at the end of a stay in a room.
class CompletionReports {
 public:
  explicit CompletionReports(LocalService& service);

  // The latest, oldest first: each a protobuf request, taken out of its enciphered envelope.
  std::vector<std::string> Received() const;

 private:
  Response Take(const Request& request);

  LocalService& service_;
  const std::string key_;
  std::deque<std::string> received_;
};

}  // namespace service
