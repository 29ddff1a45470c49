/*
 * Plays the address servers for pushing and pulling live streams. Both routes lead to Serve, which
 * notes the host, checks the request's form, then answers from the queue of its direction or, once
 * that is empty, with the standing answer. Tests set the answers and read the hosts from outside,
 * so those methods take the service's lock.
 */
#include "tests/service/live/live_addresses.h"

#include <json/reader.h>

#include <memory>

namespace service {

LiveAddresses::LiveAddresses(LocalService& service) : service_(service) {
  for (const char* host : {kPushHost, kPushHostIpv6}) {
    service.http().Route(host, "/queryip", [this](const Request& request) { return Serve(request, true); });
  }
  for (const char* host : {kPlayHost, kPlayHostIpv6}) {
    service.http().Route(host, "/getpulladdr", [this](const Request& request) { return Serve(request, false); });
  }
}

void LiveAddresses::QueuePush(std::string body, int status) {
  const auto lock = service_.Lock();
  push_answers_.push_back({std::move(body), status});
}

void LiveAddresses::QueuePlay(std::string body, int status) {
  const auto lock = service_.Lock();
  play_answers_.push_back({std::move(body), status});
}

void LiveAddresses::SetStandingAnswer(std::string push_body, std::string play_body) {
  const auto lock = service_.Lock();
  // Assigning a whole Answer also puts the status back to 200. Answers already queued still go
  // first.
  standing_push_ = {std::move(push_body)};
  standing_play_ = {std::move(play_body)};
}

std::vector<std::string> LiveAddresses::PushHosts() const {
  const auto lock = const_cast<LocalService&>(service_).Lock();
  // Returns a copy made under the lock, so the caller can go through it while further queries
  // arrive.
  return push_hosts_;
}

std::vector<std::string> LiveAddresses::PlayHosts() const {
  const auto lock = const_cast<LocalService&>(service_).Lock();
  return play_hosts_;
}

// Runs under the service's lock.
Response LiveAddresses::Serve(const Request& request, bool push) {
  (push ? push_hosts_ : play_hosts_).push_back(request.host);
  // The host is noted before this check, so refused queries count as well. They return before the
  // queue is touched and leave its next answer for a well-formed query.
  if (push && (request.method != "GET" || request.Header("forward_stream").empty())) {
    return Response::Status(400, "forward_stream is required");
  }
  if (!push) {
    Json::Value document;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    // An empty body passes without being parsed; anything else has to be valid JSON, though its
    // contents are not used.
    const bool readable =
        request.body.empty() ||
        reader->parse(request.body.data(), request.body.data() + request.body.size(), &document, nullptr);
    if (request.method != "POST" || request.Header("content-type") != "text/plain;" || !readable) {
      return Response::Status(400, "a JSON body of text/plain is required");
    }
  }
  std::deque<Answer>& queued = push ? push_answers_ : play_answers_;
  // A copy, so that a queued answer can take its place for this one request without changing the
  // standing one.
  Answer answer = push ? standing_push_ : standing_play_;
  if (!queued.empty()) {
    answer = queued.front();
    queued.pop_front();
  }
  // With any other status the body is dropped.
  if (answer.status != 200) return Response::Status(answer.status);
  return Response::Content("application/json", answer.body);
}

}  // namespace service
