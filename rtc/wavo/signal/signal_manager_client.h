#pragma once

#include "rtc/wavo/records/error.h"
#include "rtc/wavo/records/events.h"
#include "rtc/wavo/records/media_control.h"
#include "rtc/wavo/records/server_config.h"
#include "rtc/wavo/records/users.h"
#include "rtc/wavo/stats/channel_stats.h"
#include "rtc/wavo/stats/room_stats.h"
#include "rtc/wavo/stats/stats_reports.h"

namespace wavo {

// What the signal manager reports, on the signal thread. A client overrides what it cares for.
class SignalManagerClient {
 public:
  using Text = const std::string&;

  // A failure outside the result of a join or switch.
  virtual void OnError(Error, Text /*message*/) {}
  virtual void OnTokenReceived(Text /*token*/, uint32_t /*validity_seconds*/) {}
  virtual void OnJoinRoom(int /*code*/, Text /*message*/, WavoRole) {}
  virtual void OnLeftRoom() {}
  // The client is expected to leave.
  virtual void OnKickOut(int /*code*/, Text /*reason*/) {}
  virtual void OnSwitchRoom(int /*code*/, Text /*message*/, WavoRole) {}
  virtual void OnSwitchRole(Error, Text /*message*/, WavoRole) {}
  virtual void OnConnectionStateChanged(ConnectionState /*from*/, ConnectionState /*to*/) {}
  virtual void OnConnectionServerChanged(uint32_t /*channel_id*/, TransportProtocol) {}
  virtual void OnUserOnline(const std::vector<RemoteUserInfo>&) {}
  virtual void OnUserOffline(const std::vector<RemoteUserInfo>&) {}
  virtual void OnServerConfig(const WavoServerConfig&) {}
  virtual void OnCustomMessageSent(uint32_t /*stream_id*/, uint32_t /*stream_seq*/) {}
  virtual void OnCustomMessageReceived(const RecvCustomMessage&) {}
  virtual void OnJoinOtherRoom(Text /*room_id*/, Text /*user_id*/, Error, Text /*message*/) {}
  virtual void OnLeftOtherRoom(Error, Text /*message*/) {}
  virtual void OnMixedTranscodingStarted(Error, Text /*message*/) {}
  virtual void OnMixedTranscodingStopped(Error, Text /*message*/) {}
  virtual void OnCdnPublishingStarted(StreamType, Error, Text /*message*/) {}
  virtual void OnCdnPublishingStopped(StreamType, Error, Text /*message*/) {}
  virtual void OnThirdPartyCdnPublishingStarted(Text /*url*/, Error, Text /*message*/) {}
  virtual void OnThirdPartyCdnPublishingStopped(Text /*url*/, Error, Text /*message*/) {}
  virtual void OnStartPublishMediaStream(Text /*task_id*/, Error, Text /*message*/, Text /*extra*/) {}
  virtual void OnUpdatePublishMediaStream(Text /*task_id*/, Error, Text /*message*/, Text /*extra*/) {}
  virtual void OnStopPublishMediaStream(Text /*task_id*/, Error, Text /*message*/, Text /*extra*/) {}
  virtual void OnCdnStreamStateChanged(Text /*url*/, uint32_t /*state*/, Error, Text /*message*/, Text /*extra*/) {}
  virtual void OnStatsCollected(const WavoStats&) {}
  virtual void OnUpdateRoomStats(const RoomStats&) {}
  // Reading resets the level maxima and the detector's counts.
  virtual AudioDeviceStats GetAudioDeviceStats() { return {}; }
  // Hands over those collected since the last call.
  virtual EventReportSet GetEventReports() { return {}; }
  virtual void OnNetworkQuality(const std::vector<WavoQualityInfo>&) {}
  virtual void OnKeyPathPointAdded(const KeyPathPoint&) {}
  // Users who began and ceased to publish.
  virtual void OnUserEnter(const std::vector<std::string>& /*user_ids*/) {}
  virtual void OnUserExit(const std::vector<std::string>& /*user_ids*/) {}
  virtual void OnFirstUserListReceived(const std::vector<UserInfo>&) {}
  virtual void OnJoinRoomServerConfig(const JoinRoomServerConfig&) {}
  virtual void OnRemoteUsersEmpty(bool /*empty*/) {}
  virtual ~SignalManagerClient() = default;
};

}  // namespace wavo
