#pragma once

#include "platform/task/thread.h"
#include "tests/service/rooms/access_server.h"

namespace service {

// The servers of the real-time rooms. Use their members under the service's lock.
class Rooms {
 public:
  explicit Rooms(LocalService& service);
  ~Rooms();

  rooms::SignalServer& signal() { return signal_; }
  rooms::AccessServer& access() { return access_; }
  rooms::Ports& ports() { return *ports_; }

 private:
  Json::Value Listen(LocalService& service);

  rooms::SignalServer signal_;
  rooms::AccessServer access_{signal_};
  std::unique_ptr<rooms::Ports> ports_;
  platform::task::Timer ticker_;
  platform::task::Thread thread_{"RoomServers"};
};

}  // namespace service
