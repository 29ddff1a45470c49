#pragma once

#include <functional>
#include <string>

#include "lite/application/Brisa/interfaces/push_ext_info.h"

class CCoreControllerBase;

// Handlers of the server's pushes. They run on the main thread, in the order of registration, while `ctrl` lives.
namespace Zuz::Net {

using PushWithNumberCallBack = std::function<void(const std::string& body, uint64_t number)>;
using PushWithAllCallBack = std::function<void(const std::string& body, uint64_t seq, uint64_t storeSeq,
                                               const ZuzProtoParse::PushExtInfo& ext)>;

void RegeditSCPush(CCoreControllerBase* ctrl, const std::string& cmd,
                   std::function<void(const std::string& body)> handler);
void RegeditSCPushWithSeq(CCoreControllerBase* ctrl, const std::string& cmd, PushWithNumberCallBack handler);
void RegeditSCPushWithStoreSeq(CCoreControllerBase* ctrl, const std::string& cmd, PushWithNumberCallBack handler);
void RegeditSCPushWithAllSeqAndTraceid(CCoreControllerBase* ctrl, const std::string& cmd, PushWithAllCallBack handler);

}  // namespace Zuz::Net
