/*
 * Carries calls from any thread to the manager on the network thread. Commands are posted with
 * copies of their arguments, and queries are posted together with a callback for their result. The
 * weak pointer is looked at on the network thread alone, where the manager is destroyed, so it
 * cannot vanish between the test and the call.
 */
#include "rtc/wavo/remote/remote_channel_manager_proxy.h"

namespace wavo {

void RemoteChannelManagerProxy::DeliverPacket(CopyOnWriteBuffer packet, const net::EndPoint& from,
                                              task::TimePoint arrival) const {
  // Packets that already arrive on the network thread skip the queue, which saves a task for each
  // of them.
  if (!runner_->IsCurrent()) return Post(&Manager::DeliverPacket, std::move(packet), from, arrival);
  if (manager_) manager_->DeliverPacket(std::move(packet), from, arrival);
}

void RemoteChannelManagerProxy::Start(const net::EndPoint& server, uint64_t tiny_id, uint32_t room_index) {
  Post(&Manager::Start, server, tiny_id, room_index);
}

void RemoteChannelManagerProxy::UpdateHostUserList(const std::vector<RemoteUserInfo>& added,
                                                   const std::vector<RemoteUserInfo>& removed) {
  Post(&Manager::UpdateHostUserList, added, removed);
}

void RemoteChannelManagerProxy::UpdateMixingRobotList(const std::vector<MixingRobotInfo>& robots) {
  Post(&Manager::UpdateMixingRobotList, robots);
}

void RemoteChannelManagerProxy::HandleArqResponse(const std::vector<ArqResponseData>& responses) {
  Post(&Manager::HandleArqResponse, responses);
}

void RemoteChannelManagerProxy::GetStats(std::function<void(std::vector<RemoteChannelStats>)> done, bool brief) {
  // With the manager gone the callback still gets an answer, an empty list, so the caller is not
  // left waiting.
  runner_->PostWithReply(
      [manager = manager_, brief] { return manager ? manager->GetStats(brief) : std::vector<RemoteChannelStats>(); },
      std::move(done));
}

void RemoteChannelManagerProxy::IsDataFlagSet(std::function<void(bool)> done, const InnerChannelId& channel) {
  runner_->PostWithReply([manager = manager_, channel] { return manager && manager->IsDataFlagSet(channel); },
                         std::move(done));
}

}  // namespace wavo
