#pragma once

#include <QString>
#include <optional>
#include <string>

namespace google::protobuf {
class Message;
}

// Main thread.
namespace Zuz::Debug {

enum PROTO_CHECK_RESULT : int {
  kProtoRequestFailed = -1,
  kProtoOk = 0,
  kProtoErrorCode = 1,  // An error code, with a reply that parses.
  kProtoBadReply = 2,   // No error code, but the reply is empty or does not parse.
  kProtoSubCmdMismatch = 3,
  kProtoBusinessError = 4,  // Or an error code with a text in place of the reply.
};

struct ReplyCheck {
  explicit operator bool() const { return result == kProtoOk; }

  PROTO_CHECK_RESULT result;
  QString text;  // For the user. The operation's name on success.
};

// The check that every parsed reply passes: it fills `reply` from the body, looks at the code and at the fields
// uint32_sub_cmd and int32_result where the message has them, and records the outcome.
ReplyCheck CheckReply(const QString& operation, google::protobuf::Message& reply, int code, const std::string& cmd,
                      const std::string& body, std::optional<unsigned> subCmd = std::nullopt);

// The user's text for an error code of the messaging channel.
QString GetProtoPackageErrorDesc(int code);

}  // namespace Zuz::Debug

void __OnProtoCheckResult(Zuz::Debug::PROTO_CHECK_RESULT result, const std::string& cmd, int code, const QString& text);
