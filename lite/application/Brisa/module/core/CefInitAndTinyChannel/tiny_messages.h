#pragma once

#include <json/value.h>

#include <QString>
#include <map>
#include <optional>
#include <string>

// The JSON that the client exchanges with the tiny channel's page, and the server's codes. A member of the wrong type
// counts as absent.
namespace Zuz::Net {
enum CsErrorType : int { kCsNoError = 0, kCsLocalError = 1, kCsChannelError = 2, kCsBusinessError = 3 };
}

namespace Zuz::Tiny {

enum ErrorCode : int {
  kReplyUnreadable = -2,
  kReplyWithoutBaseInfo = -3,
  kReconnected = -3,
  kReplyWithoutBuffer = -4,
  kReplyWithoutBody = -5,
  kDisconnected = -6,
  kCannotSend = -7,
  kNotRepeatable = 1005,
  kNoReply = 41005,
  kAuthenticationFailed = 100010,
  kTicketRefused = 501012,
  kLoginFailed = 572200,
};

// The account cannot go on after these.
inline bool IsFatalError(int code) { return code == kLoginFailed || code == kAuthenticationFailed; }
// The user's text for a code that trying again would not mend; null for any other.
const char* NotRetriedText(int code);

int AppId();
// Chooses among the web login keys.
Json::Value UserToken(const std::map<QString, QString>& keys);
Json::Value ConnectParameters(const std::string& uid, const Json::Value& userToken, const std::string& deviceGuid);
// With a new trace id.
Json::Value RequestEnvelope(const std::string& cmd, const std::string& body, const std::string& deviceGuid,
                            quint64 termId);

struct Reply {
  int errCode = 0;
  int channelCode = 0;
  // What the caller gets: the body on success, else an error text.
  int code = 0;
  Net::CsErrorType errorType = Net::kCsNoError;
  std::string data;
  std::string traceId;
};

// `seq` and `cmd` serve the traces.
Reply ParseReply(const std::string& text, int seq, const std::string& cmd);

struct Push {
  std::string cmd;  // Without "0x210_".
  std::string traceId;
  uint64_t seq = 0;
  std::optional<std::string> json;  // Nothing when the push came without its body.
};

// Nothing for one that cannot be used.
std::optional<Push> ParsePush(const std::string& text);

}  // namespace Zuz::Tiny
