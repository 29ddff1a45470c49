#pragma once

#include <map>

#include "platform/messenger/link.h"

namespace platform::messenger {

struct Outcome {
  int code = 0;
  std::string text = {};
  std::string json = {};
};

// A user's stay on the messaging server: login, requests and their time-outs, and reconnection. One runner.
class Client {
 public:
  using Done = std::function<void(const Outcome&)>;

  struct Events {
    std::function<void(const std::string& text)> on_push;
    std::function<void()> on_kicked;
    std::function<void(const Outcome& status)> on_status;  // Code 0 when connected.
  };

  struct Credentials {
    uint32_t app_id;
    std::string identifier;
    std::string signature;
    bool test_environment;
  };

  explicit Client(Events events) : events_(std::move(events)) {}

  void LogIn(Credentials credentials, Done done);
  void LogOut(Done done);
  void Operate(const std::string& json, task::Duration limit, Done done);

 private:
  struct Request {
    Done done;
    task::TaskHandle time_out;
    std::unique_ptr<task::ClockHold> awaiting_server;
  };

  void Connect();
  void OnOpen();
  void OnLoginAnswered(const Outcome& outcome);
  void OnMessage(const Json::Value& message);
  void OnClosed(const Outcome& reason);
  void OnKicked();

  void Send(Json::Value message, task::Duration limit, Done done);
  void Finish(uint64_t id, const Outcome& outcome);
  void Disconnect(const Outcome& for_requests);
  // Disconnects for good.
  void Leave(const Outcome& for_requests);

  const Events events_;
  std::optional<Credentials> credentials_;  // Set for as long as the user wants to be logged in.
  Done first_login_;                        // Set until the caller has heard how the login went.
  std::unique_ptr<Link> link_;
  std::map<uint64_t, Request> requests_;
  uint64_t last_id_ = 0;
  task::Duration back_off_{};
  task::Timer reconnect_;
};

}  // namespace platform::messenger
