#pragma once

#include <functional>

#include "platform/task/timer.h"
#include "rtc/wavo/signal/collaborators.h"

namespace wavo {

// Delivers each custom message once, and the ordered ones in order, waiting some seconds for one that is missing.
// Signal thread.
class RemoteMessageChannel final : public CustomMessageSink {
 public:
  using Receiver = std::function<void(const RecvCustomMessage&)>;

  explicit RemoteMessageChannel(Receiver receiver) : receiver_(std::move(receiver)) {}

  void HandleS2CPushCustomMsg(const AccessChannelHeader& header, const CustomMessagePushRequest& push,
                              const std::string& user_id) override;
  void Receive(RecvCustomMessage message);

 private:
  enum class Verdict { kStash, kDeliver, kDrop };
  // One command id of one sender.
  struct Stream {
    std::optional<uint32_t> last_delivered;
    std::set<uint32_t> seen;
    std::map<uint32_t, RecvCustomMessage> stash;
    task::Timer retry;
  };

  static Verdict CheckMessage(const Stream& stream, const RecvCustomMessage& message);
  void Deliver(Stream& stream, RecvCustomMessage message);
  void HandleStashedMessage(Stream& stream);

  const Receiver receiver_;
  std::map<std::pair<uint32_t, uint64_t>, Stream> streams_;
};

}  // namespace wavo
