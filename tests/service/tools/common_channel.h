#pragma once

#include "tests/service/local_service.h"

namespace service {

class Classes;
class Commands;

// "0x3f4", the channel by which a class's teacher sends data to the students, the managers or those with hands up:
// the service checks that the sender teaches the class and hands the body on as the push "0x210_0x8c" to the members
// present whom the request names. Only the teacher is a manager here, and nobody's hand is up.
class CommonChannel {
 public:
  explicit CommonChannel(LocalService& service);

 private:
  LocalService& service_;
  Classes& classes_;
  Commands& commands_;
};

}  // namespace service
