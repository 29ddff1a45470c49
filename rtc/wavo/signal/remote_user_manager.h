#pragma once

#include "platform/task/timer.h"
#include "rtc/wavo/loggable.h"
#include "rtc/wavo/records/users.h"

namespace wavo {

class FullSyncResponse;

// Keeps the list of the room's other members in step with the server: by numbered pushes, and by asking for the whole
// list after a gap and every ten seconds. Signal thread.
class RemoteUserManager final : public Loggable {
 public:
  class Observer {
   public:
    virtual void OnUserListChanged(const std::vector<RemoteUserInfo>& entered,
                                   const std::vector<RemoteUserInfo>& exited) = 0;
    // Who began and who ceased to publish.
    virtual void OnUserAvStateChanged(const std::vector<std::string>& started,
                                      const std::vector<std::string>& stopped) = 0;
    virtual void OnRemoteUsersEmpty(bool empty) = 0;
    virtual void RequestFullSync(uint32_t last_sync_seq) = 0;
    virtual ~Observer() = default;
  };

  RemoteUserManager(Observer& observer, std::string name) : observer_(observer), name_(std::move(name)) {}

  void Start(uint64_t own_tiny_id);
  // Forgets everyone without telling.
  void Stop();
  // For a new connection, whose numbering starts afresh.
  void ResetSeq();

  void HandleFullSyncResponse(const FullSyncResponse& response);
  void HandleIncSyncRequest(uint32_t seq, const UserSyncState& state);
  void HandleAvUserlistPush(const std::vector<UserInfo>& publishers);

  std::string ToString() const override { return name_; }

 private:
  void RequestFullSync();
  void RepairGap();
  bool IsUserExitRecently(uint64_t tiny_id) const;
  void Apply(const std::vector<RemoteUserInfo>& entered, const std::vector<RemoteUserInfo>& exited);
  void StopPublishers(const std::vector<RemoteUserInfo>& exited);

  Observer& observer_;
  const std::string name_;
  uint64_t own_tiny_id_ = 0;
  uint32_t last_seq_ = 0;
  std::map<uint64_t, RemoteUserInfo> users_;
  std::vector<UserInfo> publishers_;
  std::map<uint64_t, task::TimePoint> exit_times_;
  task::TimePoint last_request_;
  task::Timer full_sync_timer_;
  task::Timer retry_timer_;
};

}  // namespace wavo
