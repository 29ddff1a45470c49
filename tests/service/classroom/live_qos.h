#pragma once

#include "lite/application/eduproto/proto/live_qos.pb.h"
#include "tests/service/local_service.h"
#include "tests/service/messaging/commands.h"

namespace service {

// The limits of a teacher's class, given in return for each quality report "QosCtlRequest". Use `reply` and
// `reports` under the service's lock.
class LiveQos {
 public:
  explicit LiveQos(LocalService& service);

  com::quillon::zuz::d12::pb::live_qos::QosCtlRsp reply;
  std::vector<com::quillon::zuz::d12::pb::live_qos::QosCtlReq> reports;
};

}  // namespace service
