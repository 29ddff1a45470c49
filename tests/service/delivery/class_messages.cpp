/*
 * Remembers pushes per user until the client confirms them. The constructor does all the wiring:
 * an observer on Commands fills kept_ as stored pushes go out, "ClassMsgLogic.AckMsg" takes
 * entries away, and "ClassMsgLogic.CheckUnAckMsg" lists what is left without removing anything.
 * The callbacks capture this object, so it has to live as long as they can be called.
 */
#include "tests/service/delivery/class_messages.h"

#include <chrono>

#include "lite/application/eduproto/proto/zuz_class_msg.pb.h"
#include "tests/service/messaging/commands.h"

namespace service {
namespace {

namespace messages = quillon::zuz_class_msg;

// What a target must name: an ordinary class or a D12 one, and a term id.
bool IsValidTarget(const messages::MsgTarget& target) {
  return (target.biz_id() == 1 || target.biz_id() == 2) && !target.object_id().empty();
}

}  // namespace

ClassMessages::ClassMessages(LocalService& service) {
  auto& commands = service.Use<Commands>();
  commands.ObserveStoredPushes([this](uint64_t uin, const Push& push) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // A push that comes again under the same sequence overwrites the earlier entry, along with its
    // save time.
    kept_[uin][push.store_sequence] = {push.command, push.body,
                                       std::chrono::duration_cast<std::chrono::seconds>(now).count()};
  });
  commands.HandleMessage<messages::AckMsgReq>("ClassMsgLogic.AckMsg", [this](uint64_t uin, const auto& request) {
    // Zero is also what protobuf reports for a number that was not set, so a request without a
    // sequence is refused here.
    if (!IsValidTarget(request.target()) || request.store_seq() == 0)
      return Reply{codec::QAPP_EC_PARAMS_INVALID, "target and store_seq are required"};
    // This happens whether or not the push is kept. Erasing an absent sequence does nothing, so a
    // repeated acknowledgement succeeds as well.
    acknowledged[uin].insert(request.store_seq());
    kept_[uin].erase(request.store_seq());
    return Reply::Of(messages::AckMsgRsp());
  });
  commands.HandleMessage<messages::CheckMsgReq>("ClassMsgLogic.CheckUnAckMsg",
                                                [this](uint64_t uin, const auto& request) {
                                                  if (!IsValidTarget(request.target()))
                                                    return Reply{codec::QAPP_EC_PARAMS_INVALID, "a target is required"};
                                                  messages::CheckMsgRsp reply;
                                                  // The map runs by ascending sequence, which gives
                                                  // the list its order. A user without kept pushes
                                                  // gets an empty list. Kept holds no target, so each
                                                  // entry repeats the one in the request.
                                                  for (const auto& [sequence, message] : kept_[uin]) {
                                                    messages::MsgDetail* entry = reply.add_msg_list();
                                                    *entry->mutable_target() = request.target();
                                                    entry->set_store_seq(sequence);
                                                    entry->set_platform(messages::PLATFORM_TYPE_PC);
                                                    entry->mutable_msg_value()->set_msg_meta(message.command);
                                                    entry->mutable_msg_value()->set_msg_data(message.body);
                                                    entry->set_save_time(uint64_t(message.saved));
                                                  }
                                                  return Reply::Of(reply);
                                                });
}

}  // namespace service
