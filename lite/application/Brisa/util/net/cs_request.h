#pragma once

#include <functional>
#include <string>

class CCoreControllerBase;
namespace google::protobuf {
class Message;
}

// Client-server commands. Main thread.
//
// A callback runs at most once, and not after its controller is gone. A failure to send calls it before the sending
// function returns. The eleventh command of one name within two seconds is dropped without a call.
// `noPrint` keeps the contents out of the log, `retryCount` is the number of re-sends after a time-out, and an empty
// `traceId` is replaced by a new one. Nothing acts on `reservedFlag`.
namespace Zuz::Net {

// With 0 and the reply, or with another code and an error text.
using CSReplyCallBack = std::function<void(int code, const std::string& cmd, const std::string& body)>;
using CSReplyTraceidCallBack =
    std::function<void(int code, const std::string& cmd, const std::string& traceId, const std::string& body)>;

inline constexpr int kErrorLocal = -1;
inline constexpr int kErrorNoChannel = -100;

void SendCSRequest(CCoreControllerBase* ctrl, const std::string& cmd, const google::protobuf::Message* msg,
                   CSReplyCallBack callback, bool reservedFlag = false, bool noPrint = false, int retryCount = 0,
                   std::string traceId = {});
// Always 0.
int SendCSRequestViaBuf(CCoreControllerBase* ctrl, const std::string& cmd, const std::string& traceId,
                        std::string& body, CSReplyCallBack callback, bool reservedFlag = false, bool noPrint = false,
                        int retryCount = 0);

// The same two, without the rate check.
void SendCSRequestWithTraceidCallback(CCoreControllerBase* ctrl, const std::string& cmd,
                                      const google::protobuf::Message* msg, CSReplyTraceidCallBack callback,
                                      bool reservedFlag = false, bool noPrint = false, int retryCount = 0,
                                      std::string traceId = {});
int SendCSRequestViaBufWithTraceid(CCoreControllerBase* ctrl, const std::string& cmd, const std::string& traceId,
                                   std::string& body, CSReplyTraceidCallBack callback, bool reservedFlag = false,
                                   bool noPrint = false, int retryCount = 0);

inline unsigned CS_GetCurrentCSCallbackSeq() { return 0; }
bool IsRequestTimeoutErrorCode(int code);

}  // namespace Zuz::Net

// The callback of those who ignore the outcome.
void _ProtCallbackNull_(int code, const std::string& cmd, const std::string& body);
