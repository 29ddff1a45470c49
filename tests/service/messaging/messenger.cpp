/*
 * Speaks length-prefixed JSON over TLS and passes the commands inside it to `Commands`. Each
 * connection runs Serve, which waits and reads without the service's lock and answers under it.
 * Replies and pushes alike go into the peer's outbox, which the same loop flushes. The map of
 * logged-in users points at Peer objects on the stack of Serve, so LogOut has to run before Serve
 * returns.
 */
#include "tests/service/messaging/messenger.h"

#include "tests/service/core/text.h"

namespace service {
namespace {

constexpr char kHost[] = "127.0.0.1";
// A head that announces more than this, 16,777,216 bytes, ends the connection before the body is
// read.
constexpr size_t kLongestFrame = size_t{16} << 20;
constexpr int kNotLoggedIn = 6014;
constexpr int kBadOperation = 6017;
constexpr int kTimedOut = 9520;

std::string Frame(const char* type, Json::Value message = {}) {
  message["type"] = type;
  const std::string text = JsonText(message);
  // The length counts the JSON text alone, not its own four bytes.
  return BigEndian32(text.size()) + text;
}

std::string ReplyFrame(const Json::Value& id, int code, const std::string& text = {}, const Json::Value& result = {}) {
  Json::Value reply;
  reply["id"] = id;
  reply["code"] = code;
  reply["text"] = text;
  // The result travels as JSON text inside the JSON reply, so the client parses twice; without a
  // result the field is an empty string.
  reply["result"] = result.isNull() ? "" : JsonText(result);
  return Frame("reply", reply);
}

// Null at the end of the connection and for a malformed frame.
Json::Value ReadMessage(Connection& connection) {
  const auto head = connection.Read(sizeof(uint32_t));
  if (!head || ReadBigEndian32(*head) > kLongestFrame) return {};
  const Json::Value message = ParseJson(connection.Read(ReadBigEndian32(*head)).value_or(""));
  return message.isObject() ? message : Json::Value();
}

// Text that does not start with a number gives 0, which LogIn refuses as a user id.
uint64_t UinOf(const Json::Value& identifier) { return std::strtoull(identifier.asString().c_str(), nullptr, 10); }

Json::Value UserInfo(uint64_t uin) {
  Json::Value info;
  info["user_info_userid"] = std::to_string(uin);
  // User 10001 gets 144115000000010001; Operate subtracts the same base on the way back.
  info["user_info_tinyid"] = Json::UInt64(Messenger::TinyIdOf(uin));
  return info;
}

}  // namespace

// The listener is the last member, so the fields that Serve uses exist before the first connection
// comes in.
Messenger::Messenger(LocalService& service)
    : service_(service),
      commands_(service.Use<Commands>()),
      signing_key_(RandomBytes(32)),
      listener_([this](Connection& connection) { Serve(connection); }) {
  service.SetSetting("messenger_host", kHost);
  service.SetSetting("messenger_port", listener_.port());
}

std::string Messenger::SignatureOf(uint64_t uin) const {
  return Hex(Digest("SHA256", std::to_string(uin) + signing_key_));
}

bool Messenger::IsLoggedIn(uint64_t uin) const {
  const auto lock = service_.Lock();
  return logged_in_.contains(uin);
}

void Messenger::Kick(uint64_t uin) {
  const auto lock = service_.Lock();
  // IsLoggedIn takes the lock again, and LogIn calls Kick with it held, so the service's lock has
  // to be re-entrant.
  if (!IsLoggedIn(uin)) return;
  Peer& peer = *logged_in_.at(uin);
  peer.outbox.Send(Frame("kick"));
  // The connection itself stays open: the kick frame still goes out, and later commands get
  // kNotLoggedIn until the client logs in again.
  LogOut(peer);
}

void Messenger::SetDown(bool down) {
  // Set before the connections are cut, so that a client that reconnects at once is turned away in
  // Serve.
  down_ = down;
  if (down) DropConnections();
}

void Messenger::SendBytes(uint64_t uin, std::string bytes) {
  // The user has to be logged in: at() throws std::out_of_range otherwise.
  const auto lock = service_.Lock();
  logged_in_.at(uin)->outbox.Send(std::move(bytes));
}

void Messenger::Serve(Connection& connection) {
  if (down_ || !connection.AcceptTls(service_.authority(), [](const std::string&) { return kHost; })) return;
  Peer peer;
  while (peer.outbox.FlushUntilReadable(connection)) {
    const Json::Value message = ReadMessage(connection);
    if (message.isNull()) break;
    const auto lock = service_.Lock();
    // A field of the wrong type, such as an object for "app_id", makes the JSON library throw; the
    // client gets an error reply and keeps its connection.
    try {
      Answer(peer, message);
    } catch (const Json::Exception& error) {
      peer.outbox.Send(ReplyFrame(message["id"], kBadOperation, error.what()));
    }
  }
  const auto lock = service_.Lock();
  LogOut(peer);
}

void Messenger::Answer(Peer& peer, const Json::Value& message) {
  const Json::Value& id = message["id"];
  const std::string type = message["type"].asString();
  if (type == "ping") {
    peer.outbox.Send(Frame("ping"));
  } else if (type == "login") {
    peer.outbox.Send(LogIn(peer, message) ? ReplyFrame(id, 0) : ReplyFrame(id, kWrongSignature, "wrong signature"));
  } else if (peer.uin == 0) {
    peer.outbox.Send(ReplyFrame(id, kNotLoggedIn, "not logged in"));
  } else if (type == "logout") {
    LogOut(peer);
    peer.outbox.Send(ReplyFrame(id, 0));
  } else {
    Operate(peer, id, ParseJson(message["request"].asString()));
  }
}

bool Messenger::LogIn(Peer& peer, const Json::Value& message) {
  const uint64_t uin = UinOf(message["identifier"]);
  if (message["app_id"].asUInt() == 0 || uin == 0 || message["signature"] != SignatureOf(uin)) return false;
  // Logging out first means that a repeated login on the same connection finds nobody to kick.
  // Kick then reaches only another connection of this user.
  LogOut(peer);
  Kick(uin);
  peer.uin = uin;
  // The lambda refers to the peer on Serve's stack. `Commands` holds it only weakly, so the reset
  // in LogOut ends the pushes before the peer goes.
  peer.receiver = std::make_shared<Commands::Receiver>([&peer](const codec::QAppRequest& record, auto delay) {
    Json::Value push;
    push["text"] = Base64(Framed(record));
    peer.outbox.Send(Frame("push", push), delay);
  });
  logged_in_[uin] = &peer;
  commands_.Attach(uin, peer.receiver);
  return true;
}

void Messenger::LogOut(Peer& peer) {
  // User id 0 is never in the map, so a second call, or one before any login, erases nothing.
  logged_in_.erase(std::exchange(peer.uin, 0));
  peer.receiver.reset();
}

void Messenger::Operate(Peer& peer, const Json::Value& id, const Json::Value& operation) {
  const std::string name = operation["request_internal_operation"].asString();
  if (name == "internal_operation_sso_data") return RunCommand(peer, id, operation["request_sso_data_param"]);

  Json::Value result;
  result["response_internal_operation"] = name;
  if (name == "internal_operation_userid_tinyid") {
    for (const auto& user : operation["request_userid_tinyid_param"]) {
      result["response_userid_tinyid_res"].append(UserInfo(UinOf(user)));
    }
  } else if (name == "internal_operation_tinyid_userid") {
    for (const auto& tiny_id : operation["request_tinyid_userid_param"]) {
      result["response_tinyid_userid_res"].append(UserInfo(tiny_id.asUInt64() - kTinyIdBase));
    }
  } else {
    return peer.outbox.Send(ReplyFrame(id, kBadOperation, "unknown operation"));
  }
  peer.outbox.Send(ReplyFrame(id, 0, {}, result));
}

// The classroom's commands come in a framed record. The messaging server's own are bare, and are answered bare.
void Messenger::RunCommand(Peer& peer, const Json::Value& id, const Json::Value& parameter) {
  const std::string name = parameter["sso_data_param_cmd"].asString();
  const std::string body = Base64Decoded(parameter["sso_data_param_body"].asString());
  const bool framed = name.find("vykedu") != name.npos;
  codec::QAppRequest record;
  if (!framed) {
    record.set_cmd(name);
    record.set_body(body);
  }
  // The record inside the frame has to name the same command as the envelope around it.
  const bool readable = !framed || (Unframe(body, record) && record.cmd() == name);
  const Reply reply = readable ? commands_.Execute(peer.uin, record) : Reply{codec::QAPP_EC_REQ_BAD_PKG, "bad frame"};
  if (reply.lost && time_out_at_once_) peer.outbox.Send(ReplyFrame(id, kTimedOut, "no reply"), reply.delay);
  // With nothing sent, the client runs into its own time-out.
  if (reply.lost) return;

  Json::Value result;
  result["response_internal_operation"] = "internal_operation_sso_data";
  Json::Value& answer = result["response_sso_data_res"];
  answer["sso_data_res_cmd"] = name;
  answer["sso_data_res_body"] = Base64(framed ? Framed(reply.ToRecord(record.seq())) : reply.body);
  // For a framed command the envelope's code is 0 whatever the handler said; a bare one carries
  // the handler's code and text here.
  peer.outbox.Send(framed ? ReplyFrame(id, 0, {}, result) : ReplyFrame(id, reply.code, reply.text, result),
                   reply.delay);
}

}  // namespace service
