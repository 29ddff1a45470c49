#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rtc/quic/nimbo/quic/quic_server_id.h"

namespace nimbo {

// A server's crypto state as a handshake left it, kept in one file per server inside the cache directory. Over TLS
// the server configuration is the session ticket and the source-address token is the address token; the timestamp,
// hash and signature stay empty.
class QuicNimboServerInfo {
 public:
  struct State {
    std::string server_config;
    std::string source_address_token;
    std::string cert_sct;
    std::string chlo_hash;
    std::vector<std::string> certs;  // The server's own first.
    std::string server_config_sig;
    void Clear() { *this = State(); }
    bool operator==(const State&) const = default;
  };

  static constexpr int kFormatVersion = 2;

  explicit QuicNimboServerInfo(std::string cache_dir) : cache_dir_(std::move(cache_dir)) {}

  bool Load(const QuicServerId& server_id);
  bool Parse(std::string_view data);
  std::string Serialize();
  bool Persist(const QuicServerId& server_id);

  const State& state() const { return state_; }
  State* mutable_state() { return &state_; }

  // The file of a server inside the cache directory.
  std::string FilePath(const QuicServerId& server_id) const;

 private:
  bool ParseInner(std::string_view data);
  std::string SerializeInner() const;

  std::string cache_dir_;
  State state_;
};

}  // namespace nimbo
