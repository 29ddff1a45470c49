// Entering, leaving and switching.
#include "platform/task/event.h"
#include "rtc/mistra_base/mistra_version.h"
#include "rtc/mistra_base/system/system_info.h"
#include "rtc/sdk/wavo/pipeline/audio/audio_custom_track.h"
#include "rtc/sdk/wavo/pipeline/audio/local_audio_manager.h"
#include "rtc/sdk/wavo/pipeline/audio/remote_audio_manager.h"
#include "rtc/sdk/wavo/pipeline/pipeline.h"
#include "rtc/sdk/wavo/pipeline/video/local_video_manager.h"
#include "rtc/sdk/wavo/pipeline/video/remote_video_stream.h"

namespace mistra::wavo {
namespace {

using ::wavo::ConnectionState;
using ::wavo::WavoRole;

constexpr uint32_t kSvcStreamBits = 7;

::wavo::WavoInitParams ToInitParams(const WavoParams& params, WavoAppScene scene) {
  using enum WavoAppScene;
  const bool call = scene == kVideoCall || scene == kAudioCall;
  const bool with_video = scene == kVideoCall || scene == kLive;
  return {
      .sdk_app_id = params.sdk_app_id,
      .user_id = params.user_id,
      .user_sig = params.user_sig,
      .room_id = params.room_id,
      .str_room_id = params.str_room_id,
      .mode = call ? ::wavo::WavoMode::kRtc : ::wavo::WavoMode::kLive,
      .role = params.role == WavoRoleType::kAnchor ? WavoRole::kAnchor : WavoRole::kAudience,
      .media_type = with_video ? ::wavo::CallMode::kAudioAndVideo : ::wavo::CallMode::kAudioOnly,
      .private_map_key = params.private_map_key,
      .stream_id = params.stream_id,
      .business_info = params.business_info,
      .user_define_record_id = params.user_define_record_id,
  };
}

// Makes each entry easy to find in a long log.
void LogBanner() {
  const std::string rule(104, '=');
  MISTRA_LOG(kInfo, "wavo_api {}", rule);
  MISTRA_LOG(kInfo, "wavo_api {}", rule);
  MISTRA_LOG(kInfo,
             "wavo_api ============= SDK Version:{} Device Name::{} System Version:{} =============", GetSDKVersion(),
             SystemInfo::GetPlatformInfo(), SystemInfo::GetSystemOSVersion());
  MISTRA_LOG(kInfo, "wavo_api {}\n", rule);
  MISTRA_LOG(kInfo, "wavo_api {}\n", rule);
}

}  // namespace

void Pipeline::EnterRoom(const WavoParams& params, WavoAppScene scene) {
  TrackApi(ApiCode::kEnterRoom, __func__,
           Format("sdkAppId:{}|user_id:{}|room_id:{}|str_room_id:{}|role:{}|stream_id:{}|user_define_record_id:{}|"
                  "business_info:{}",
                  params.sdk_app_id, params.user_id, params.room_id, params.str_room_id, RoleTypeToString(params.role),
                  params.stream_id, params.user_define_record_id, params.business_info));
  Report(EventID::kEnterRoomRequested, params.room_id);
  Run([this, scene, init = ToInitParams(params, scene)] {
    scene_ = scene;
    dashboard_->AddDashboard(dashboard_->GetDashboardLocalUser(), StreamType::kBigStream);
    local_audio_->SetAudioQualityByScene(WavoAppSceneToAppScene(scene));
    DoJoinRoom(init);
  });
  LogBanner();
}

void Pipeline::DoJoinRoom(::wavo::WavoInitParams params) {
  ClearRoomStatus();
  in_room_ = !params.user_id.empty();
  sdk_app_id_ = params.sdk_app_id;
  role_ = static_cast<WavoRoleType>(params.role);
  params.recv_mode = recv_mode_;
  params.room_type = room_type_ == 1;
  const ServerVideoConfig video_config = ApplyPersistentStorageConfig();
  params.unlimited_gop = unlimited_gop_ = video_config.unlimited_gop;
  AddCodecAbilities(video_config, params);
  MISTRA_ONLINE_LOG(logger_, kApi,
                    " mode:{} media_type:{} recv_mode:{} allow_receive_sub_video:{} allow_rps:{} unlimited_gop:{} "
                    "support_video_codec:{} expect_video_codec:{}",
                    ModeToString(params.mode), CallModeToString(params.media_type), RecvModeToString(params.recv_mode),
                    params.allow_receive_sub_video, params.allow_rps, params.unlimited_gop, params.support_video_codec,
                    params.expect_video_codec);
  engine_->JoinRoom(params);
  local_video_->EnablePublish(true);
  local_audio_->InitIfNeeded();
  // The last exit took the callback away with the stream.
  if (audio_frame_notification_) local_audio_->SetLocalAudioStreamDataCallback(this);
}

void Pipeline::AddCodecAbilities(const ServerVideoConfig& config, ::wavo::WavoInitParams& params) {
  LocalVideoStream& big = *local_video_->GetVideoStream(Type::kBig);
  const video::EncodeAbility encode = big.ReloadEncodeAbility();
  const video::DecodeAbility decode = RemoteVideoStream::GetDecodeAbility();
  if (encode.supports_hevc) params.support_video_codec |= ::wavo::kHevcEncode;
  if (decode.supports_hevc) params.support_video_codec |= ::wavo::kHevcDecode;
  params.expect_video_codec = big.GetExpectedCodec();
  if (encode.supports_svc) params.encode_ability_level = config.svc & kSvcStreamBits;
  if (decode.supports_svc) params.decode_ability_level = config.svc & kSvcStreamBits;
}

void Pipeline::OnJoinRoom(Error code, std::optional<int> elapsed_ms) {
  const bool success = code == ::wavo::ERR_NULL;
  Report(EventID::kEnterRoomAnswered, success);
  LogOnlineApi(__func__, Format("code:{}|elapsed_time_ms:{}", code, elapsed_ms.value_or(0)));
  if (success) Run([this] { AddQosConfigParamsChangeEvent(); });
  MISTRA_ONLINE_LOG(logger_, kInfo, "Current log path: {}", LogSetting::GetLogPath());
  if (!IsHiddenFromClient(code)) Tell(&PipelineClient::OnEnterRoom, success ? elapsed_ms.value_or(0) : code, "");
}

void Pipeline::ExitRoom(bool stop_capture) {
  TrackApi(ApiCode::kExitRoom, __func__, Format("stop_capture:{}", Flag(stop_capture)));
  Run([this] { DoLeaveRoom(); });
}

void Pipeline::ExitRoomSync(int max_wait_time) {
  TrackApi(ApiCode::kExitRoomSync, __func__, Format("max_wait_time:{}", max_wait_time));
  const int64_t start_ms = task::NowMs();
  const auto left = std::make_shared<task::Event>();
  Run([this, left] {
    DoLeaveRoom();
    left->Signal();
  });
  left->WaitUntil(max_wait_time < 0 ? task::TimePoint::max() : task::Now() + std::chrono::seconds(max_wait_time));
  MISTRA_ONLINE_LOG(logger_, kApi, "max_wait_time:{} total wait time(ms):{}", max_wait_time, task::NowMs() - start_ms);
}

void Pipeline::DoLeaveRoom() {
  if (!std::exchange(in_room_, false)) return;
  exit_pending_ = true;
  recordings_->StopAudioRecording();
  recordings_->StopLocalRecording();
  StopAudioVolumeEvaluation();
  audio_effects_->Clean();
  custom_track_->Clean();
  DoClearRunningModuleWhenExit();
  // Last, since each of the steps above would make the local stream anew.
  local_audio_->Uninit();
  audio_quality_.Reset();
  remote_audio_->Clean();
  keep_video_after_exit_ ? local_video_->EnablePublish(false) : local_video_->StopAll();
  local_video_->MuteAll(false);
  dashboard_->RemoveAllDashboard();
  dashboard_->ShowDashboard(false);
  DoExitRoomByRunningModule();
}

void Pipeline::DoClearRunningModuleWhenExit() {
  engine_->LeaveRoom();
  DoStopLocalAudio();
  if (!custom_audio_capture_running_) return;
  MISTRA_LOG(kInfo, "WavoPipeline-main:DoClearRunningModuleWhenExit: stop custom audio capture");
  if (local_audio_->SetCustomAudioCaptureEnabled(false)) custom_audio_capture_running_ = false;
}

// The exit is reported at the end of the leave, without waiting for the engine or the microphone.
void Pipeline::DoExitRoomByRunningModule() {
  MISTRA_LOG(kInfo, "WavoPipeline-main:kStartMic:{}", Flag(local_audio_running_));
  local_audio_running_ = false;
  if (!exit_pending_) return;
  MISTRA_LOG(kInfo, "WavoPipeline-main:all module has been stopped");
  const auto [code, message] = kick_out_;
  ClearRoomStatus();
  if (code != 0) {
    context_.LogEvent(LogMessageLevel::kError, "OnExitRoom",
                      Format("Kick out by server error code:{}, msg:{}", code, message));
  } else {
    context_.LogEvent(LogMessageLevel::kInfo, "OnExitRoom", "Exit room success.");
  }
  Tell(&PipelineClient::OnExitRoom, code, message);
}

void Pipeline::ClearRoomStatus() {
  kick_out_ = {};
  exit_pending_ = false;
}

void Pipeline::OnLeftRoom() {
  MISTRA_LOG(kInfo, "WavoPipeline-main:set network left room flag");
  Run([this] { DoExitRoomByRunningModule(); });
}

void Pipeline::OnKickOut(::wavo::KickOutError code, Text message) {
  LogApi(__func__, Format("code:{}|msg:{}", code, message));
  Run([this, code, message] {
    kick_out_ = {static_cast<int>(code), message};
    DoLeaveRoom();
  });
}

void Pipeline::SwitchRoom(const WavoSwitchRoomConfig& config) {
  TrackApi(ApiCode::kSwitchRoom, __func__, Format("room_id:{}|str_room_id:{}", config.room_id, config.str_room_id));
  if (config.room_id == 0 && config.str_room_id.empty()) return ReportInvalidParam(__func__, "room_id or str_room_id");
  Report(EventID::kEnterRoomRequested, config.room_id);
  Run([this, config] {
    ClearRoomStatus();
    engine_->SwitchRoom({config.room_id, config.str_room_id, config.user_sig, config.private_map_key});
  });
}

void Pipeline::OnSwitchRoom(Error code, std::optional<int> elapsed_ms) {
  const bool success = code == ::wavo::ERR_NULL;
  Report(EventID::kEnterRoomAnswered, success);
  LogOnlineApi(__func__, Format("code:{}|elapsed_time_ms:{}", code, elapsed_ms.value_or(0)));
  AppendLocalDashboardLog(StreamType::kNone,
                          success ? Format("Switch room success with duration(ms):{}", elapsed_ms.value_or(0))
                                  : Format("Switch room failed with error code:{}", code));
  if (!IsHiddenFromClient(code)) Tell(&PipelineClient::OnSwitchRoom, code, "");
}

void Pipeline::SwitchRole(WavoRoleType role) {
  TrackApi(ApiCode::kSwitchRole, __func__, "role:" + RoleTypeToString(role));
  Run([this, role] { engine_->SwitchRole(static_cast<WavoRole>(role), "", false); });
}

void Pipeline::SwitchRole(WavoRoleType role, const std::string& private_map_key) {
  TrackApi(ApiCode::kSwitchRoleWithKey, __func__, "role:" + RoleTypeToString(role));
  Run([this, role, private_map_key] { engine_->SwitchRole(static_cast<WavoRole>(role), private_map_key, true); });
}

void Pipeline::OnSwitchRole(Error code, Text message, WavoRole role) {
  const std::string text = code != ::wavo::ERR_NULL ? Format("Switch role failed with code:{} msg:{}", code, message)
                                                    : "Switch role success with msg:" + message;
  role_ = static_cast<WavoRoleType>(role);
  context_.LogEvent(LogMessageLevel::kInfo, __func__, text);
  AppendLocalDashboardLog(StreamType::kNone, text);
  Tell(&PipelineClient::OnSwitchRole, code, message);
}

void Pipeline::OnError(Error code, Text message) {
  LogOnlineApi(__func__, Format("code:{}|msg:{}", code, message), LogMessageLevel::kError);
  AppendLocalDashboardLog(StreamType::kNone, Format("Error code:{}, msg:{}", code, message));
  if (!IsHiddenFromClient(code)) Tell(&PipelineClient::OnError, code, message);
}

bool Pipeline::IsHiddenFromClient(Error code) const {
  return code == ::wavo::ERR_WAVO_ENTER_ROOM_REFUSED && !check_duplicate_entry_;
}

void Pipeline::OnConnectionStateChanged(ConnectionState from, ConnectionState to) {
  using enum ConnectionState;
  if ((from == kDisconnected || from == kConnecting) && to == kConnecting) {
    Tell(&PipelineClient::OnTryToReconnect);
  } else if (from == kConnecting && to == kConnected) {
    Tell(&PipelineClient::OnConnectionRecovery);
  } else if (to == kDisconnected) {
    Tell(&PipelineClient::OnConnectionLost);
  }
}

void Pipeline::SetDefaultStreamRecvMode(bool audio, bool video) {
  TrackApi(ApiCode::kSetDefaultStreamRecvMode, __func__,
           Format("auto_recv_audio:{}|auto_recv_video:{}", Flag(audio), Flag(video)));
  using enum ::wavo::StreamRecvMode;
  const auto with_audio = video ? kAuto : kAudioOnly;
  const auto without_audio = video ? kVideoOnly : kManual;
  Run([this, mode = audio ? with_audio : without_audio] { recv_mode_ = mode; });
}

void Pipeline::SetRoomType(int type) {
  Run([this, type] { room_type_ = type; });
}

// The microphone stops at an exit whatever is asked.
void Pipeline::KeepCapturingAfterExiting(bool keep_audio, bool keep_video) {
  LogApi(__func__, Format("keep_audio:{}|keep_video:{}", Flag(keep_audio), Flag(keep_video)));
  Run([this, keep_video] { keep_video_after_exit_ = keep_video; });
}

void Pipeline::SetCheckDuplicateEnterRoom(bool check) {
  MISTRA_LOG(kInfo, "{} {} check duplicate enter room", *this, check ? "Enable" : "Disable");
  Run([this, check] { check_duplicate_entry_ = check; });
}

// The server always controls: the mode is only logged.
void Pipeline::SetQosConfigParams(const WavoNetworkQosParam& params) {
  TrackApi(ApiCode::kSetQosConfigParams, __func__,
           Format("preference:{}|controlMode:{}", WavoVideoQosPreferenceToString(params.preference),
                  WavoQosControlModeToString(params.control_mode)),
           Format("{}", params.preference));
  Run([this, preference = TransferWavoVideoQosPreference(params.preference)] {
    if (std::exchange(qos_.preference, preference) == preference) return;
    engine_->SetQosConfigParams(qos_);
    AddQosConfigParamsChangeEvent();
  });
}

void Pipeline::AddQosConfigParamsChangeEvent() {
  const auto preference = static_cast<uint32_t>(qos_.preference.value_or(::wavo::VideoQosPreference::kNone));
  const uint32_t mode_and_preference = static_cast<uint32_t>(qos_.control_mode) * 100 + preference;
  engine_->AddMonitorEvent(
      CreateEventReport(EventID::kQosConfigChanged, "", mode_and_preference, static_cast<uint32_t>(scene_)));
}

}  // namespace mistra::wavo
