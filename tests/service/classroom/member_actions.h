#pragma once

#include <cstdint>

#include "tests/service/local_service.h"
#include "tests/service/messaging/commands.h"

namespace service {

class Classes;
class Members;

// What a class's teacher does to one member from the member menu: the remark name ("0x3c5", pushed to those present as
// "0x210_0x6c"), the label ("0x3be" sub-command 2) and the role ("0x3b3"). Only the course's teacher changes anything;
// the member list then lists the member so.
class MemberActions {
 public:
  static constexpr int kNotTheTeacher = 1001;

  explicit MemberActions(LocalService& service);

 private:
  bool IsTeacher(uint32_t term_id, uint64_t uin) const;

  LocalService& service_;
  Classes& classes_;
  Commands& commands_;
  Members& members_;
};

}  // namespace service
