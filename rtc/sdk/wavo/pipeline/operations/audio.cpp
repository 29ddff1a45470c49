// The microphone, the volumes, and who is heard.
#include "rtc/audio/dsp_processing/audio_dsp_config_manager.h"
#include "rtc/audio/effects_processing/audio_spatial_effector.h"
#include "rtc/sdk/wavo/pipeline/audio/local_audio_manager.h"
#include "rtc/sdk/wavo/pipeline/audio/remote_audio_manager.h"
#include "rtc/sdk/wavo/pipeline/pipeline.h"

namespace mistra::wavo {
namespace {

// Shorter intervals are raised to this; 0 is no interval but the sign to stop.
constexpr uint32_t kMinEvaluationIntervalMs = 100;

// The values of EventID::kLocalAudioState.
enum LocalAudioState : uint32_t { kStarted, kMuted, kStopped, kUnmuted };

// Copies three values out of a caller's array, so that a task can own them. The pointer must lead
// to at least three.
template <class T>
std::array<T, 3> Triple(const T* values) {
  return {values[0], values[1], values[2]};
}

}  // namespace

void Pipeline::StartLocalAudio(WavoAudioQuality quality) {
  TrackApi(ApiCode::kStartLocalAudio, __func__, "audio_quality:" + AudioQualityToString(quality),
           Format("{}", quality));
  Run([this, quality] { DoStartLocalAudio(quality); });
}

void Pipeline::StartLocalAudio() {
  MISTRA_ONLINE_LOG(logger_, kApi, "Start local audio");
  // No quality is given, so the one set earlier stays in force.
  Run([this] { DoStartLocalAudio(std::nullopt); });
}

void Pipeline::DoStartLocalAudio(std::optional<WavoAudioQuality> quality) {
  // Set before the start below, so that the capture begins with the asked-for quality.
  if (quality) local_audio_->SetAudioQualityByQuality(WavoAudioQualityToAudioQuality(*quality));
  engine_->AddKeyPathPoint(CreateKeyPathPoint(KeyPathEvent::kAudioInitStarted));
  local_audio_running_ = true;
  local_audio_->StartLocalAudio();
  Report(EventID::kLocalAudioState, kStarted);
}

void Pipeline::SetAudioQuality(WavoAudioQuality quality) {
  TrackApi(ApiCode::kSetAudioQuality, __func__, " quality:" + AudioQualityToString(quality), Format("{}", quality));
  Run([this, quality] { local_audio_->SetAudioQualityByQuality(WavoAudioQualityToAudioQuality(quality)); });
}

void Pipeline::StopLocalAudio() {
  TrackApi(ApiCode::kStopLocalAudio, __func__);
  Run([this] { DoStopLocalAudio(); });
}

void Pipeline::DoStopLocalAudio() {
  // The flag falls only when the manager returns false. On true it stays set, though the stop is
  // reported either way.
  if (!local_audio_->StopLocalAudio()) local_audio_running_ = false;
  engine_->AddKeyPathPoint(CreateKeyPathPoint(KeyPathEvent::kAudioReleaseStarted));
  Report(EventID::kLocalAudioState, kStopped);
}

void Pipeline::MuteLocalAudio(bool mute) {
  TrackApi(ApiCode::kMuteLocalAudio, __func__, Format("mute:{}", Flag(mute)));
  Run([this, mute] {
    local_audio_->Mute(mute);
    // Goes out as 1 for muted and 3 for unmuted, under the same event as start, 0, and stop, 2.
    Report(EventID::kLocalAudioState, mute ? kMuted : kUnmuted);
  });
}

void Pipeline::SetAudioCaptureVolume(int volume) {
  LogApi(__func__, Format("volume:{}", volume));
  // Stored on the caller's thread, so that GetAudioCaptureVolume gives back the asked-for value at
  // once, whatever the limiter does with it.
  capture_volume_ = volume;
  capture_volume_limiter_.SetValue(volume);
}

int Pipeline::GetAudioCaptureVolume() { return capture_volume_; }

void Pipeline::DoSetAudioCaptureVolume(int volume) {
  MISTRA_ONLINE_LOG(logger_, kApi, "set software capture volume [volume:{}]", volume);
  local_audio_->SetCaptureVolume(volume);
}

void Pipeline::SetAudioPlayoutVolume(int volume) {
  LogApi(__func__, Format("volume:{}", volume));
  // Kept as given, while RemoteAudioManager raises negative values to 0: after -5 the getter says
  // -5 and the engine is given 0.
  playout_volume_ = volume;
  playout_volume_limiter_.SetValue(volume);
}

int Pipeline::GetAudioPlayoutVolume() { return playout_volume_; }

void Pipeline::DoSetAudioPlayoutVolume(int volume) {
  MISTRA_ONLINE_LOG(logger_, kApi, "set software play volume [volume:{}]", volume);
  remote_audio_->SetPlayoutVolume(volume);
}

void Pipeline::SetRemoteAudioVolume(const std::string& user_id, uint32_t volume) {
  LogApi(__func__, Format("user_id:{}|volume:{}", user_id, volume));
  Run([this, user_id, volume] { DoSetRemoteAudioVolume(user_id, volume); });
}

void Pipeline::DoSetRemoteAudioVolume(Text user_id, uint32_t volume) {
  // The manager would make a stream for whatever name it is given, so a user who is not known here
  // is turned away first.
  if (!remote_users_.contains(user_id)) return LogApi(__func__, Format("user_id: {} not found.", user_id));
  MISTRA_ONLINE_LOG(logger_, kApi, "Set remote audio volume[user_id: {} volume:{}]", user_id, volume);
  remote_audio_->SetRemoteAudioVolume(user_id, volume);
}

uint32_t Pipeline::GetRemoteAudioVolume(const std::string& user_id) {
  // Asked directly and not through Run, as the manager's getter takes its own lock. A volume set
  // just before may not show until its task has run.
  return remote_audio_->GetRemoteAudioVolume(user_id);
}

void Pipeline::MuteRemoteAudio(const std::string& user_id, bool mute) {
  TrackApi(ApiCode::kMuteRemoteAudio, __func__, Format("user_id: {}|mute:{}", user_id, Flag(mute)));
  Run([this, user_id, mute] {
    // Does nothing for a user who has no stream yet; the subscription below is changed all the
    // same.
    remote_audio_->Mute(user_id, mute);
    mute ? engine_->Unsubscribe(user_id, StreamType::kAudio, false)
         : engine_->Subscribe(user_id, StreamType::kAudio, false);
    Report(EventID::kRemoteAudioMuted, mute, user_id);
  });
}

void Pipeline::MuteAllRemoteAudio(bool mute) {
  TrackApi(ApiCode::kMuteAllRemoteAudio, __func__, Format("mute:{}", Flag(mute)));
  Run([this, mute] {
    // Reaches only the streams that exist now, whereas the call below is for audio as a whole and
    // names no user.
    remote_audio_->MuteAll(mute);
    mute ? engine_->Unsubscribe(::wavo::MediaType::kAudio) : engine_->Subscribe(::wavo::MediaType::kAudio);
  });
}

void Pipeline::EnableCustomAudioCapture(bool enable) {
  LogOnlineApi(__func__, Format("enable:{}", enable));
  Run([this, enable] {
    // The flag follows the request only if the manager returns true; otherwise it keeps its
    // earlier value.
    if (local_audio_->SetCustomAudioCaptureEnabled(enable)) custom_audio_capture_running_ = enable;
  });
}

// Runs on the caller's thread, since the result has to be returned from this very call.
int Pipeline::SendCustomAudioData(const audio::AudioFrame& frame) { return local_audio_->SendCustomAudioData(frame); }

void Pipeline::EnableAudioVolumeEvaluation(uint32_t interval_ms, bool enable_vad) {
  MISTRA_LOG(kInfo, "{} Enable audio volume evaluation with interval:{}ms enable vad:{}", *this, interval_ms,
             enable_vad);
  Run([this, interval_ms, enable_vad] { DoEnableAudioVolumeEvaluation(interval_ms, enable_vad); });
}

void Pipeline::DoEnableAudioVolumeEvaluation(uint32_t interval_ms, bool enable_vad) {
  // Comes before the early returns, so a call that repeats the interval can still switch voice
  // detection. An interval of 0 switches it off whatever enable_vad says.
  audio_engine_->Get3aControlInterface()->SetVadEnabled(enable_vad && interval_ms != 0);
  if (interval_ms == 0) return StopAudioVolumeEvaluation();
  // Raised before the comparison below, so that 20 and then 50 both count as 100 and the second
  // call does not restart the timer.
  interval_ms = std::max(interval_ms, kMinEvaluationIntervalMs);
  // The exchange stores the new interval and gives back the old one. If they are equal the timer
  // is already running at that pace and is left alone, so that repeated calls do not keep putting
  // off the next round.
  if (std::exchange(volume_evaluation_interval_ms_, interval_ms) == interval_ms) return;
  volume_evaluation_timer_.StartRepeating(std::chrono::milliseconds(interval_ms),
                                          [this] { DoPerformAudioVolumeEvaluation(); });
}

void Pipeline::StopAudioVolumeEvaluation() {
  // Back to 0, or a later call with the same interval would be taken for a repeat and the timer
  // would not start.
  volume_evaluation_interval_ms_ = 0;
  volume_evaluation_timer_.Stop();
}

void Pipeline::DoPerformAudioVolumeEvaluation() {
  // Reading the levels starts new peaks, so each round covers the time since the one before.
  // Another reader would take peaks away from this one.
  std::vector<WavoVolumeInfo> volumes = remote_audio_->GetVolumeLevels();
  uint32_t loudest = 0;
  for (const WavoVolumeInfo& remote : volumes) loudest = std::max(loudest, remote.volume);
  // Added after the loudest has been found, which therefore counts remote users only: with remote
  // levels 30 and 70 and a local 90, three entries go out and the loudest is 70. The empty user id
  // marks the local user.
  volumes.push_back({"", static_cast<uint32_t>(local_audio_->GetVolumeLevel()), local_audio_->GetVadValue()});
  Tell(&PipelineClient::OnUserVoiceVolume, std::move(volumes), static_cast<uint16_t>(loudest));
}

void Pipeline::SetRemoteAudioSelectorParams(const ::wavo::RemoteAudioSelectorParams& params) {
  const size_t defaults = params.default_selected_users.size();
  // A max_count other than 0 must be greater than the number of default users: 3 passes with two
  // defaults and is refused with three, leaving the engine's parameters as they were. With 0 the
  // number of defaults is not checked.
  if (params.max_count != 0 && defaults >= params.max_count) {
    MISTRA_LOG(
        kWarning,
        "{} DoSetRemoteAudioSelectorParams params invalid! max_count {} less than default_selected_users count {}",
        *this, params.max_count, defaults);
    return;
  }
  Run([this, params] { engine_->SetRemoteAudioSelectorParams(params); });
}

void Pipeline::Enable3DSpatialAudioEffect(bool enable) {
  Run([this, enable] {
    audio_quality_.Notify3DSpatialEnabled(enable);
    audio_engine_->GetAudioSpatialEffectorInterface()->SetSpatializerEnabled(enable);
  });
}

void Pipeline::UpdateSelf3DSpatialPosition(const int* position, const float* axis_forward, const float* axis_right,
                                           const float* axis_up) {
  // One missing array drops the whole update, so the position and the three axes change together
  // or not at all.
  if (!position || !axis_forward || !axis_right || !axis_up) return;
  // The values are copied into the task, which may run after the caller's arrays are gone.
  Run([this, place = Triple(position), forward = Triple(axis_forward), right = Triple(axis_right),
       up = Triple(axis_up)] {
    audio_engine_->GetAudioSpatialEffectorInterface()->UpdateSelfPosition(place.data(), forward.data(), right.data(),
                                                                          up.data());
  });
}

void Pipeline::StartSystemLoopback(const std::string& device_id) {
  TrackApi(ApiCode::kStartSystemLoopback, __func__, "device_id:" + device_id);
  Run([this, device_id] { local_audio_->StartSystemLoopback(device_id); });
}

void Pipeline::StopSystemLoopback() {
  TrackApi(ApiCode::kStopSystemLoopback, __func__);
  Run([this] { local_audio_->StopSystemLoopback(); });
}

void Pipeline::SetSystemLoopbackVolume(uint32_t volume) {
  // Handed on whether or not a loopback is running; nothing here checks for one.
  Run([this, volume] { local_audio_->SetSystemLoopbackVolume(volume); });
}

}  // namespace mistra::wavo
