// The others in the room, and their channels.
#include "rtc/sdk/wavo/pipeline/audio/remote_audio_manager.h"
#include "rtc/sdk/wavo/pipeline/pipeline.h"
#include "rtc/sdk/wavo/pipeline/video/remote_video_manager.h"

namespace mistra::wavo {

void Pipeline::OnUserOnline(const std::vector<::wavo::RemoteUserInfo>& users) {
  Run([this, users] {
    for (const auto& user : users) remote_users_.insert(user.user_id);
  });
  // The panels change here, not later, to stay in order with the availability events.
  for (const auto& user : users) {
    dashboard_->AddDashboard(user.user_id, StreamType::kBigStream);
    Tell(&PipelineClient::OnUserOnline, user.user_id);
  }
}

void Pipeline::OnUserOffline(const std::vector<::wavo::RemoteUserInfo>& users) {
  Run([this, users] {
    for (const auto& user : users) remote_users_.erase(user.user_id);
  });
  for (const auto& user : users) {
    dashboard_->RemoveDashboard(user.user_id, StreamType::kNone);
    Tell(&PipelineClient::OnUserOffline, user.user_id, static_cast<int>(user.exit_reason.value_or(0)));
  }
}

void Pipeline::OnUserEnter(const std::vector<std::string>& user_ids) {
  for (Text user_id : user_ids) Tell(&PipelineClient::OnUserEnter, user_id);
}

void Pipeline::OnUserExit(const std::vector<std::string>& user_ids) {
  for (Text user_id : user_ids) Tell(&PipelineClient::OnUserExit, user_id);
}

void Pipeline::OnRemoteChannelAdded(std::shared_ptr<::wavo::RemoteChannel> channel) {
  Run([this, channel] {
    if (channel->GetType() != StreamType::kAudio) return remote_video_->AddNetworkChannel(channel);
    remote_audio_->AddNetworkChannel(channel);
    DoSetRemoteAudioStreamDataCallback(channel->GetId().user_id);
  });
}

void Pipeline::OnRemoteChannelRemoved(std::shared_ptr<::wavo::RemoteChannel> channel) {
  Run([this, id = ::wavo::ChannelId{channel->GetId().user_id, channel->GetType()}] {
    id.stream_type == StreamType::kAudio ? remote_audio_->RemoveNetworkChannel(id)
                                         : remote_video_->RemoveNetworkChannel(id);
  });
}

void Pipeline::OnRemoteVideoChannelSwitched(std::shared_ptr<::wavo::RemoteChannel> channel) {
  Run([this, channel] { remote_video_->SwitchNetworkChannel(channel); });
}

void Pipeline::OnRemoteChannelAvailable(Text user_id, StreamType type, bool available) {
  if (type == StreamType::kAudio) {
    Tell(&PipelineClient::OnUserAudioAvailable, user_id, available);
  } else if (type == StreamType::kBigStream || type == StreamType::kSubStream) {
    Tell(&PipelineClient::OnUserVideoAvailable, user_id, ToWavoStreamType(type), available);
  }
  available ? dashboard_->AddDashboard(user_id, type) : dashboard_->RemoveDashboard(user_id, type);
}

void Pipeline::OnPlayFirstRemoteAudioFrame(Text user_id) {
  context_.LogEvent(LogMessageLevel::kInfo, "OnFirstAudioFrame", "Play first audio frame:" + user_id);
  dashboard_->AppendDashboardLog(user_id, StreamType::kAudio, "Play first audio frame");
  Tell(&PipelineClient::OnFirstAudioFrame, user_id);
}

void Pipeline::OnRemoteVideoOutputStatusUpdate(const ::wavo::VideoOutputStatus& status) {
  Tell(&PipelineClient::OnRemoteVideoStatusUpdate, status.user_id, ToWavoStreamType(status.stream_type),
       ToWavoAVStatusType(status.status));
}

}  // namespace mistra::wavo
