#pragma once

#include <map>

#include "tests/service/local_service.h"

namespace service {

// The login pages, which offer the directory's accounts, and the CGIs between such a page and a logged-in client:
// tickets, phone binding and the list of bound accounts.
class LoginSite {
 public:
  explicit LoginSite(LocalService& service);

  // What a messenger's login page leaves in its cookies. The ticket CGIs take it, and nothing else does.
  std::string IssueMessengerKey(uint64_t uin);

 private:
  Response ListAccounts() const;
  Response Authenticate(const Request& request);
  // Null unless one of those cookies holds a messenger key of the user whom `uin` names.
  const Account* KeyOwner(const Request& request, const std::string& uin,
                          std::initializer_list<const char*> names) const;
  void RouteTickets();
  void RouteBinding();

  LocalService& service_;
  std::map<std::string, uint64_t> messenger_keys_;
};

}  // namespace service
