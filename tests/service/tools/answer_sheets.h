#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/service/local_service.h"
#include "tests/service/messaging/commands.h"

namespace service {

class Classes;

// The answer sheets of each class, on "0x3e0" with the outer sub-command 1: the class's teacher starts and ends one,
// its students answer while it runs, and the teacher polls the tally. Every start and end is pushed as "0x210_0x84"
// to the members present, each push with its own store sequence number.
class AnswerSheets {
 public:
  static constexpr uint32_t kMaxOptions = 6;
  // The answering times that the configuration offers, in seconds.
  static constexpr uint32_t kAnswerTimes[] = {30, 60, 120, 300};
  // Seconds between two polls of the tally that the service asks for.
  static constexpr uint32_t kPollSeconds = 3;
  // More members present than this refuse the tools with result 17.
  static constexpr size_t kMaxMembersForTools = 2000;

  struct Sheet {
    uint32_t seq = 0;
    uint32_t options = 0;
    uint32_t seconds = 0;
    uint32_t style = 0;
    uint32_t start = 0;
    uint64_t teacher = 0;
    bool ended = false;
    std::map<uint64_t, std::vector<uint32_t>> answers;  // By student, in ascending order.
  };

  explicit AnswerSheets(LocalService& service);

  // The latest sheet of each term. Use it under the service's lock.
  std::map<uint32_t, Sheet> sheets;

  // Answers "0x3e0" with the outer sub-command 2, the sign-in, when set.
  std::function<Reply(uint64_t uin, const std::string& body)> sign_in;

  // Sends the push body to every member present but the sender, under the service's lock.
  void PushToClass(uint32_t term_id, uint64_t sender, const std::string& body);

 private:
  Reply Handle(uint64_t uin, const std::string& body);

  LocalService& service_;
  Classes& classes_;
  Commands& commands_;
};

}  // namespace service
