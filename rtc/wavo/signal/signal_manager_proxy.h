#pragma once

#include "platform/task/runner.h"
#include "platform/task/weak.h"
#include "rtc/wavo/records/abilities.h"
#include "rtc/wavo/records/media_control.h"
#include "rtc/wavo/records/users.h"

namespace wavo {

// What the receiving side asks of the server. Outside a room the requests are dropped.
class SignalManagerInterface {
 public:
  virtual ~SignalManagerInterface() = default;

  // Each entry's state says what is wanted of that user.
  virtual void Subscribe(const std::set<UserInfo>& users) = 0;
  virtual void RequestKeyFrame(uint64_t tiny_id, StreamType type) = 0;
  virtual void SendRpsAck(const RpsAck& ack) = 0;
  virtual void SendArq(const ArqRequestData& request) = 0;
  virtual void OnVideoDecodeAbilityChanged(const VideoDecodeAbility& ability) = 0;
};

// Posts each call to the signal thread, where it is dropped if the manager has gone. Any thread.
class SignalManagerProxy final : public SignalManagerInterface {
 public:
  SignalManagerProxy(task::WeakPtr<SignalManagerInterface> manager, task::RunnerPtr signal_runner)
      : manager_(std::move(manager)), signal_runner_(std::move(signal_runner)) {}

  void Subscribe(const std::set<UserInfo>& users) override;
  void RequestKeyFrame(uint64_t tiny_id, StreamType type) override;
  void SendRpsAck(const RpsAck& ack) override;
  void SendArq(const ArqRequestData& request) override;
  void OnVideoDecodeAbilityChanged(const VideoDecodeAbility& ability) override;

 private:
  const task::WeakPtr<SignalManagerInterface> manager_;
  const task::RunnerPtr signal_runner_;
};

}  // namespace wavo
