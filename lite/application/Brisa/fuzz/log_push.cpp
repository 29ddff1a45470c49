/*
 * Parses the input as a log push, checks the range of its count and that a reply carries a new
 * upload, then trims a copy of the reply's history and compares it with the original.
 */
#include "lite/application/Brisa/module/DeveloperWnd/UploadLog/log_push.h"
#include "lite/application/Brisa/module/DeveloperWnd/UploadLog/upload_log_controller.h"

// A push "0x210_0x1000" of any bytes, then the cut of the history that a reply would be kept in.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Zuz::Logs::LogPush;
  const LogPush push = Zuz::Logs::ReadLogPush(std::string(reinterpret_cast<const char*>(data), size));
  if (push.count < 0 || push.count > std::numeric_limits<int>::max() / 2) __builtin_trap();
  if (push.kind == LogPush::kReply && !push.reply.has_new_upload()) __builtin_trap();

  quillon::im::native::UploadLogRsp records = push.reply;
  const int before = records.history_logs_size();
  CUploadLogCoreController::RemoveSomeRecord(records);
  // The division comes first and rounds down: 7 records leave 4, while 2 stay 2.
  const int expected = before < 3 ? before : std::max(1, before / 3 * 2);
  if (records.history_logs_size() != expected) __builtin_trap();
  // The cut has to keep the last record in last place.
  if (expected > 0 &&
      records.history_logs(expected - 1).SerializeAsString() != push.reply.history_logs(before - 1).SerializeAsString())
    __builtin_trap();
  return 0;
}
