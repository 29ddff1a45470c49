#pragma once

#include <memory>

#include "rtc/sdk/live/common/net/rtmp/rtmp_internal.h"
#include "rtc/sdk/live/common/net/rtmp/tests/memory_socket.h"

namespace rtmp_test {

// An initialised connection record over a MemorySocket, closed and freed at the end.
class Record {
 public:
  Record() : rtmp_(VykC_RTMP_Alloc()) {
    VykC_RTMP_Init(rtmp_.get(), 0);
    auto socket = std::make_unique<MemorySocket>();
    socket_ = socket.get();
    rtmp_->sock_buf.socket = std::move(socket);
  }
  ~Record() { VykC_RTMP_Close(rtmp_.get()); }

  RTMP* operator->() { return rtmp_.get(); }
  RTMP* get() { return rtmp_.get(); }
  // Gone once the record is closed.
  MemorySocket& socket() { return *socket_; }

 private:
  struct Free {
    void operator()(RTMP* rtmp) const { VykC_RTMP_Free(rtmp); }
  };
  std::unique_ptr<RTMP, Free> rtmp_;
  MemorySocket* socket_;
};

}  // namespace rtmp_test
