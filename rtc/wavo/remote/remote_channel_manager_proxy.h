#pragma once

#include "rtc/wavo/remote/remote_channel_manager.h"

namespace wavo {

// Posts each call to the network thread, where it is dropped if the manager has gone. Any thread.
class RemoteChannelManagerProxy final : public RemoteChannelControl {
 public:
  using Manager = RemoteChannelManager;

  RemoteChannelManagerProxy(task::WeakPtr<Manager> manager, task::RunnerPtr network_runner)
      : manager_(std::move(manager)), runner_(std::move(network_runner)) {}

  // Any of the manager's operations, with copies of its arguments.
  template <class Method, class... Args>
  void Post(Method method, Args... args) const {
    runner_->Post(task::BindWeak(manager_, method, std::move(args)...));
  }
  // Without a hop when called on the network thread.
  void DeliverPacket(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival) const;

  void SetKey(const std::string& key, int tag_length) override { Post(&Manager::SetKey, key, tag_length); }
  void EnableDecryption(bool on) override { Post(&Manager::EnableDecryption, on); }
  void Start(const net::EndPoint& server, uint64_t tiny_id, uint32_t room_index) override;
  void Stop() override { Post(&Manager::Stop); }
  void ResetState() override { Post(&Manager::ResetState); }
  void UpdateAVUserList(std::vector<UserInfo> users) override { Post(&Manager::UpdateAVUserList, std::move(users)); }
  void UpdateHostUserList(const std::vector<RemoteUserInfo>& added,
                          const std::vector<RemoteUserInfo>& removed) override;
  void UpdateMixingRobotList(const std::vector<MixingRobotInfo>& robots) override;
  void UpdateRtt(int rtt_ms) override { Post(&Manager::UpdateRtt, rtt_ms); }
  void HandleArqResponse(const std::vector<ArqResponseData>& responses) override;
  void OnServerConfig(const WavoServerConfig& config) override { Post(&Manager::OnServerConfig, config); }
  void SetMaxAudioChannelsToPlay(int count) override { Post(&Manager::SetMaxAudioChannelsToPlay, count); }
  void SetStreamRecvMode(StreamRecvMode mode) override { Post(&Manager::SetStreamRecvMode, mode); }
  // It is the server that acts on this; here a screen follows the receive mode like any picture.
  void SetAuxVideoAutoRecv(bool) override {}
  void EnableServerAudioMix(bool on) override { Post(&Manager::EnableServerAudioMix, on); }
  void EnableChorus(bool on) override { Post(&Manager::EnableChorus, on); }
  void GetStats(std::function<void(std::vector<RemoteChannelStats>)> done, bool brief) override;
  void IsDataFlagSet(std::function<void(bool)> done, const InnerChannelId& channel) override;

 private:
  const task::WeakPtr<Manager> manager_;
  const task::RunnerPtr runner_;
};

}  // namespace wavo
