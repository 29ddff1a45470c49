#include "lite/application/Brisa/module/DeveloperWnd/UploadLog/log_push.h"

#include <algorithm>
#include <limits>

#include "lite/application/Brisa/protowraper/services/pushes.h"

namespace Zuz::Logs {

LogPush ReadLogPush(const std::string& body) {
  using ZuzProto::CommonCCChannel::SSOPushCmd;
  LogPush push;
  SSOPushCmd command{};
  std::string data;
  if (!ZuzProto::CommonCCChannel::ExtraSSOPush(body, push.sender, command, data)) return push;

  if (command == ZuzProto::CommonCCChannel::kUploadLogReply) {
    if (push.reply.ParseFromString(data) && push.reply.has_new_upload()) push.kind = LogPush::kReply;
    return push;
  }
  if (command != ZuzProto::CommonCCChannel::kUploadLogRequest || !push.request.ParseFromString(data)) return push;
  // A huge count packs all files.
  constexpr uint32_t kLargestCount = std::numeric_limits<int>::max() / 2;
  push.count = int(std::min(push.request.uint32_req_log_count(), kLargestCount));
  const bool dated = push.request.has_uint32_req_log_begin_date() && push.request.has_uint32_req_log_end_date();
  push.kind = dated ? LogPush::kHistoryRequest : LogPush::kRequest;
  return push;
}

}  // namespace Zuz::Logs
