#pragma once

#include "lite/application/eduproto/proto/zuz_live_stream.pb.h"
#include "tests/service/local_service.h"
#include "tests/service/messaging/commands.h"

namespace service {

// The live-stream service: the teacher's reports "ReportLiveStream" of the own streams, kept in the order they came.
// Use `reports` under the service's lock.
class StreamReports {
 public:
  explicit StreamReports(LocalService& service);

  std::vector<zuz_live_stream::ReportLiveStreamReq> reports;
};

}  // namespace service
