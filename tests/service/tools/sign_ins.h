#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "tests/service/local_service.h"
#include "tests/service/messaging/commands.h"

namespace service {

class AnswerSheets;
class Classes;

// The sign-in of each class: the teacher starts one on "0x3e0" with the outer sub-command 2 and polls its tally, the
// students present are told by the push "0x210_0x84" and sign in while it runs; a student who enters meanwhile learns
// of it from "OnlineClassImLogic". A start while one runs is refused with result 12, a class too large with 17.
class SignIns {
 public:
  static constexpr int32_t kStillRunning = 12;
  static constexpr int32_t kTooLarge = 17;
  // "OnlineClassImLogic" answers these when the student has nothing to sign.
  static constexpr int32_t kNoneRunning = 531601;
  static constexpr int32_t kAlreadySigned = 531602;

  struct SignIn {
    uint32_t seq = 0;  // Its start in server seconds.
    uint32_t seconds = 0;
    uint64_t teacher = 0;
    std::set<uint64_t> signed_in;
  };

  explicit SignIns(LocalService& service);

  // The latest sign-in of each term. Use it under the service's lock.
  std::map<uint32_t, SignIn> sign_ins;

 private:
  Reply Handle(uint64_t uin, const std::string& body);
  Reply AnswerStudent(uint64_t uin, uint32_t term_id);

  LocalService& service_;
  Classes& classes_;
  AnswerSheets& sheets_;
};

}  // namespace service
