#include "tests/service/web/web_socket.h"

#include "tests/service/core/text.h"

namespace service::web_socket {
namespace {

constexpr char kHandshakeSalt[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr int kSwitchingProtocols = 101;
constexpr size_t kLongestMessage = 16 << 20;
constexpr size_t kMaskSize = 4;

enum Opcode : uint8_t { kContinuation = 0, kText = 1 };
constexpr uint8_t kFinal = 0x80;
constexpr uint8_t kMasked = 0x80;
constexpr uint8_t kLengthIn16Bits = 126;
constexpr uint8_t kLengthIn64Bits = 127;

std::optional<uint64_t> ReadLength(Connection& connection, uint8_t first) {
  if (first < kLengthIn16Bits) return first;
  const auto bytes = connection.Read(first == kLengthIn16Bits ? 2 : 8);
  if (!bytes) return std::nullopt;
  uint64_t length = 0;
  for (const uint8_t byte : *bytes) length = length << 8 | byte;
  return length;
}

}  // namespace

Response Accept(const Request& request, std::function<void(Connection&)> serve) {
  const std::string key = request.Header("sec-websocket-key");
  if (key.empty() || Lowered(request.Header("upgrade")) != "websocket") return Response::Status(400);
  return {.status = kSwitchingProtocols,
          .headers = {{"Upgrade", "websocket"},
                      {"Connection", "Upgrade"},
                      {"Sec-WebSocket-Accept", Base64(Digest("SHA1", key + kHandshakeSalt))}},
          .body = {},
          .then = std::move(serve)};
}

std::string TextFrame(std::string_view text) {
  std::string frame(1, static_cast<char>(kFinal | kText));
  if (text.size() < kLengthIn16Bits) {
    frame += static_cast<char>(text.size());
  } else if (text.size() <= UINT16_MAX) {
    frame += static_cast<char>(kLengthIn16Bits) + BigEndian32(text.size()).substr(2);
  } else {
    frame += static_cast<char>(kLengthIn64Bits) + BigEndian32(0) + BigEndian32(text.size());
  }
  return frame.append(text);
}

std::optional<std::string> ReadMessage(Connection& connection) {
  std::string message;
  for (bool last = false; !last;) {
    const auto head = connection.Read(2);
    if (!head) return std::nullopt;
    const uint8_t opcode = (*head)[0] & ~kFinal;
    if ((opcode != kText && opcode != kContinuation) || !((*head)[1] & kMasked)) return std::nullopt;
    last = (*head)[0] & kFinal;
    const auto length = ReadLength(connection, (*head)[1] & ~kMasked);
    if (!length || *length > kLongestMessage - message.size()) return std::nullopt;
    const auto bytes = connection.Read(kMaskSize + *length);
    if (!bytes) return std::nullopt;
    for (size_t i = 0; i < *length; ++i)
      message += static_cast<char>((*bytes)[kMaskSize + i] ^ (*bytes)[i % kMaskSize]);
  }
  return message;
}

}  // namespace service::web_socket
