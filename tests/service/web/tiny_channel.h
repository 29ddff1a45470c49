#pragma once

#include "tests/service/messaging/commands.h"
#include "tests/service/messaging/logins.h"

namespace service {

// The hidden pages of the tiny channel and the WebSocket server behind them, which answers from the common table of
// commands. A user's second login kicks the first. Any thread.
//
// The page sends {"connect": parameters}, {"api": call} and {"seq", "request"}; the server sends {"seq", "rsp"},
// {"push"} and {"freeze"}.
class TinyChannel {
 public:
  explicit TinyChannel(LocalService& service);

  bool IsLoggedIn(uint64_t uin) const;
  // The control calls that the user's pages have passed on, as JSON, oldest first.
  std::vector<std::string> ApiCalls(uint64_t uin) const;
  // Answers the next request to that address, the login "tiny.unifiedConn" too, with this in place of its "rsp".
  void Script(const std::string& url, Json::Value rsp);
  void Disconnect(uint64_t uin);
  // Stops the heartbeat of the user's page, as if it hung.
  void Freeze(uint64_t uin);

 private:
  struct Peer;

  void Serve(Connection& connection);
  void Answer(Peer& peer, const Json::Value& message);
  Json::Value LogIn(Peer& peer);
  Json::Value RunCommand(Peer& peer, const Json::Value& request, Reply& reply);

  LocalService& service_;
  Commands& commands_;
  Logins& logins_;
  std::map<uint64_t, Peer*> logged_in_;
  std::map<uint64_t, std::vector<std::string>> api_calls_;
  std::map<std::string, std::deque<Json::Value>> scripts_;
};

}  // namespace service
