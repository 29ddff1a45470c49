#pragma once

#include <cstdint>
#include <string>

#include "lite/application/eduproto/proto/NativeProto.pb.h"

namespace Zuz::Logs {

// What a push "0x210_0x1000" brings: a log request or a log reply from another client, or nothing to act on.
struct LogPush {
  enum Kind { kNone, kRequest, kHistoryRequest, kReply };

  Kind kind = kNone;
  uint64_t sender = 0;
  quillon::im::native::UploadLogReq request;
  quillon::im::native::UploadLogRsp reply;
  int count = 0;  // Of a request, within what doubling leaves an int.
};

// Any bytes; a push that does not parse is `kNone`.
LogPush ReadLogPush(const std::string& body);

}  // namespace Zuz::Logs
