#pragma once

#include <string>

#include "platform/quic/client_connection.h"

namespace nimbo {

// One line of a connection's figures for the logs. Those the connection does not count read 0.
std::string __ConvertQuicConnStats2OStream(const platform::quic::ConnectionStats& stats);

}  // namespace nimbo
