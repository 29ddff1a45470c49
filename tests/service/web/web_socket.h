#pragma once

#include "tests/service/core/http_message.h"

// The server's end of a WebSocket that carries text messages.
namespace service::web_socket {

// Accepts the upgrade and then runs `serve` on the connection's thread; 400 for another request.
Response Accept(const Request& request, std::function<void(Connection&)> serve);
std::string TextFrame(std::string_view text);
// The next message, put together from its fragments. Nothing once the peer closes or breaks the protocol.
std::optional<std::string> ReadMessage(Connection& connection);

}  // namespace service::web_socket
