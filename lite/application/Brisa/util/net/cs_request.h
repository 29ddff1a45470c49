#pragma once

#include <functional>
#include <string>

class CCoreControllerBase;
namespace google::protobuf {
class Message;
}

// Client-server commands. Main thread.
namespace Zuz::Net {

// Called at most once: with 0 and the reply, or with another code and an error text.
using CSReplyCallBack = std::function<void(int code, const std::string& cmd, const std::string& body)>;

void SendCSRequest(CCoreControllerBase* ctrl, const std::string& cmd, const google::protobuf::Message* msg,
                   CSReplyCallBack callback, bool reservedFlag = false, bool noPrint = false, int retryCount = 0,
                   std::string traceId = {});

bool IsRequestTimeoutErrorCode(int code);

}  // namespace Zuz::Net
