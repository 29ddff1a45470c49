/*
 * Answers the encrypted queries by which clients learn where the access servers are and which keys
 * to use. Ports calls Identify to find the user's link and later Handle, and both go through Open
 * to find the key and decrypt. A first query brings a public key and a signature; Admit then
 * creates the user, and ReplyFor hands out a token and an AES key that serve for later queries.
 */
#include "tests/service/rooms/signal_server.h"

#include "platform/base/digest.h"
#include "platform/base/encoding.h"
#include "platform/base/random.h"

namespace service::rooms {
namespace {

constexpr uint32_t kQueryAccess = 0x3001, kQueryConfig = 0x3003;
constexpr uint64_t kFirstTinyId = 144'115'000'000'000'001;
constexpr uint32_t kFirstStringRoomId = 0xF0000000;
constexpr uint32_t kTokenValiditySeconds = 7 * 24 * 3600;
constexpr size_t kKeySize = 16;

std::string RandomToken() { return platform::HexEncode(platform::RandomBytes(kKeySize)); }

}  // namespace

std::string SignalServer::SignatureFor(const std::string& user_id) {
  // The secret is made once per process, so signatures hold only for the run that made them.
  static const platform::Bytes secret = platform::RandomBytes(kKeySize);
  return platform::HexEncode(platform::HmacSha256(secret, user_id));
}

std::string SignalServer::RoomKeyFor(const User& user, uint32_t room_id) {
  return platform::HexEncode(platform::HmacSha1(user.aes_key, std::to_string(room_id)));
}

User* SignalServer::FindUser(uint64_t tiny_id) {
  for (auto& [id, user] : users_) {
    if (user.tiny_id == tiny_id) return &user;
  }
  return nullptr;
}

void SignalServer::RevokeTokens() {
  // Open finds no key for a query with an old token, and Handle refuses it as a bad token.
  for (auto& [id, user] : users_) user.token = RandomToken();
}

std::optional<SignalServer::Query> SignalServer::Open(const std::string& packet) {
  Query query;
  const auto frame = Frame::Parse(packet);
  if (!frame || !query.head.ParseFromString(frame->head)) return std::nullopt;
  if (query.head.has_public_key()) {
    query.key = key_.Agree(query.head.public_key());
  } else if (User* user = FindUser(query.head.tiny_id()); user && user->token == query.head.token()) {
    query.token_holder = user;
    query.key = user->aes_key;
  }
  // Without a key the body stays empty and unread, but the head is returned so that Handle can
  // refuse. Nothing is returned only if parsing or decryption fails.
  if (query.key.empty()) return query;
  const auto opened = frame->Opened(query.key);
  if (!opened || !query.body.ParseFromString(opened->body)) return std::nullopt;
  return query;
}

std::string SignalServer::Identify(const std::string& packet) {
  const auto query = Open(packet);
  if (!query) return {};
  return query->token_holder ? query->token_holder->id : query->body.user_id();
}

void SignalServer::Handle(const std::string& packet, const Peer& from) {
  const auto query = Open(packet);
  if (!query) return;
  room_wire::SignalHead head;
  head.set_seq(query->head.seq());
  head.set_command(query->head.command() + 1);
  const auto answer = [&](const std::string& body) {
    from.send(Frame{head.SerializeAsString(), body}.Sealed(query->key).Serialize());
  };
  const auto refuse = [&](int32_t error, const char* reason) {
    head.set_error(error);
    head.set_reason(reason);
    answer({});
  };

  if (query->key.empty()) return refuse(kBadToken, "token check failed");
  if (query->head.command() == kQueryConfig && query->token_holder) return answer(config.SerializeAsString());
  // A config query without a token ends here too, with no answer.
  if (query->head.command() != kQueryAccess) return;
  // Recorded before the proof, so refused queries are in the list as well.
  queries.push_back(query->body);
  const std::string& user_id = query->body.user_id();
  const bool proven =
      query->token_holder ? query->token_holder->id == user_id : check_signature(user_id, query->body.user_sig());
  if (!proven) return refuse(kBadSignature, "user sig check failed");
  const User& user = Admit(user_id, query->body);
  head.set_tiny_id(user.tiny_id);
  answer(ReplyFor(user).SerializeAsString());
}

User& SignalServer::Admit(const std::string& user_id, const room_wire::AccessQuery& query) {
  // Used only for a new user: try_emplace leaves a known one with the old tiny id, key and token.
  // The first user gets kFirstTinyId, the second one more.
  const User fresh{user_id, kFirstTinyId + users_.size(), platform::ToString(platform::RandomBytes(kKeySize)),
                   RandomToken()};
  User& user = users_.try_emplace(user_id, fresh).first->second;
  user.role = query.role();
  user.room_id = query.room_id();
  // A string id overrides the numeric one. The first name gets 0xF0000000, the next 0xF0000001,
  // and a repeated name gets its old number.
  if (!query.str_room_id().empty()) {
    user.room_id =
        string_rooms_.try_emplace(query.str_room_id(), kFirstStringRoomId + string_rooms_.size()).first->second;
  }
  // Must follow the choice of room above, since the key depends on the final id.
  user.room_key = RoomKeyFor(user, user.room_id);
  user.roles[user.room_id] = user.role;
  return user;
}

room_wire::AccessReply SignalServer::ReplyFor(const User& user) const {
  room_wire::AccessReply reply = reply_template;
  reply.set_room_key(user.room_key);
  reply.set_room_id(user.room_id);
  reply.set_aes_key(platform::HexEncode(user.aes_key));
  reply.set_tag_length(kTagLength);
  reply.set_token(user.token);
  reply.set_token_validity(kTokenValiditySeconds);
  return reply;
}

}  // namespace service::rooms
