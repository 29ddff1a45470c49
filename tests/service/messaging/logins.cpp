/*
 * Keeps a map from random ticket to user id under the service's lock, and turns a request's
 * cookies back into an account only when the ticket and the claimed user id agree.
 */
#include "tests/service/messaging/logins.h"

#include "tests/service/core/text.h"

namespace service {

std::string Logins::IssueTicket(uint64_t uin) {
  constexpr size_t kTicketBytes = 32;
  const auto lock = service_.Lock();
  return owners_.emplace(RandomHex(kTicketBytes), uin).first->first;
}

void Logins::ExpireTickets(uint64_t uin) {
  const auto lock = service_.Lock();
  std::erase_if(owners_, [uin](const auto& entry) { return entry.second == uin; });
}

const Account* Logins::Identify(const std::string& uin, const std::string& ticket) const {
  const auto lock = service_.Lock();
  const auto owner = owners_.find(ticket);
  // The id is compared as text, so "0123" does not pass for user 123 even with that user's ticket.
  if (owner == owners_.end() || std::to_string(owner->second) != uin) return nullptr;
  return service_.directory().FindAccount(owner->second);
}

const Account* Logins::Identify(const Request& request) const {
  // A messenger's user carries the ticket under the messenger's name for it.
  const Account* user = Identify(request.Cookie("uid_uin"), request.Cookie("uid_a2"));
  return user ? user : Identify(request.Cookie("uid_uin"), request.Cookie("p_lskey"));
}

}  // namespace service
