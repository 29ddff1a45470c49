/*
 * Turns one remote user's frames into what the mixer asks for. Each request fetches a frame from
 * the client, places it in space if that is enabled, brings it to the mixer's rate, applies the
 * volume and shows the result to the data callback. Along the way it keeps a peak level for the
 * meter.
 */
#include "rtc/audio/remote_audio_track.h"

#include "rtc/audio/audio_engine.h"
#include "rtc/audio/common_audio/energy_calculator.h"
#include "rtc/audio/effects_processing/audio_spatial_effector.h"

namespace mistra::audio {

RemoteAudioTrack::RemoteAudioTrack(Client* client, std::string user_id)
    : client_(client),
      user_id_(std::move(user_id)),
      spatial_effector_(AudioEngine::GetInstance()->GetAudioSpatialEffectorInterface()),
      callback_([this](RemoteAudioStreamDataCallback* callback,
                       AudioFrame* frame) { callback->OnRemoteAudioStreamData(frame, user_id_); },
                {}) {}

RemoteAudioTrack::~RemoteAudioTrack() { spatial_effector_->RemoveUser(user_id_); }

AudioFrameInfo RemoteAudioTrack::GetAudioFrameWithInfo(int sample_rate, AudioFrame* frame) {
  if (const AudioFrameInfo info = Fetch(frame); info != AudioFrameInfo::kNormal) {
    level_peak_ = 0;
    return info;
  }
  if (spatial_effector_->IsSpatializerEnabled()) spatial_effector_->Process(user_id_, frame, sample_rate);
  if (frame->sample_rate != sample_rate) resampler_.ResampleInPlace(frame, sample_rate, frame->channels);

  const int volume = volume_.Process(frame);
  // The energy came with the frame, so it must follow the volume: 30000 at one and a half times
  // unity gives 45000, held at 32767.
  const int16_t energy = frame->is_muted ? 0 : util::Saturate(frame->energy * volume / VolumeController::kUnity);
  frame->energy = energy;
  if (energy > level_peak_) level_peak_ = energy;
  callback_.ForwardAudioFrameToProcess(frame);
  return AudioFrameInfo::kNormal;
}

AudioFrameInfo RemoteAudioTrack::Fetch(AudioFrame* frame) {
  bool remote_muted = false;
  // The client is asked even while muted, so its frames keep being taken and playback does not
  // resume with old sound.
  if (client_->GetAudioFrame(frame, &remote_muted) < 0) return AudioFrameInfo::kError;
  if (muted_ || remote_muted) return AudioFrameInfo::kMuted;
  return frame->data.empty() ? AudioFrameInfo::kError : AudioFrameInfo::kNormal;
}

// Reading resets the peak, so two readers would share it between them.
int16_t RemoteAudioTrack::GetVolumeLevel() const { return EnergyToLevel(level_peak_.exchange(0)); }

void RemoteAudioTrack::SetRemoteStreamDataCallbackFormat(DataCallbackFormat format) {
  format.read_only = true;
  callback_.SetDataCallbackFormat(format);
}

}  // namespace mistra::audio
