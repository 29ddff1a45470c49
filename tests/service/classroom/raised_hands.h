#pragma once

#include <map>
#include <string>

#include "tests/service/local_service.h"
#include "tests/service/messaging/commands.h"

namespace service {

class Classes;
class Members;

// The first generation of hands-up: students raise and lower a hand, with a question, and the class's teacher brings
// them on stage, ends their turn, cancels a hand or ends every answer. D12 classes speak "0x412" and hear every change
// as the push "0x210_0xb9"; the others speak "0x3a0", whose heartbeat sub-commands stay with the classes. A refusal
// carries the server's result code: 103 not the teacher, 204 the stage is full, 206 no hand raised.
class RaisedHands {
 public:
  static constexpr int kStageLimit = 6;

  struct Hand {
    uint32_t status = 1;  // 1 raised, 3 on stage.
    uint32_t seq = 0;     // The student's own sequence number.
    uint32_t rank = 0;    // Order of raising.
    std::string question;
  };
  struct Class {
    std::map<uint64_t, Hand> hands;
    uint32_t last_rank = 0;
  };

  explicit RaisedHands(LocalService& service);

  // By term id. Use it under the service's lock.
  std::map<uint32_t, Class> classes;

  // Pushes to those present in the class: a hand's change, and a student put on (true) or off stage. Use them under
  // the service's lock; a test may call them to play the server.
  void PushChange(uint32_t term_id, uint64_t uin, const Hand& hand);
  void PushAnswerSwitch(uint32_t term_id, uint64_t uin, bool on_stage);

 private:
  enum Action { kRaise, kAnswer, kFinish, kCancel, kFinishAll };
  struct Order {
    Action action = kRaise;
    uint32_t term_id = 0;
    uint64_t student = 0;
    Hand hand;  // For kRaise.
  };
  // The result code: 0 done.
  int Carry(uint64_t uin, const Order& order, bool d12);
  bool IsTeacher(uint64_t uin, uint32_t term_id) const;

  LocalService& service_;
  Classes& classes_;
  Members& members_;
  Commands& commands_;
};

}  // namespace service
