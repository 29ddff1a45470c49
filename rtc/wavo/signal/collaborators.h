/*
 * Declares abstract interfaces between the signalling and the channel managers, the message
 * channel, the transcoding and publishing managers and the ping tool, so that neither side needs
 * the other's concrete classes. Answers come back in three ways: as return values, through the
 * callbacks given to the remote channels, and through the nested Client and Delegate, by which the
 * two managers have requests sent and results reported.
 */
#pragma once

#include <functional>

#include "rtc/wavo/records/abilities.h"
#include "rtc/wavo/records/error.h"
#include "rtc/wavo/records/media_control.h"
#include "rtc/wavo/records/publishing.h"
#include "rtc/wavo/records/server_config.h"
#include "rtc/wavo/records/users.h"
#include "rtc/wavo/stats/channel_stats.h"

// What the signalling needs of the engine's other components. It calls all of them on the signal thread.
namespace wavo {

// Names suffice here because the three types are used only by reference; an implementation that
// reads them needs their definitions.
class AccessChannelHeader;
class CustomMessagePushRequest;
class HeartbeatResponse;

class RttObserver {
 public:
  virtual ~RttObserver() = default;
  virtual void OnRttUpdated(int rtt_ms) = 0;
};

// The local channel manager.
class LocalChannelControl {
 public:
  virtual ~LocalChannelControl() = default;

  virtual void SetWavoInitParam(const WavoInitParams& params) = 0;
  virtual void Start() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;

  virtual AbilityOptionsSettings GetAbilityOptions() = 0;
  // Read from the local side, whereas OnMediaStateUpdated carries the server's view to it. Nothing
  // in this interface makes the two agree.
  virtual MediaState GetExpectMediaState() = 0;
  // Returned directly, unlike the remote GetStats, so the figures have to be at hand when the
  // signal thread asks.
  virtual std::vector<LocalChannelStats> GetStats() = 0;

  // What the server takes the local user to publish.
  virtual void OnMediaStateUpdated(MediaState state) = 0;
  virtual void OnMediaSeatCleared() = 0;
  // Serves both outcomes, so `granted` has to be read before the seat is taken as given.
  virtual void OnRequestAuxVideoSeat(AuxVideoRequestType type, bool granted) = 0;

  virtual void OnServerConfig(const WavoServerConfig& config) = 0;
  virtual void OnControlOptionsChanged(const ControlOptions& options) = 0;
  // The response is only lent for the call; copy whatever is needed later.
  virtual void OnRemoteStatsReceived(const HeartbeatResponse& response) = 0;
  virtual void UpdateLoss(int32_t percent) = 0;
  virtual void OnArqRequest(const ServerArqRequestData& request) = 0;
  // One call can name several streams, and the type allows an empty list too.
  virtual void OnKeyFrameRequest(const std::vector<StreamSource>& streams) = 0;
  virtual void OnRpsAck(const std::vector<RpsAck>& acks) = 0;
  virtual void EnterPerformanceMode(PerformanceMode mode) = 0;
};

// The remote channel manager's proxy.
class RemoteChannelControl {
 public:
  virtual ~RemoteChannelControl() = default;

  virtual void SetKey(const std::string& key, int tag_length) = 0;
  // Separate from SetKey, so decryption can be switched without passing the key again.
  virtual void EnableDecryption(bool on) = 0;
  // The server is given with the start, as there is no separate setter for it.
  virtual void Start(const net::EndPoint& server, uint64_t tiny_id, uint32_t room_index) = 0;
  virtual void Stop() = 0;
  virtual void ResetState() = 0;

  // Takes one list, by value so that the caller can move it in, whereas UpdateHostUserList is told
  // the differences as two lists.
  virtual void UpdateAVUserList(std::vector<UserInfo> users) = 0;
  virtual void UpdateHostUserList(const std::vector<RemoteUserInfo>& added,
                                  const std::vector<RemoteUserInfo>& removed) = 0;
  virtual void UpdateMixingRobotList(const std::vector<MixingRobotInfo>& robots) = 0;
  virtual void UpdateRtt(int rtt_ms) = 0;
  // RemoteVideoChannel::HandleArqResponse takes a single response, so the batch has to be split on
  // its way to the channels.
  virtual void HandleArqResponse(const std::vector<ArqResponseData>& responses) = 0;

  virtual void OnServerConfig(const WavoServerConfig& config) = 0;
  virtual void SetMaxAudioChannelsToPlay(int count) = 0;
  // BizInfoParser may turn kManual into kAudioOnly or kVideoOnly into kAuto, so a mode taken from
  // the entry parameters should be read after it has run.
  virtual void SetStreamRecvMode(StreamRecvMode mode) = 0;
  virtual void SetAuxVideoAutoRecv(bool on) = 0;
  virtual void EnableServerAudioMix(bool on) = 0;
  virtual void EnableChorus(bool on) = 0;

  // Both answer in a later task of the calling thread. `brief` is false on every fourth heartbeat, whose figures are
  // reported in full.
  virtual void GetStats(std::function<void(std::vector<RemoteChannelStats>)> done, bool brief) = 0;
  // As the answer comes after this call has returned, `done` must not capture the caller's locals
  // by reference.
  virtual void IsDataFlagSet(std::function<void(bool)> done, const InnerChannelId& channel) = 0;
};

// The remote message channel, which puts custom messages in order and delivers them.
class CustomMessageSink {
 public:
  virtual ~CustomMessageSink() = default;
  // The arguments are references, so a sink that holds a message back to wait for an earlier one
  // must keep its own copy.
  virtual void HandleS2CPushCustomMsg(const AccessChannelHeader& header, const CustomMessagePushRequest& push,
                                      const std::string& user_id) = 0;
};

// The mixed transcoding manager.
class MixedTranscodingControl {
 public:
  // The manager's way out: it asks for start and stop requests to be sent and reports how they
  // ended.
  class Client {
   public:
    virtual void RequestStartMixedTranscoding(const MixedTranscodingConfig& config, const std::string& session_id,
                                              bool is_new) = 0;
    // Carries no configuration, so the session id is what ties the stop to its start.
    virtual void RequestStopMixedTranscoding(const std::string& session_id, bool is_new) = 0;
    virtual void OnMixedTranscodingResult(bool is_start, Error error, const std::string& message) = 0;
    virtual ~Client() = default;
  };

  virtual ~MixedTranscodingControl() = default;

  virtual void SetUserInfo(uint32_t sdk_app_id, const std::string& room_id, const std::string& user_id,
                           const std::string& user_sig, const std::string& private_map_key) = 0;
  virtual void SetLocalMediaState(MediaState state) = 0;
  virtual void SetRemoteUserInfo(const std::vector<UserInfo>& users) = 0;
  virtual void SetPublishedCdnStreamId(const std::string& stream_id, StreamType type) = 0;
  virtual void SetHttpsMixedTranscodingEnabled(bool enabled) = 0;

  virtual void StartMixedTranscoding(const MixedTranscodingConfig& config) = 0;
  virtual void StopMixedTranscoding() = 0;
  // Takes no arguments, so it can only work from what earlier calls have stored.
  virtual void TriggerMixedTranscoding() = 0;
  virtual void ResetRequesting(bool full) = 0;
  // Unlike the requests, this carries no session id; `is_start` alone tells which kind of request
  // is being answered.
  virtual void ProcessMixedTranscodingResponse(bool is_start, MixedTranscodingErrorCode code,
                                               const std::string& message) = 0;
};

// The publish media stream manager.
class PublishMediaStreamControl {
 public:
  class Delegate {
   public:
    // Returns the number by which the server orders the task's requests.
    virtual uint64_t SendPublishMediaStreamSignal(const std::string& task_id, const std::string& session_id,
                                                  PublishMediaStreamType type,
                                                  const PublishMediaStreamParams& params) = 0;
    virtual void NotifyPublishMediaStreamResult(PublishMediaStreamType type, const std::string& task_id, Error error,
                                                const std::string& message) = 0;
    virtual void PutStringToStorage(const std::string& key, const std::string& text) = 0;
    // The optional tells a key that has no text from one stored with empty text.
    virtual std::optional<std::string> GetStringFromStorage(const std::string& key) = 0;
    virtual void ClearStringInStorage(const std::string& key) = 0;
    virtual bool IsJoinedRoom() const = 0;
    virtual ~Delegate() = default;
  };

  virtual ~PublishMediaStreamControl() = default;

  virtual void SetUserInfo(uint32_t sdk_app_id, const std::string& room_id, const std::string& user_id) = 0;
  // No task id goes in or comes back here, though updating and stopping need one; the delegate
  // gets it with the signal and the result. The shared pointers may be null by type, while
  // `defaults` is a reference and has to be supplied.
  virtual void StartPublishMediaStream(const PublishTarget& target, std::shared_ptr<StreamEncoderParam> encoder,
                                       std::shared_ptr<StreamMixingConfig> mixing,
                                       const StreamEncoderParam& defaults) = 0;
  virtual void UpdatePublishMediaStream(const std::string& task_id, const PublishTarget& target,
                                        std::shared_ptr<StreamEncoderParam> encoder,
                                        std::shared_ptr<StreamMixingConfig> mixing,
                                        const StreamEncoderParam& defaults) = 0;
  virtual void StopPublishMediaStream(const std::string& task_id) = 0;
  virtual void TriggerPublishMediaStream() = 0;
  // Takes the same task id, session id, type and parameters that SendPublishMediaStreamSignal
  // hands out, so a reply can be matched to its request.
  virtual void ProcessPublishMediaStreamResponse(const std::string& task_id, const std::string& session_id,
                                                 PublishMediaStreamType type, const PublishMediaStreamParams& params,
                                                 Error error, const std::string& message) = 0;
  virtual void Reset() = 0;
};

// Measures the way to the gateway and to known hosts. One per process; starts and stops are counted.
class PingTool {
 public:
  virtual void Init() = 0;
  virtual void Terminate() = 0;
  // Because starts are counted, each one needs its own Stop: after two starts, a single stop
  // leaves the tool running.
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void SetPingPolicy(const PingPolicy& policy) = 0;
  virtual void SetDefaultPingIpList(const std::vector<std::string>& addresses) = 0;
  virtual void SignalTimeOut() = 0;
  virtual void UpdateNetworkQuality(uint32_t quality) = 0;
  virtual void RequestPingFromServer() = 0;
  virtual uint32_t GetGatewayRtt() = 0;
  // One figure stands for the whole list, not one per address.
  virtual uint32_t GetIpListRtt() = 0;
  virtual ~PingTool() = default;
};

}  // namespace wavo
