#pragma once

#include "tests/service/core/listener.h"
#include "tests/service/core/outbox.h"
#include "tests/service/messaging/commands.h"

namespace service {

// The messaging server: checks signatures, keeps one login for each user, and carries `Commands`. Any thread.
class Messenger {
 public:
  static constexpr int kWrongSignature = 70003;

  explicit Messenger(LocalService& service);

  // The same for the whole run.
  std::string SignatureOf(uint64_t uin) const;
  // Differs from the user id, so that a client that takes one for the other is found out.
  static uint64_t TinyIdOf(uint64_t uin) { return kTinyIdBase + uin; }

  bool IsLoggedIn(uint64_t uin) const;
  void Kick(uint64_t uin);
  void DropConnections() { listener_.DropConnections(); }
  // While down, it cuts every connection.
  void SetDown(bool down);
  // Answers a command whose reply is lost with the time-out code, which spares a test the wait.
  void TimeOutAtOnce(bool on) { time_out_at_once_ = on; }
  // Writes to the user's connection without framing.
  void SendBytes(uint64_t uin, std::string bytes);

 private:
  static constexpr uint64_t kTinyIdBase = 144'115'000'000'000'000;

  struct Peer {
    Outbox outbox;
    uint64_t uin = 0;
    std::shared_ptr<Commands::Receiver> receiver;
  };

  void Serve(Connection& connection);
  void Answer(Peer& peer, const Json::Value& message);
  bool LogIn(Peer& peer, const Json::Value& message);
  void LogOut(Peer& peer);
  void Operate(Peer& peer, const Json::Value& id, const Json::Value& operation);
  void RunCommand(Peer& peer, const Json::Value& id, const Json::Value& parameter);

  LocalService& service_;
  Commands& commands_;
  const std::string signing_key_;
  std::map<uint64_t, Peer*> logged_in_;
  std::atomic<bool> down_ = false;
  std::atomic<bool> time_out_at_once_ = false;
  Listener listener_;
};

}  // namespace service
