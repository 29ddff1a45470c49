#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/service/local_service.h"
#include "tests/service/messaging/commands.h"

namespace service {

class Classes;

// The lotteries of each class. Its teacher publishes one on the page "/teacher-client/createLottery.html", which starts
// after a delay and runs for a while, and draws or closes it on "/teacher-client/lotteryResult.html"; the CGIs under
// "/cgi-proxy/live_lottery/" do the work, and each change is pushed as "0x210_0x103" to the members present. The
// search "/cgi-proxy/live_lottery/search" gives a class's latest lottery.
class Lotteries {
 public:
  enum Status : int { kPublished = 1, kDrawing = 2, kDrawn = 3, kClosed = 4 };
  struct Lottery {
    int id = 0;
    std::string prize;
    int64_t start_time = 0;  // Seconds since the epoch.
    int64_t end_time = 0;
    Status status = kPublished;
    std::vector<uint64_t> winners;
  };

  explicit Lotteries(LocalService& service);

  // Oldest first, by term id. Use them under the service's lock.
  std::map<uint32_t, std::vector<Lottery>> lotteries;

 private:
  // Publishes, or changes the state of, the class's lottery and tells the class.
  void Publish(uint32_t term_id, const Lottery& lottery);
  bool IsTeacher(uint32_t term_id, uint64_t uin) const;

  LocalService& service_;
  Classes& classes_;
  Commands& commands_;
  int last_id_ = 0;
};

}  // namespace service
