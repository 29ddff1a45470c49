#pragma once

#include <json/value.h>

#include <deque>
#include <string>

#include "tests/service/local_service.h"

namespace service {

// The live service's address servers: the push address query "/queryip" and the pull address query "/getpulladdr",
// each on an IPv4 and an IPv6 host. They answer what a test queued, then the standing answer.
class LiveAddresses {
 public:
  static constexpr const char* kPushHost = "livepush-query.quillon.test";
  static constexpr const char* kPushHostIpv6 = "livepush-query6.quillon.test";
  static constexpr const char* kPlayHost = "livepull-query.quillon.test";
  static constexpr const char* kPlayHostIpv6 = "livepull-query6.quillon.test";

  explicit LiveAddresses(LocalService& service);

  // A body, or an HTTP status without one when `status` is not 200.
  void QueuePush(std::string body, int status = 200);
  void QueuePlay(std::string body, int status = 200);
  void SetStandingAnswer(std::string push_body, std::string play_body);

  // The hosts that each query reached, oldest first.
  std::vector<std::string> PushHosts() const;
  std::vector<std::string> PlayHosts() const;

 private:
  struct Answer {
    std::string body;
    int status = 200;
  };

  Response Serve(const Request& request, bool push);

  LocalService& service_;
  std::deque<Answer> push_answers_;
  std::deque<Answer> play_answers_;
  Answer standing_push_{R"({"state":0,"content":{"list":[]}})"};
  Answer standing_play_{R"({"code":-5,"message":"not pushing"})"};
  std::vector<std::string> push_hosts_;
  std::vector<std::string> play_hosts_;
};

}  // namespace service
