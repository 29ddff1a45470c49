/*
 * Fills the playout's frames with the sound of one user's network channel. Setting a channel puts
 * the track into the engine and clearing it takes the track out, while the mutex guards only the
 * channel pointer and the pull from it.
 */
#include "rtc/sdk/wavo/pipeline/audio/remote_audio_stream.h"

namespace mistra::wavo {

RemoteAudioStream::RemoteAudioStream(const std::string& user_id, audio::AudioEngine* audio_engine)
    : audio_engine_(audio_engine), track_(std::make_shared<audio::RemoteAudioTrack>(this, user_id)) {}

// Removing the track waits for a pull that is under way.
RemoteAudioStream::~RemoteAudioStream() { audio_engine_->RemoveTrack(track_); }

void RemoteAudioStream::SetNetworkChannel(std::shared_ptr<::wavo::RemoteChannel> channel) {
  {
    std::lock_guard lock(mutex_);
    channel_ = channel;
  }
  // Done after the mutex is released: RemoveTrack waits for a pull under way, and that pull needs
  // the mutex in GetAudioFrame.
  if (channel) {
    audio_engine_->AddTrack(track_);
  } else {
    audio_engine_->RemoveTrack(track_);
  }
}

bool RemoteAudioStream::IsRunning() const {
  std::lock_guard lock(mutex_);
  return channel_ != nullptr;
}

int RemoteAudioStream::GetAudioFrame(audio::AudioFrame* frame, bool* muted) {
  std::unique_lock lock(mutex_);
  // Without a channel the result is -1, and a negative result leaves both the frame and the muted
  // flag untouched.
  const int result = channel_ ? channel_->GetAudioFrame(&packet_) : -1;
  lock.unlock();
  if (result < 0) return result;

  frame->data = std::move(packet_.payload);
  frame->extra_data = std::move(packet_.extra_data);
  frame->side_data = packet_.side_data;
  frame->codec_format = audio::AudioCodecFormat::kPcm;
  frame->sample_rate = packet_.sample_rate;
  frame->channels = packet_.channels;
  frame->timestamp_ms = packet_.timestamp;
  frame->energy = packet_.energy;
  *muted = packet_.is_muted;
  return result;
}

}  // namespace mistra::wavo
