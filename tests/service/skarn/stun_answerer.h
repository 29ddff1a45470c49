#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/net/address.h"

// The edge server's STUN (RFC 5389): it checks a binding request's integrity and fingerprint and writes the success
// response. Its own code, apart from the client's.
namespace service::skarn {

struct BindingRequest {
  std::string transaction_id;  // 12 bytes.
  std::string username;
};

bool LooksLikeStun(const std::string& datagram);
// None unless the request is whole, its fingerprint matches and its integrity holds under the key the username
// leads to.
std::optional<BindingRequest> ReadBindingRequest(
    const std::string& datagram, const std::function<std::optional<std::string>(const std::string&)>& key_of);
std::string WriteBindingResponse(const BindingRequest& request, const platform::net::EndPoint& mapped,
                                 const std::string& key);

}  // namespace service::skarn
