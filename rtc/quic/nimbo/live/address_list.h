#pragma once

#include <string>
#include <vector>

#include "rtc/quic/nimbo/quic/connect_profile.h"

namespace nimbo {

// The addresses of "IP*port" entries, each with the fixed host; entries of another form are logged and skipped.
std::vector<ConnectProfile> ParseAddressList(const std::vector<std::string>& entries, const std::string& host);

// The host name that every QUIC server of the service presents.
std::string QuicServerHost();

}  // namespace nimbo
