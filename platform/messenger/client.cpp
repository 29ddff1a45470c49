/*
 * Keeps one user logged in to the messaging server. LogIn stores the credentials and opens a link;
 * OnOpen then sends the login, and replies find their request by ID through OnMessage and Finish.
 * When the link drops, OnClosed gives up if the first login is still unanswered or the user no
 * longer wants to be logged in, and otherwise reconnects after a growing delay. Leave ends the
 * stay altogether and answers whatever is still waiting.
 */
#include "platform/messenger/client.h"

#include <algorithm>

#include "platform/messenger/jorum.h"

namespace platform::messenger {
namespace {

using namespace std::chrono_literals;

constexpr auto kLoginLimit = 15s;
constexpr auto kLogoutLimit = 5s;
constexpr task::Duration kFirstBackOff = 1s;
constexpr task::Duration kLongestBackOff = 30s;

Json::Value Message(const char* type) {
  Json::Value message;
  message["type"] = type;
  return message;
}

}  // namespace

void Client::LogIn(Credentials credentials, Done done) {
  // Must come before the new values are stored, because it clears both credentials_ and
  // first_login_ after answering the earlier login.
  Leave({kJorumConnectionLost, "another login has begun"});
  credentials_ = std::move(credentials);
  first_login_ = std::move(done);
  Connect();
}

// However the server answers, the user is logged out once the connection has ended.
void Client::LogOut(Done done) {
  const Outcome logged_out{kJorumConnectionLost, "logged out"};
  // Without an open link, or with the first login still unanswered, the logout is settled here
  // without asking the server.
  if (first_login_ || !link_ || !link_->is_open()) {
    Leave(logged_out);
    return done({});
  }
  // Cleared before the answer arrives, so that a link that drops in the meantime ends in Leave and
  // not in a reconnection.
  credentials_.reset();
  Send(Message("logout"), kLogoutLimit, [this, logged_out, done](const Outcome&) {
    Leave(logged_out);
    done({});
  });
}

void Client::Operate(const std::string& json, task::Duration limit, Done done) {
  Json::Value message = Message("operation");
  message["request"] = json;
  Send(std::move(message), limit, std::move(done));
}

void Client::Connect() {
  link_ =
      std::make_unique<Link>(Link::Handlers{.on_open = [this] { OnOpen(); },
                                            .on_message = [this](const Json::Value& message) { OnMessage(message); },
                                            .on_closed =
                                                [this](int code, const std::string& text) {
                                                  OnClosed({code, text});
                                                }});
}

void Client::OnOpen() {
  Json::Value login = Message("login");
  login["app_id"] = credentials_->app_id;
  login["identifier"] = credentials_->identifier;
  login["signature"] = credentials_->signature;
  login["test_environment"] = credentials_->test_environment;
  events_.on_status({});
  Send(std::move(login), kLoginLimit, [this](const Outcome& outcome) { OnLoginAnswered(outcome); });
}

void Client::OnLoginAnswered(const Outcome& outcome) {
  if (!link_) return;  // Whoever ended the connection deals with the login.
  if (outcome.code == kJorumOk) {
    // Reset by an accepted login, not by a mere connection, so the delay keeps growing against a
    // server that opens links but does not answer logins.
    back_off_ = {};
    if (first_login_) std::exchange(first_login_, nullptr)(outcome);
  } else if (first_login_ || outcome.code == kJorumRequestTimedOut) {
    OnClosed(outcome);
  } else {
    // The server no longer takes the signature, and trying again would not change that.
    OnKicked();
  }
}

void Client::OnMessage(const Json::Value& message) {
  const std::string type = JsonString(message, "type");
  if (type == "reply") {
    const auto id = JsonGet<uint64_t>(message, "id");
    const auto code = JsonGet<int>(message, "code");
    if (!id || !code) return OnClosed({kJorumConnectionLost, "a reply is malformed"});
    Finish(*id, {*code, JsonString(message, "text"), JsonString(message, "result")});
  } else if (type == "push") {
    events_.on_push(JsonString(message, "text"));
  } else if (type == "kick") {
    OnKicked();
  }
}

void Client::OnClosed(const Outcome& reason) {
  const bool wanted = credentials_.has_value();
  if (wanted) events_.on_status(reason);
  if (!wanted || first_login_) return Leave(reason);
  Disconnect({kJorumConnectionLost, reason.text});
  // Starting from zero, the delays run 1, 2, 4, 8, 16 and then 30 seconds, since 32 is cut to the
  // limit.
  back_off_ = std::clamp(2 * back_off_, kFirstBackOff, kLongestBackOff);
  reconnect_.Start(back_off_, [this] { Connect(); });
}

void Client::OnKicked() {
  Leave({kJorumConnectionLost, "logged out by the server"});
  events_.on_kicked();
}

void Client::Send(Json::Value message, task::Duration limit, Done done) {
  if (!link_ || !link_->is_open()) return done({kJorumNoConnection, "not connected"});
  // IDs keep rising across reconnections, so a request is not confused with one from an earlier
  // link.
  const uint64_t id = ++last_id_;
  message["id"] = Json::UInt64(id);
  if (!link_->Send(message)) return done({kJorumInvalidArgument, "the request is too long"});

  Request& request = requests_[id];
  request.done = std::move(done);
  request.awaiting_server = std::make_unique<task::ClockHold>(kClockHoldLimit);
  request.time_out = task::CurrentRunner()->PostCancellable(limit, [this, id] {
    Finish(id, {kJorumRequestTimedOut, "the request timed out"});
  });
}

void Client::Finish(uint64_t id, const Outcome& outcome) {
  // The entry is taken out before its callback runs. A reply that arrives after the time-out finds
  // nothing, and the callback is free to send new requests.
  if (const auto request = requests_.extract(id)) request.mapped().done(outcome);
}

void Client::Disconnect(const Outcome& for_requests) {
  // The link goes first and the map is emptied before any callback runs, so a callback that calls
  // Send at once is told there is no connection and cannot disturb the loop.
  link_.reset();
  for (const auto& [id, request] : std::exchange(requests_, {})) request.done(for_requests);
}

void Client::Leave(const Outcome& for_requests) {
  credentials_.reset();
  reconnect_.Stop();
  back_off_ = {};
  Disconnect(for_requests);
  // A login cut short passes through here once: Disconnect answers its request, OnLoginAnswered
  // sees no link and returns, and the caller hears of it from this line. The member is cleared
  // before the call, so the callback may begin another login.
  if (first_login_) std::exchange(first_login_, nullptr)(for_requests);
}

}  // namespace platform::messenger
