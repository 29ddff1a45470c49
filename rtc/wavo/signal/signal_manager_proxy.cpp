#include "rtc/wavo/signal/signal_manager_proxy.h"

namespace wavo {

void SignalManagerProxy::Subscribe(const std::set<UserInfo>& users) {
  signal_runner_->Post(task::BindWeak(manager_, &SignalManagerInterface::Subscribe, users));
}

void SignalManagerProxy::RequestKeyFrame(uint64_t tiny_id, StreamType type) {
  signal_runner_->Post(task::BindWeak(manager_, &SignalManagerInterface::RequestKeyFrame, tiny_id, type));
}

void SignalManagerProxy::SendRpsAck(const RpsAck& ack) {
  signal_runner_->Post(task::BindWeak(manager_, &SignalManagerInterface::SendRpsAck, ack));
}

void SignalManagerProxy::SendArq(const ArqRequestData& request) {
  signal_runner_->Post(task::BindWeak(manager_, &SignalManagerInterface::SendArq, request));
}

void SignalManagerProxy::OnVideoDecodeAbilityChanged(const VideoDecodeAbility& ability) {
  signal_runner_->Post(task::BindWeak(manager_, &SignalManagerInterface::OnVideoDecodeAbilityChanged, ability));
}

}  // namespace wavo
