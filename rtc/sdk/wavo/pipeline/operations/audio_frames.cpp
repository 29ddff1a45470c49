// Raw audio, to the application and from it.
#include "rtc/sdk/wavo/pipeline/audio/audio_custom_track.h"
#include "rtc/sdk/wavo/pipeline/audio/local_audio_manager.h"
#include "rtc/sdk/wavo/pipeline/audio/remote_audio_manager.h"
#include "rtc/sdk/wavo/pipeline/pipeline.h"

namespace mistra::wavo {
namespace {

using audio::AudioFrame;
using audio::DataCallbackFormat;

const char* Verb(bool enable) { return enable ? "Enable" : "Disable"; }

}  // namespace

// The client is kept as a weak pointer, so registering it does not prolong its life. The mutex is
// needed because the frame callbacks below read the pointer without going through Run.
void Pipeline::SetAudioDataClient(std::weak_ptr<AudioDataClient> client) {
  Run([this, client] {
    std::lock_guard lock(audio_data_client_mutex_);
    audio_data_client_ = client;
  });
}

// Turns the weak pointer into a strong one under the mutex and releases the mutex on return. The
// caller then uses the client without holding the lock, and the client cannot be destroyed in the
// middle of a callback. The result is null when no client was set or it has already gone.
std::shared_ptr<AudioDataClient> Pipeline::LockAudioDataClient() const {
  std::lock_guard lock(audio_data_client_mutex_);
  return audio_data_client_.lock();
}

void Pipeline::EnableAudioFrameNotification(bool enable) {
  MISTRA_LOG(kInfo, "{} {} audio frame notification", *this, Verb(enable));
  Run([this, enable] { DoEnableAudioFrameNotification(enable); });
}

// Switches the three engine callbacks, the local stream callback and the callback of each current
// remote user together.
void Pipeline::DoEnableAudioFrameNotification(bool enable) {
  // This must be set before the loop at the end, since DoSetRemoteAudioStreamDataCallback reads
  // the member and takes no argument for it. Set later, the remote users would get the previous
  // state.
  audio_frame_notification_ = enable;
  audio::AudioCallbackInterface& callbacks = *audio_engine_->GetAudioCallbackInterface();
  if (enable) {
    callbacks.AddCapture3AProcessedDataCallback(this);
    callbacks.AddPlayoutDataCallback(this);
    callbacks.AddMixAllDataCallback(this);
  } else {
    callbacks.RemoveCapture3AProcessedDataCallback(this);
    callbacks.RemovePlayoutDataCallback(this);
    callbacks.RemoveMixAllDataCallback(this);
  }
  local_audio_->SetLocalAudioStreamDataCallback(enable ? this : nullptr);
  for (Text user_id : remote_users_) DoSetRemoteAudioStreamDataCallback(user_id);
}

// Follows the stored switch, so it can be called for a single user at any time and brings that
// user in line with the others. A null callback turns delivery off.
void Pipeline::DoSetRemoteAudioStreamDataCallback(Text user_id) {
  remote_audio_->SetRemoteStreamDataCallback(user_id, audio_frame_notification_ ? this : nullptr);
}

// This and the four callbacks after it hand the frame pointer on as it came, without a copy made
// here. With no live client the frame is dropped silently.
void Pipeline::OnCaptureProcessedData(AudioFrame* frame) {
  if (const auto client = LockAudioDataClient()) client->OnCaptureProcessedData(frame);
}

void Pipeline::OnPlayoutData(AudioFrame* frame) {
  if (const auto client = LockAudioDataClient()) client->OnPlayoutData(frame);
}

void Pipeline::OnMixedAllData(AudioFrame* frame) {
  if (const auto client = LockAudioDataClient()) client->OnMixedAllData(frame);
}

void Pipeline::OnLocalAudioStreamData(AudioFrame* frame) {
  if (const auto client = LockAudioDataClient()) client->OnLocalAudioStreamData(frame);
}

void Pipeline::OnRemoteAudioStreamData(AudioFrame* frame, Text user_id) {
  if (const auto client = LockAudioDataClient()) client->OnRemoteAudioStreamData(frame, user_id);
}

void Pipeline::SetRemoteAudioStreamDataCallbackFormat(const std::string& user_id, const DataCallbackFormat& format) {
  MISTRA_LOG(kInfo, "{} Set remote audio stream data callback format {} for user: {}", *this,
             DataCallbackFormatToString(format), user_id);
  // The id and the format are captured by value, because the caller's references need not outlive
  // this call.
  Run([this, user_id, format] { remote_audio_->SetRemoteStreamDataCallbackFormat(user_id, format); });
}

// Returns 0 when the format was accepted and -1 when it was refused. The 0 does not say that the
// manager has applied it, as the task has no way to return a result.
int Pipeline::SetLocalAudioStreamDataCallbackFormat(const DataCallbackFormat& format) {
  return SetCallbackFormat("send stream data", format,
                           [this, format] { local_audio_->SetLocalAudioStreamDataCallbackFormat(format); });
}

// The format goes to the Capture3A processed data callback, the same one that
// DoEnableAudioFrameNotification registers this pipeline for.
int Pipeline::SetCapturedRawAudioFrameCallbackFormat(const DataCallbackFormat& format) {
  return SetCallbackFormat("captured raw audio frame", format, [this, format] {
    audio_engine_->GetAudioCallbackInterface()->SetCapture3AProcessedDataCallbackFormat(format);
  });
}

int Pipeline::SetMixedPlayAudioFrameCallbackFormat(const DataCallbackFormat& format) {
  return SetCallbackFormat("mixed play audio frame", format, [this, format] {
    audio_engine_->GetAudioCallbackInterface()->SetPlayoutDataCallbackFormat(format);
  });
}

// Shared path of the three setters above. The check comes before Run, so an unsupported format
// never reaches the engine and the earlier one stays in force. The text in what serves the log
// only.
int Pipeline::SetCallbackFormat(std::string_view what, const DataCallbackFormat& format, task::Task apply) {
  MISTRA_LOG(kInfo, "{} Set audio {} callback format {}", *this, what, DataCallbackFormatToString(format));
  if (!IsSupportedCallbackFormat(format)) return -1;
  Run(std::move(apply));
  return 0;
}

void Pipeline::EnableCustomAudioRendering(bool enable) {
  MISTRA_ONLINE_LOG(logger_, kApi, "{} custom audio rendering", Verb(enable));
  Run([this, enable] { remote_audio_->EnableCustomAudioRendering(enable); });
}

// Goes straight to the manager instead of through Run, so the call is made on the thread that asks
// for the frame.
void Pipeline::GetCustomAudioRenderingFrame(AudioFrame* frame) { remote_audio_->GetCustomAudioRenderingFrame(frame); }

void Pipeline::EnableMixExternalAudioFrame(bool enable_publish, bool enable_playout) {
  MISTRA_LOG(kInfo, "{} {} publish and {} playout for mix external audio frame", *this, Verb(enable_publish),
             Verb(enable_playout));
  Run([=, this] { custom_track_->EnableMixExternalAudioFrame(enable_publish, enable_playout); });
}

// Calls the track directly because the caller needs its result at once. The switch and the volumes
// return nothing and go through Run.
int Pipeline::MixExternalAudioFrame(const AudioFrame& frame) { return custom_track_->MixExternalAudioFrame(frame); }

void Pipeline::SetMixExternalAudioVolume(int publish_volume, int playout_volume) {
  LogApi(__func__, Format("publish_volume:{}|playout_volume:{}", publish_volume, playout_volume));
  Run([=, this] { custom_track_->SetMixExternalAudioVolume(publish_volume, playout_volume); });
}

}  // namespace mistra::wavo
