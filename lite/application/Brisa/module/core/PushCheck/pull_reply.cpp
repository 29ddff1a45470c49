/*
 * Turns the text of a fetch reply into entries of a Sequence. PreParseRsp first reduces the reply
 * to its result object or null; TraversalMsgLst then walks one dimension's message list and stores
 * each numbered item, with the message that ReadMessage builds or with none. An item without a
 * usable number is skipped, while one with a number but no usable message still closes its gap.
 */
#include "lite/application/Brisa/module/core/PushCheck/pull_reply.h"

#include "lite/application/Brisa/module/core/json_reply.h"
#include "lite/application/pellixwrapper/base64_util.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::ReliablePush {
namespace {

using platform::JsonGet;
using platform::JsonMember;

constexpr int kUnusableFlag = 1;

std::optional<PushMsg> ReadMessage(const Json::Value& item, int64_t number, unsigned termId, PushMsg message) {
  const auto flag = JsonGet<int>(item, "msg_flag");
  ZUZ_ASSERT(flag);
  const auto requestSeq = JsonGet<int64_t>(JsonMember(item, "qapp_info"), "seq");
  const auto command = JsonGet<int>(item, "cmd");
  // A missing flag compares unequal to 1 and so does not reject the item; a missing room_id does
  // reject it.
  if (flag == kUnusableFlag || JsonGet<int64_t>(item, "room_id") != termId || !requestSeq || !command)
    return std::nullopt;

  const auto reportMark = JsonGet<int>(item, "report_mark");
  if (!reportMark) ZUZ_VERBOSE("【reliablePush】 未携带report_mark字段");
  message.msgBody = Base64Util::Base64Decode(platform::JsonString(item, "body"));
  // Command 0 becomes 0x210_0, command 31 becomes 0x210_0x1f.
  message.msgCmd = QString::asprintf(*command == 0 ? "0x210_%x" : "0x210_0x%x", *command).toStdString();
  message.msgSeq = number;
  message.msgTimestamp = platform::JsonInt64(item, "timestamp");
  message.qappSeq = *requestSeq;
  message.traceId = platform::JsonString(item, "trace_id");
  message.wantsReport = reportMark == 1;
  return message;
}

}  // namespace

std::optional<int64_t> SequenceNumber(const Json::Value& object, std::string_view key) {
  // Leaves room for the arithmetic on it.
  constexpr int64_t kHighest = int64_t{1} << 62;
  const auto number = JsonGet<int64_t>(object, key);
  // An absent number compares less than 0, so it comes out as nothing too.
  return number >= 0 && number <= kHighest ? number : std::nullopt;
}

Json::Value PreParseRsp(int errorCode, const QString& text) {
  if (errorCode != 0) {
    ZUZ_ERROR("【reliablePush】 get reliable push error {}, {}", errorCode, text);
    return {};
  }
  const Json::Value reply = JsonReply::Parse(text);
  if (reply.isNull()) ZUZ_ERROR("【reliablePush】 get init reliable init push parse error  {}", text);
  const Json::Value& result = JsonReply::ResultOf(reply);
  return platform::JsonInt(reply, "retcode") == 0 && result.isObject() ? result : Json::Value();
}

void TraversalMsgLst(const Json::Value& response, FetchType type, unsigned termId, const PushMsg& blank,
                     Sequence& sequence) {
  if (!response.isObject()) return;
  const Json::Value& items = JsonReply::List(response, "msg_list");
  if (type == kFetchLost && !items.isArray()) return ZUZ_ERROR("【reliablePush】 fetch lost 居然没返回东西");
  for (const Json::Value& item : items) {
    if (const auto number = SequenceNumber(item, "room_seq"))
      sequence.StorePulled(*number, ReadMessage(item, *number, termId, blank));
  }
  // Only an initial fetch may move the starting point, and StartAt leaves it alone once last_ is
  // set.
  if (const auto newest = SequenceNumber(response, "now_max_seq"); newest && type == kFetchInit)
    sequence.StartAt(*newest);
}

}  // namespace Zuz::ReliablePush
