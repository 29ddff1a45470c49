#pragma once

#include <deque>
#include <map>
#include <set>

#include "rtc/mistra_base/log/online_logger.h"
#include "rtc/wavo/loggable.h"
#include "rtc/wavo/signal/collaborators.h"

namespace wavo {

// Keeps the tasks that publish the local user's streams, or a mix, to CDNs or into another room. The ids of running
// tasks are stored, so that a later run can stop them. Signal thread.
class PublishMediaStreamManager final : public PublishMediaStreamControl, public Loggable {
 public:
  PublishMediaStreamManager(Delegate* delegate, std::shared_ptr<mistra::OnlineLogger> logger)
      : delegate_(delegate), logger_(std::move(logger)) {}

  void SetUserInfo(uint32_t sdk_app_id, const std::string& room_id, const std::string& user_id) override;
  void StartPublishMediaStream(const PublishTarget& target, std::shared_ptr<StreamEncoderParam> encoder,
                               std::shared_ptr<StreamMixingConfig> mixing, const StreamEncoderParam& defaults) override;
  void UpdatePublishMediaStream(const std::string& task_id, const PublishTarget& target,
                                std::shared_ptr<StreamEncoderParam> encoder, std::shared_ptr<StreamMixingConfig> mixing,
                                const StreamEncoderParam& defaults) override;
  // An empty id stops all.
  void StopPublishMediaStream(const std::string& task_id) override;
  void TriggerPublishMediaStream() override;
  void ProcessPublishMediaStreamResponse(const std::string& task_id, const std::string& session_id,
                                         PublishMediaStreamType type, const PublishMediaStreamParams& params,
                                         Error error, const std::string& message) override;
  void Reset() override;

  std::string ToString() const override { return logger_->ToString() + "Local-Network:"; }

 private:
  struct Task {
    PublishMediaStreamType type = PublishMediaStreamType::kNone;
    PublishMediaStreamParams params = {};
  };

  // One of its requests is under way at a time.
  struct Session {
    bool running = false;
    bool published = false;
    std::string session_id;  // Empty for a task restored from storage.
    std::deque<Task> tasks;
  };

  void QueueUpdateOrStop(const std::string& task_id, Task task);
  void TriggerTaskExecute(const std::string& key);
  void RefuseSecondStart(const std::string& session_id);
  void OnStartedAs(const std::string& task_id, const std::string& session_id);

  std::string GetSessionId(const PublishTarget& target) const;
  std::string GetTaskIdBySessionId(const std::string& session_id) const;

  std::string GetTaskIdListStorageKey() const;
  std::set<std::string> GetStorageTaskIdList() const;
  void SaveTaskIdListToStorage(const std::set<std::string>& task_ids);
  void AddTaskIdToStorage(const std::string& task_id);
  void RemoveTaskIdInStorage(const std::string& task_id);
  void RecoverTaskIdFromStorage();

  Delegate* const delegate_;
  const std::shared_ptr<mistra::OnlineLogger> logger_;
  std::map<std::string, Session> sessions_;  // By task id; by a temporary one until the server has named the task.
  std::map<std::string, std::string> session_task_ids_;
  uint32_t sdk_app_id_ = 0;
  std::string room_id_;
  std::string user_id_;
};

}  // namespace wavo
