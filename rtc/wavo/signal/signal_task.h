#pragma once

#include <variant>

#include "platform/task/timer.h"
#include "rtc/wavo/loggable.h"
#include "rtc/wavo/protocol/commands.h"
#include "rtc/wavo/records/publishing.h"
#include "rtc/wavo/records/room_params.h"
#include "rtc/wavo/records/server_config.h"

namespace wavo {

struct Retries {
  int interval_ms = 300;
  int count = 3;
};

// What the manager needs to report the outcome of certain requests.
struct RequestAuxVideoSeatTask {
  AuxVideoRequestType type;
};
struct RequestJoinOtherRoomTask {
  JoinOtherRoomParams params;
};
struct RequestLeaveOtherRoomTask {
  LeaveOtherRoomParams params;
};
struct CdnPublishingTask {
  std::string stream_id_or_url;
  StreamType stream_type;
};
struct PublishCDNStreamTask {
  std::string task_id;
  std::string session_id;
  PublishMediaStreamType type;
  PublishMediaStreamParams params;
};

// One request in flight: it is sent, resent unchanged, and handed back to its owner one interval after the last send.
// Over TCP it is sent once. Signal thread.
class SignalTask {
 public:
  using Context = std::variant<std::monostate, RequestAuxVideoSeatTask, RequestJoinOtherRoomTask,
                               RequestLeaveOtherRoomTask, CdnPublishingTask, PublishCDNStreamTask>;

  class Owner {
   public:
    virtual std::string ToString() const = 0;
    virtual void SendPacket(const CopyOnWriteBuffer& packet, uint32_t channel_id) = 0;
    // May replace either value.
    virtual void QueryRetryInterval(uint32_t command, int retries_left, int* retries, int* interval_ms) const = 0;
    // May destroy the task.
    virtual void HandleSignalTimeout(SignalTask& task) = 0;
    virtual void RemoveChannelIfNeeded(uint32_t channel_id) = 0;
    virtual ~Owner() = default;
  };

  struct Route {
    ServerInfo server;
    uint32_t channel_id = 0;
  };

  SignalTask(Owner& owner, uint32_t seq, Command command, Retries retries = {}, Context context = {});
  ~SignalTask();

  void Init(CopyOnWriteBuffer packet, const Route& route);
  void Run();

  std::string ToString() const { return owner_.ToString() + "Network:"; }
  uint32_t seq() const { return seq_; }
  Command command() const { return command_; }
  int retries_left() const { return retries_.count; }
  const Route& route() const { return route_; }
  template <class T>
  const T& context() const {
    return std::get<T>(context_);
  }

 private:
  void DoSend();
  void StartTimer();
  void HandleTimeout();

  Owner& owner_;
  const uint32_t seq_;
  const Command command_;
  Retries retries_;
  const Context context_;
  CopyOnWriteBuffer packet_;
  Route route_;
  task::Timer timer_;
};

}  // namespace wavo
