#include "rtc/wavo/protocol/cdn_messages.h"
#include "rtc/wavo/protocol/cdn_stream_messages.h"
#include "rtc/wavo/signal/signal_manager.h"

namespace wavo {
namespace {

using enum StreamType;

constexpr Retries kPublishRetries{1000, 10};
constexpr Retries kStartThirdPartyRetries{100, 15};
constexpr Retries kStopThirdPartyRetries{500, 5};
constexpr int32_t kTaskExistsAlready = 4007;  // This refusal names the task.
constexpr uint32_t kBitsPerKilobit = 1024;
constexpr char kUnsafeStreamId[] = "Stream_id is not URL encoded";

}  // namespace

bool SignalManager::CheckRequestOperationValid(std::string* reason) const {
  if (IsJoinedRoom() && IsAnchor()) return true;
  if (reason) *reason = IsJoinedRoom() ? kNotAnchor : kNotJoined;
  return false;
}

void SignalManager::HandleCachedSignal() {
  if (!IsAnchor()) return;
  if (std::exchange(cdn_.cached, false)) {
    for (const auto& [type, id] : std::map(cdn_.stream_ids)) {
      if (!id.empty()) StartCdnPublishing(id, type);
    }
  }
  if (std::exchange(cdn_.third_party_cached, false) && cdn_.third_party.app_id != 0)
    StartThirdPartyCdnPublishing(cdn_.third_party);
  mixing_->TriggerMixedTranscoding();
  publishing_->TriggerPublishMediaStream();
}

void SignalManager::StartMixedTranscoding(const MixedTranscodingConfig& config) {
  if (!IsURLEncoded(config.stream_id, /*allow_dot=*/false))
    return client_->OnMixedTranscodingStarted(ERR_INVALID_PARAMETER, kUnsafeStreamId);
  start_mixing_pending_ = true;
  mixing_->StartMixedTranscoding(config);
}

void SignalManager::StopMixedTranscoding() {
  stop_mixing_pending_ = true;
  mixing_->StopMixedTranscoding();
}

void SignalManager::RequestStartMixedTranscoding(const MixedTranscodingConfig& config, const std::string& session_id,
                                                 bool is_new) {
  if (!IsJoinedRoom()) {
    const std::string reason = "You haven't joined room.";
    WAVO_LOG(kWarning, "Retry RequestStartMixedTranscoding later. {}", reason);
    return mixing_->ProcessMixedTranscodingResponse(true, MixedTranscodingErrorCode::kRetryLater, reason);
  }
  if (!IsAnchor()) {
    WAVO_LOG(kWarning, "Fail to RequestStartMixedTranscoding. {}", std::string_view(kNotAnchor));
    return mixing_->ProcessMixedTranscodingResponse(true, MixedTranscodingErrorCode::kRefused, kNotAnchor);
  }
  auto request = NewRequest<StartMixedTranscodingRequest>();
  request.SetStringRoomId(RoomIdText()).SetMixedTranscodingConfig(config, session_id, is_new);
  SendReliably(request.Build(), kPublishRetries);
}

void SignalManager::RequestStopMixedTranscoding(const std::string& session_id, bool is_new) {
  if (std::string reason; !CheckRequestOperationValid(&reason)) {
    using enum MixedTranscodingErrorCode;
    WAVO_LOG(kWarning, "Fail to RequestStopMixedTranscoding. {}", reason);
    return mixing_->ProcessMixedTranscodingResponse(false, IsJoinedRoom() ? kRefused : kRetryLater, reason);
  }
  SendReliably(NewRequest<StopMixedTranscodingRequest>().SetMixedTranscodingInfo(session_id, is_new).Build(),
               kPublishRetries);
}

// The mixing manager also starts and stops by itself, as users come and go; the client hears only of what it asked for.
void SignalManager::OnMixedTranscodingResult(bool is_start, Error error, const std::string& message) {
  if (is_start && std::exchange(start_mixing_pending_, false)) client_->OnMixedTranscodingStarted(error, message);
  if (!is_start && std::exchange(stop_mixing_pending_, false)) client_->OnMixedTranscodingStopped(error, message);
}

void SignalManager::StartCdnPublishing(const std::string& stream_id, StreamType type) {
  if (stream_id.empty()) return client_->OnCdnPublishingStarted(type, ERR_INVALID_PARAMETER, "Stream_id is empty");
  if (!IsURLEncoded(stream_id, /*allow_dot=*/false))
    return client_->OnCdnPublishingStarted(type, ERR_INVALID_PARAMETER, kUnsafeStreamId);
  if (type == kBigStream) BizInfoParser::SetOrUpdateMainStreamId(params_, stream_id);
  if (type == kSubStream) BizInfoParser::SetOrUpdateAuxStreamId(params_, stream_id);
  if (!CheckRequestOperationValid()) {
    if (type == kBigStream || type == kSubStream) cdn_.stream_ids[type] = stream_id;
    cdn_.cached = true;
    return;
  }
  auto request = NewRequest<StartPublishCdnRequest>();
  request.SetStreamId(stream_id).SetStreamType(type).SetUserId(params_.user_id).SetStringRoomId(RoomIdText());
  SendReliably(request.Build(), kPublishRetries, CdnPublishingTask{stream_id, type});
}

void SignalManager::StopCdnPublishing() {
  cdn_.cached = false;
  if (!CheckRequestOperationValid()) return;
  cdn_.stream_ids.clear();
  auto request = NewRequest<StopPublishCdnRequest>();
  request.SetStreamType(kBigStream).SetUserId(params_.user_id).SetStringRoomId(RoomIdText());
  SendReliably(request.Build(), kPublishRetries, CdnPublishingTask{{}, kBigStream});
}

void SignalManager::StartThirdPartyCdnPublishing(const ThirdPartyCdnConfig& config) {
  cdn_.third_party = config;
  if (!CheckRequestOperationValid()) {
    cdn_.third_party_cached = true;
    return;
  }
  auto request = NewRequest<StartPublishThirdPartyCdnRequest>();
  request.SetAppId(config.app_id).SetBizid(config.biz_id).SetUrl(config.url);
  request.SetStreamType(config.stream_type).SetStreamId(config.stream_id);
  SendReliably(request.Build(), kStartThirdPartyRetries, CdnPublishingTask{config.url, config.stream_type});
}

void SignalManager::StopThirdPartyCdnPublishing() {
  cdn_.third_party_cached = false;
  if (std::string reason; !CheckRequestOperationValid(&reason))
    return WAVO_LOG(kInfo, "No need to StopThirdPartyCdnPublishing, reason: {}", reason);
  const ThirdPartyCdnConfig config = std::exchange(cdn_.third_party, {});
  auto request = NewRequest<StopPublishThirdPartyCdnRequest>();
  request.SetAppId(config.app_id).SetBizid(config.biz_id).SetUrl(config.url).SetStreamType(kBigStream);
  SendReliably(request.Build(), kStopThirdPartyRetries, CdnPublishingTask{config.url, config.stream_type});
}

void SignalManager::FinishCdnRequest(const SignalTask& task, const Outcome& outcome) {
  const auto& [id_or_url, type] = task.context<CdnPublishingTask>();
  const std::string text = outcome.Text();
  const Error third_party_error =
      outcome.Select(ERR_NULL, ERR_WAVO_PUSH_THIRD_PARTY_CLOUD_FAILED, ERR_WAVO_PUSH_THIRD_PARTY_CLOUD_TIMEOUT);
  if (task.command() == kCmdStartThirdPartyCdn)
    return client_->OnThirdPartyCdnPublishingStarted(id_or_url, third_party_error, text);
  if (task.command() == kCmdStopThirdPartyCdn)
    return client_->OnThirdPartyCdnPublishingStopped(id_or_url, third_party_error, text);

  if (outcome.kind == Outcome::kSuccess) mixing_->SetPublishedCdnStreamId(id_or_url, type);
  if (task.command() == kCmdStartCdn) {
    client_->OnCdnPublishingStarted(
        type, outcome.Select(ERR_NULL, ERR_WAVO_START_PUBLISHING_FAILED, ERR_WAVO_START_PUBLISHING_TIMEOUT), text);
  } else {
    client_->OnCdnPublishingStopped(
        type, outcome.Select(ERR_NULL, ERR_WAVO_STOP_PUBLISHING_FAILED, ERR_WAVO_STOP_PUBLISHING_TIMEOUT), text);
  }
}

void SignalManager::StartPublishMediaStream(const PublishTarget& target, std::shared_ptr<StreamEncoderParam> encoder,
                                            std::shared_ptr<StreamMixingConfig> mixing) {
  if (!IsAnchor()) return client_->OnStartPublishMediaStream({}, ERR_NOT_SUPPORTED, kNotAnchor, {});
  publishing_->StartPublishMediaStream(target, std::move(encoder), std::move(mixing), GetDefaultStreamEncoderParam());
}

void SignalManager::UpdatePublishMediaStream(const std::string& task_id, const PublishTarget& target,
                                             std::shared_ptr<StreamEncoderParam> encoder,
                                             std::shared_ptr<StreamMixingConfig> mixing) {
  if (!IsAnchor()) return client_->OnUpdatePublishMediaStream(task_id, ERR_NOT_SUPPORTED, kNotAnchor, {});
  publishing_->UpdatePublishMediaStream(task_id, target, std::move(encoder), std::move(mixing),
                                        GetDefaultStreamEncoderParam());
}

void SignalManager::StopPublishMediaStream(const std::string& task_id) {
  if (!IsAnchor()) return client_->OnStopPublishMediaStream(task_id, ERR_NOT_SUPPORTED, kNotAnchor, {});
  publishing_->StopPublishMediaStream(task_id);
}

uint64_t SignalManager::SendPublishMediaStreamSignal(const std::string& task_id, const std::string& session_id,
                                                     PublishMediaStreamType type,
                                                     const PublishMediaStreamParams& params) {
  const auto number = static_cast<uint64_t>(task::NowMs());
  const PublishCDNStreamTask context{task_id, session_id, type, params};
  if (type == PublishMediaStreamType::kStart) {
    auto request = NewRequest<StartPublishCdnStreamRequest>();
    request.SetUserInfo(params_.user_id, RoomIdText(), IsRoomIdValid(params_.room_id));
    request.SetEnableNtpSync(chorus_).SetSequenceNumber(number).SetPublishCdnStreamConfig(session_id, params);
    SendReliably(request.Build(), kPublishRetries, context);
  } else if (type == PublishMediaStreamType::kUpdate) {
    auto request = NewRequest<UpdatePublishCdnStreamRequest>();
    request.SetUserInfo(params_.user_id);
    request.SetEnableNtpSync(chorus_).SetSequenceNumber(number).SetPublishCdnStreamConfig(task_id, params);
    SendReliably(request.Build(), kPublishRetries, context);
  } else if (type == PublishMediaStreamType::kStop) {
    SendReliably(NewRequest<StopPublishCdnStreamRequest>().SetTaskId(task_id).Build(), kPublishRetries, context);
  }
  return number;
}

void SignalManager::FinishCdnStreamRequest(const PublishCDNStreamTask& task, const Outcome& outcome, ByteSpan body) {
  std::string task_id = task.task_id;
  Error error = outcome.Select(ERR_NULL, ERR_SERVER_PROCESS_FAILED, ERR_REQUEST_SERVER_TIMEOUT);
  std::string text = outcome.Text();
  if (task.type == PublishMediaStreamType::kStart && outcome.kind != Outcome::kTimeout) {
    StartPublishCdnStreamResponse response;
    const bool names_task = (error == ERR_NULL || outcome.code == kTaskExistsAlready) && response.Init(body);
    task_id = response.GetTaskId();
    if (error == ERR_NULL && !names_task) {
      error = ERR_SERVER_PROCESS_FAILED;
      text = "Failed to parse StartPublishCdnStreamResponse!";
    }
  }
  publishing_->ProcessPublishMediaStreamResponse(task_id, task.session_id, task.type, task.params, error, text);
}

void SignalManager::NotifyPublishMediaStreamResult(PublishMediaStreamType type, const std::string& task_id, Error error,
                                                   const std::string& message) {
  if (type == PublishMediaStreamType::kStart) client_->OnStartPublishMediaStream(task_id, error, message, {});
  if (type == PublishMediaStreamType::kUpdate) client_->OnUpdatePublishMediaStream(task_id, error, message, {});
  if (type == PublishMediaStreamType::kStop) client_->OnStopPublishMediaStream(task_id, error, message, {});
}

void SignalManager::HandleServerPublishCDNStreamStateRequest(const AccessS2CRequest& request, ByteSpan body) {
  PublishCdnStreamStateRequest push;
  if (!push.Init(body)) return;
  client_->OnCdnStreamStateChanged(push.GetPublishUrl(), push.GetPublishCdnStreamState(), ERR_NULL, push.GetErrorMsg(),
                                   {});
  SendEmptyResponse(request);
}

StreamEncoderParam SignalManager::GetDefaultStreamEncoderParam() {
  if (const auto& c = stream_encode_config_) {
    return {c->video_encode_width,       c->video_encode_height, c->video_encode_fps,
            c->video_encode_gop,         c->video_encode_kbps,   c->audio_encode_sample_rate,
            c->audio_encode_channel_num, c->audio_encode_kbps,   c->audio_encode_codec_type};
  }
  const AbilityOptionsSettings settings = GetAbilityOptions(/*with_entry_params=*/false);
  StreamEncoderParam param = kDefaultStreamEncoderParam;
  // The big stream comes last, so that it wins.
  for (const StreamType type : {kSubStream, kBigStream}) {
    for (const VideoSettings& video : settings.video_settings) {
      if (video.type != type) continue;
      param.width = video.width;
      param.height = video.height;
      param.fps = video.frame_rate;
      param.video_kbps = video.encode_bitrate_bps / kBitsPerKilobit;
    }
  }
  param.sample_rate = settings.audio_settings.sample_rate;
  param.channel = settings.audio_settings.channels;
  param.audio_kbps = settings.audio_settings.encode_bitrate_bps / kBitsPerKilobit;
  return param;
}

}  // namespace wavo
