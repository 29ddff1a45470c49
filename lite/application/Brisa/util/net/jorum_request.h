#pragma once

#include "lite/application/Brisa/util/net/cs_request.h"

namespace Zuz::Net {

// Carries one command over the messaging channel. Exactly one of the callbacks is set. Main thread.
void SendSSORequestByCallbackWarp(CSReplyCallBack callback, CSReplyTraceidCallBack traceidCallback,
                                  const std::string& cmd, bool noPrint, CCoreControllerBase* ctrl, int retryCount,
                                  const std::string& body, const std::string& traceId);

}  // namespace Zuz::Net
