#pragma once

#include <map>

#include "tests/service/local_service.h"

namespace service {

// The tickets that the login pages hand out, and that requests bring back in their cookies. Any thread.
class Logins {
 public:
  explicit Logins(LocalService& service) : service_(service) {}

  // A new value for the cookie "uid_a2". Earlier ones stay valid.
  std::string IssueTicket(uint64_t uin);
  void ExpireTickets(uint64_t uin);

  // Null unless the ticket is a valid one of that user.
  const Account* Identify(const std::string& uin, const std::string& ticket) const;
  const Account* Identify(const Request& request) const;

 private:
  LocalService& service_;
  std::map<std::string, uint64_t> owners_;
};

}  // namespace service
