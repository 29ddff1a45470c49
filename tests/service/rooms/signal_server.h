#pragma once

#include "tests/service/rooms/ports.h"
#include "tests/service/rooms/room_signalling.pb.h"
#include "tests/service/rooms/wire.h"

namespace service::rooms {

struct User {
  std::string id;
  uint64_t tiny_id = 0;
  std::string aes_key;
  std::string token;
  // Of the last access query.
  std::string room_key;
  uint32_t room_id = 0;
  uint32_t role = 0;
  // Every room that the user asked to enter, with the role asked for. One user may be in several at once.
  std::map<uint32_t, uint32_t> roles;
};

// Checks who asks, and hands out the access servers and the keys.
class SignalServer {
 public:
  static constexpr int32_t kBadSignature = -100018;
  static constexpr int32_t kBadToken = -100023;

  // The signature that is accepted unless `check_signature` is replaced.
  static std::string SignatureFor(const std::string& user_id);
  // What proves that the access server admitted the user to that room.
  static std::string RoomKeyFor(const User& user, uint32_t room_id);

  std::string Identify(const std::string& packet);
  void Handle(const std::string& packet, const Peer& from);
  // Null if unknown.
  User* FindUser(uint64_t tiny_id);
  void RevokeTokens();
  std::string public_key() const { return key_.PublicHex(); }

  std::function<bool(const std::string& user_id, const std::string& signature)> check_signature =
      [](const std::string& user_id, const std::string& signature) { return signature == SignatureFor(user_id); };
  room_wire::AccessReply reply_template;  // With the servers.
  room_wire::ConfigReply config;
  std::vector<room_wire::AccessQuery> queries;  // Those received.

 private:
  struct Query {
    room_wire::SignalHead head;
    std::string key;  // Empty for a token that is not known.
    User* token_holder = nullptr;
    room_wire::AccessQuery body;
  };

  std::optional<Query> Open(const std::string& packet);
  User& Admit(const std::string& user_id, const room_wire::AccessQuery& query);
  room_wire::AccessReply ReplyFor(const User& user) const;

  ServerKey key_;
  std::map<std::string, User> users_;
  std::map<std::string, uint32_t> string_rooms_;
};

}  // namespace service::rooms
