/*
 * Turns a caller's wish for a mix, and changes in the room, into single requests to the service.
 * The public setters record the room and may trigger a new start; answers from both ways of
 * sending meet in ProcessMixedTranscodingResponse. What is wanted, what was asked for and what
 * runs are held apart in wanted_, requested_ and started_, so a failed start does not overwrite
 * the running session.
 */
#pragma once

#include "platform/task/weak.h"
#include "rtc/wavo/loggable.h"
#include "rtc/wavo/mixed_transcoding/https_mixed_transcoding_handler.h"
#include "rtc/wavo/mixed_transcoding/mixed_transcoding_template.h"
#include "rtc/wavo/signal/collaborators.h"

namespace wavo {

// Decides when the service is asked to start or stop mixing the room's streams. One request is under way at a time,
// and one more may wait behind it. Signal thread.
class MixedTranscodingManager final : public MixedTranscodingControl,
                                      public Loggable,
                                      private HttpsMixedTranscodingHandler::Client {
 public:
  using Client = MixedTranscodingControl::Client;

  MixedTranscodingManager(Client* client, std::shared_ptr<mistra::OnlineLogger> logger, task::RunnerPtr runner);
  ~MixedTranscodingManager() override;

  void SetUserInfo(uint32_t sdk_app_id, const std::string& room_id, const std::string& user_id,
                   const std::string& user_sig, const std::string& private_map_key) override;
  void SetLocalMediaState(MediaState state) override;
  void SetRemoteUserInfo(const std::vector<UserInfo>& users) override;
  void SetPublishedCdnStreamId(const std::string& stream_id, StreamType type) override;
  void SetHttpsMixedTranscodingEnabled(bool enabled) override;

  void StartMixedTranscoding(const MixedTranscodingConfig& config) override;
  void StopMixedTranscoding() override;
  // Repeats the start with the stored config; does nothing unless a mix is wanted.
  void TriggerMixedTranscoding() override { StartMixedTranscodingInternal(); }
  void ResetRequesting(bool full) override;
  // Any thread.
  void ProcessMixedTranscodingResponse(bool is_start, MixedTranscodingErrorCode code,
                                       const std::string& message) override;

  std::string ToString() const override { return logger_->ToString() + "Local-Network:"; }

 private:
  // What to send once the present request is answered. A newer wish replaces the older one.
  enum class Pending { kNone, kStart, kStop };
  // Changes on answers and resets, not when a request is sent, so it stays kStarted while a stop
  // is under way.
  enum class State { kNeverStarted, kStarted, kStopped };

  struct Session {
    std::string id;
    bool is_new = false;  // The mix is a stream of its own, not one of the local user's.
  };
  // The trimmed config and the session worked out from it, kept together so that both describe the
  // same moment.
  struct StartRequest {
    MixedTranscodingConfig config;
    Session session;
  };

  void OnHttpsMixedTranscodingResponse(const HttpsMixedTranscodingHandler::RequestInfo& request,
                                       MixedTranscodingErrorCode code, const std::string& message) override;

  void OnRoomChanged();
  void StartMixedTranscodingInternal();
  void DoStartMixedTranscodingInternal() { DoStartMixedTranscodingInternalWith(PrepareStart()); }
  void DoStartMixedTranscodingInternalWith(const StartRequest& request);
  void DoStopMixedTranscodingInternal();
  void ProcessMixedTranscodingResponseInternal(bool is_start, MixedTranscodingErrorCode code,
                                               const std::string& message);
  bool CheckAndRunPendingRequest();

  StartRequest PrepareStart() const;
  bool ChangesSession(const StartRequest& request) const;
  bool IsNewStreamId(const MixedTranscodingConfig& config) const;
  std::string GetSessionId(const MixedTranscodingConfig& config) const;
  std::string GetCurrentMcuStreamId(StreamType type) const;
  std::string GetMcuSessionId(StreamType type) const;

  Client* const client_;
  const std::shared_ptr<mistra::OnlineLogger> logger_;
  const task::RunnerPtr runner_;

  MixedTranscodingUserInfo local_user_;
  MediaState local_state_;
  std::vector<UserInfo> remote_users_;
  CdnStreamIds cdn_stream_ids_;
  MixedTranscodingConfig config_;
  MixedTranscodingTemplate template_;

  // Unset until the first start or stop and after a full reset; false makes a repeated stop do
  // nothing.
  std::optional<bool> wanted_;
  // Stays true through retries and a waiting successor, until a result is reported or
  // ResetRequesting runs.
  bool requesting_ = false;
  Pending pending_ = Pending::kNone;
  State state_ = State::kNeverStarted;
  int stop_retry_count_ = 0;
  // The session of the last start sent; copied to started_ when that start succeeds.
  Session requested_;
  Session started_;
  task::TaskHandle retry_;

  bool https_enabled_ = false;
  // Created on the first enabling and kept when HTTPS is switched off again.
  std::unique_ptr<HttpsMixedTranscodingHandler> https_;
  task::Lifetime lifetime_;
};

}  // namespace wavo
