#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/service/core/listener.h"
#include "tests/service/local_service.h"

namespace service {

// An RTMP server that follows a script, for what a real server seldom does: odd handshakes, refusals, pings, the end
// of a stream. It speaks just enough RTMP for one client at a time, with AMF0 of its own.
class ScriptedRtmpServer {
 public:
  // One message as it goes on the wire.
  struct Message {
    int chunk_stream = 3;
    uint8_t type = 20;
    uint32_t timestamp = 0;
    uint32_t stream_id = 0;
    std::string body;
  };

  struct Script {
    uint8_t s0 = 3;
    bool s2_echoes_c1 = true;
    std::string secure_token;  // Put into connect's result when not empty.
    bool send_empty_secure_token = false;
    std::string play_status = "NetStream.Play.Start";
    std::vector<Message> after_play;  // Sent behind the play status.
  };

  // What the client sent: "connect", "createStream", ... for commands, "type N" for the other messages.
  struct Received {
    std::string what;
    Message message;
    std::vector<std::string> strings;  // The command's string values in order.
    std::vector<double> numbers;       // Its number values in order.
  };

  explicit ScriptedRtmpServer(LocalService&);

  uint16_t port() const { return listener_.port(); }
  std::string Url(const std::string& stream) const;
  void Follow(Script script);
  std::vector<Received> Requests() const;

  // Message builders, in the server's own AMF0.
  static std::string AmfString(const std::string& text);
  static std::string AmfNumber(double value);
  static std::string AmfNull() { return std::string(1, '\x05'); }
  static std::string AmfObject(const std::vector<std::pair<std::string, std::string>>& properties);
  static Message Status(const std::string& code);
  static Message Control(uint16_t event, uint32_t value);

 private:
  void Serve(Connection& client);

  mutable std::mutex mutex_;
  Script script_;
  std::vector<Received> requests_;
  Listener listener_;
};

}  // namespace service
