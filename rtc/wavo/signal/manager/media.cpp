#include "rtc/wavo/protocol/media_messages.h"
#include "rtc/wavo/protocol/room_messages.h"
#include "rtc/wavo/signal/signal_manager.h"

namespace wavo {
namespace {

constexpr Retries kSubscribeRetries{500, 2};
constexpr Retries kAllowSubVideoRetries{200, 3};
constexpr Retries kAuxSeatRetries{500, 5};
constexpr Retries kAbilityRetries{500, 10};
constexpr auto kAbilityDebounce = std::chrono::milliseconds(500);

}  // namespace

void SignalManager::Subscribe(const std::set<UserInfo>& users) {
  if (IsJoinedRoom()) SendReliably(NewRequest<SubscribeRequest>().SetSubscription(users).Build(), kSubscribeRetries);
}

// The server takes a subscription to oneself as an announcement.
void SignalManager::RequestUpdateLocalMediaState(MediaState state) {
  Subscribe({UserInfo{.tiny_id = tiny_id(), .user_id = params_.user_id, .state = state}});
}

void SignalManager::RequestKeyFrame(uint64_t tiny_id, StreamType type) {
  if (IsJoinedRoom()) SendOnce(NewRequest<VideoControlRequest>().SetKeyFrameRequest({{tiny_id, type}}).Build());
}

void SignalManager::SendRpsAck(const RpsAck& ack) {
  if (!IsJoinedRoom()) return;
  WAVO_LOG(kVerbose, "SendRpsAck()");
  SendOnce(NewRequest<VideoControlRequest>().SetRpsAck({ack}).Build());
}

void SignalManager::SendArq(const ArqRequestData& request) {
  if (IsJoinedRoom()) SendOnce(NewRequest<ArqRequest>().SetArq(request).Build());
}

void SignalManager::HandleArqResponse(ByteSpan body) {
  if (ArqResponse response; response.Init(body)) remote_->HandleArqResponse(response.GetArq());
}

void SignalManager::SendArqResponse(const ServerArqResponseData& response) {
  if (!IsJoinedRoom()) return;
  ServerArqResponse::Builder answer;
  answer.SetSdkAppId(params_.sdk_app_id).SetHeader(ResponseHeader(response.seq, kCmdServerArq, response.tiny_id));
  SendOnce(answer.SetArqResponse(response.responses).Build());
}

void SignalManager::AllowReceiveSubVideo(bool allowed) {
  SendReliably(NewRequest<AllowSubVideoRequest>().SetAllowed(allowed).Build(), kAllowSubVideoRetries);
}

void SignalManager::GetIsDataFlagSet(std::function<void(bool)> done, const InnerChannelId& channel) {
  remote_->IsDataFlagSet(std::move(done), channel);
}

void SignalManager::RequestAuxVideoSeat(AuxVideoRequestType type) {
  if (!IsJoinedRoom()) return;
  SendReliably(NewRequest<AuxVideoRequest>().SetAuxVideoRequestType(type).Build(), kAuxSeatRetries,
               RequestAuxVideoSeatTask{type});
}

void SignalManager::HandleAuxVideoSeatResponse(AuxVideoRequestType type, const Outcome& outcome) {
  constexpr Error kNotAllowed = ERR_SERVER_CENTER_NO_PRIVILEDGE_PUSH_SUB_VIDEO;
  constexpr Error kTaken = ERR_SERVER_CENTER_ANOTHER_USER_PUSH_SUB_VIDEO;
  const bool granted = outcome.kind == Outcome::kSuccess;
  local_->OnRequestAuxVideoSeat(type, granted);
  if (granted || type != AuxVideoRequestType::kAcquire) return;
  if (outcome.kind == Outcome::kTimeout) {
    client_->OnError(ERR_REQUEST_SERVER_TIMEOUT, "Sub video apply failed.");
  } else if (outcome.code == kNotAllowed || outcome.code == kTaken) {
    client_->OnError(static_cast<Error>(outcome.code), outcome.reason);
  } else {
    client_->OnError(kNotAllowed, outcome.Text());
  }
}

AbilityOptionsSettings SignalManager::GetAbilityOptions(bool with_entry_params) {
  AbilityOptionsSettings settings = local_->GetAbilityOptions();
  VideoLimits& limits = settings.video_limits;
  if (with_entry_params) {
    limits.support_video_codec = params_.support_video_codec;
    limits.expect_video_codec = params_.expect_video_codec;
    limits.support_svc_enc = params_.encode_ability_level;
    limits.support_svc_dec = params_.decode_ability_level;
  }
  // The local channels know only about encoding.
  limits.support_video_codec |= params_.support_video_codec & (kH264Decode | kHevcDecode);
  if (decode_ability_) {
    limits.support_video_codec &= ~kHevcDecode;
    if (decode_ability_->hevc) limits.support_video_codec |= kHevcDecode;
  }
  MISTRA_LOG(kInfo, "[VideoCodecAbility] support: {} expect: {}", limits.support_video_codec,
             limits.expect_video_codec);
  return settings;
}

AbilityOptions SignalManager::BuildAbilityOptions(bool with_entry_params) {
  const AbilityOptionsSettings settings = GetAbilityOptions(with_entry_params);
  return AbilityOptions::Builder()
      .SetAudioLimits(settings.audio_limits)
      .SetVideoLimits(settings.video_limits)
      .SetAudioSettings(settings.audio_settings)
      .SetVideoSettings(settings.video_settings)
      .SetQosPreference(settings.qos_preference)
      .SetQosAppScene(chorus_ ? QosAppScene::kOnlineChorus : qos_app_scene_)
      .SetExtraFecRatio(settings.extra_fec_ratio)
      .Build();
}

void SignalManager::OnVideoDecodeAbilityChanged(const VideoDecodeAbility& ability) {
  decode_ability_ = ability;
  NotifyAbilityOptionsChanged();
}

void SignalManager::NotifyAbilityOptionsChanged() {
  ability_change_ = task::CurrentRunner()->PostCancellable(kAbilityDebounce, [this] { RequestChangeAbility(); });
}

void SignalManager::RequestChangeAbility() {
  if (!IsJoinedRoom()) {
    ability_change_pending_ = true;
    return;
  }
  const AbilityOptions options = BuildAbilityOptions(/*with_entry_params=*/false);
  SendReliably(NewRequest<ChangeAbilityRequest>().SetNetType(GetNetworkType()).SetAbilityOptions(options).Build(),
               kAbilityRetries);
}

}  // namespace wavo
