#include "lite/application/Brisa/util/net/sc_push.h"

#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/framework/edubase/edudebug/check.h"

namespace Zuz::Net {

void RegeditSCPush(CCoreControllerBase* ctrl, const std::string& cmd, std::function<void(const std::string&)> handler) {
  RegeditSCPushWithAllSeqAndTraceid(ctrl, cmd,
                                    [handler](const auto& body, uint64_t, uint64_t, const auto&) { handler(body); });
}

void RegeditSCPushWithSeq(CCoreControllerBase* ctrl, const std::string& cmd, PushWithNumberCallBack handler) {
  RegeditSCPushWithAllSeqAndTraceid(
      ctrl, cmd, [handler](const auto& body, uint64_t seq, uint64_t, const auto&) { handler(body, seq); });
}

void RegeditSCPushWithStoreSeq(CCoreControllerBase* ctrl, const std::string& cmd, PushWithNumberCallBack handler) {
  RegeditSCPushWithAllSeqAndTraceid(
      ctrl, cmd, [handler](const auto& body, uint64_t, uint64_t storeSeq, const auto&) { handler(body, storeSeq); });
}

void RegeditSCPushWithAllSeqAndTraceid(CCoreControllerBase* ctrl, const std::string& cmd, PushWithAllCallBack handler) {
  auto* jorum = Core::FindGlobalController<IJorumCoreController>();
  if (ZUZ_CHECK(jorum)) jorum->RegisterServerPush(ctrl, cmd, std::move(handler));
}

}  // namespace Zuz::Net
