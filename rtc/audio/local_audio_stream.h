/*
 * Declares the stream that turns one publisher's inputs into outgoing frames. Control calls set
 * atomics or change inputs under a lock, and the audio threads pick up the result as they process
 * frames. Three mutexes split the state: one for the inputs and their format, one for the send
 * path and its working data, one for the observer list. A frame holds the send lock throughout and
 * takes the other two inside it, one after the other, so code that holds either of them must not
 * go on to wait for the send lock.
 */
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "rtc/audio/audio_preprocessor.h"
#include "rtc/audio/bgm/audio_bgm_cache_track.h"
#include "rtc/audio/bgm/audio_bgm_manager.h"
#include "rtc/audio/common_audio/energy_calculator.h"
#include "rtc/audio/common_audio/resampler/resampled_ring_buffer.h"
#include "rtc/audio/data_callback/audio_data_callbacks_holder.h"
#include "rtc/audio/local_audio_stream_interface.h"
#include "rtc/audio/volume/volume_controller.h"

namespace mistra::audio {

class AudioEngineImpl;

// Frames come from the capture thread, from the application's, and for music alone from the playout thread. They take
// the send lock in turn.
class LocalAudioStream : public LocalAudioStreamInterface, private AudioBgmManagerInterface::PublishObserver {
 public:
  // The engine is not owned and must outlive the stream, as the destructor still calls it. The
  // music manager may be null, and then no music is published through this stream.
  LocalAudioStream(AudioEngineImpl* engine, AudioBgmManagerInterface* music_manager);
  ~LocalAudioStream() override;

  void OnLoopbackDataAvailable(const AudioFrame& frame) override;

  void PublishBgm(const AudioQualityParams& quality) override;
  void UnpublishBgm() override { music_published_ = false; }
  bool PublishVoice(AudioCaptureType type, const AudioQualityParams& quality) override { return Start(type, quality); }
  AudioCaptureType UnpublishVoice() override { return Stop(); }
  // Frames keep flowing while muted; they are silenced after mixing and the data callback, just
  // before delivery.
  void Mute(bool muted) override { muted_ = muted; }

  void AddExternalTrack(std::shared_ptr<AudioTrack> track) override;
  void RemoveExternalTrack(const std::shared_ptr<AudioTrack>& track) override;
  void AddObserver(Observer* observer) override;
  void RemoveObserver(Observer* observer) override;

  void SetCaptureVolume(unsigned percent) override { capture_volume_.SetVolume(static_cast<int>(percent)); }
  void SetSystemLoopbackVolume(unsigned percent) override { loopback_volume_.SetVolume(static_cast<int>(percent)); }
  int16_t GetVolumeLevel() const override { return EnergyToLevel(energy_.GetEnergy()); }
  int GetVadValue() const override { return vad_value_; }

  void SetLocalProcessedDataCallback(LocalAudioStreamDataCallback* callback) override {
    callback_.SetDataCallback(callback);
  }
  void SetLocalProcessedDataCallbackFormat(const DataCallbackFormat& format) override {
    callback_.SetDataCallbackFormat(format);
  }
  void SetAudioQualityParams(const AudioQualityParams& quality) override;
  void SendCustomAudioData(std::unique_ptr<AudioFrame> frame) override;
  void DisableCustomDataPreprocessing(bool disabled) override { preprocessing_disabled_ = disabled; }

 private:
  class CaptureSource;
  using LocalAudioStreamCallbackHolder = AudioDataCallbacksHolder<LocalAudioStreamDataCallback>;

  // Queues the music for the next voice frame, or sends it on a silent one when no voice flows.
  void OnBgmPublishFrame(const AudioFrame* frame) override;

  bool Start(AudioCaptureType type, const AudioQualityParams& quality);
  AudioCaptureType Stop();
  AudioQualityParams GetAudioQualityParamsInternal();
  void SetAudioQualityParamsInternal(const AudioQualityParams& quality);
  void SendFrame(std::unique_ptr<AudioFrame> frame);

  // These with the send lock held. The mixers return whether they added anything.
  void ProcessSendFrame(std::unique_ptr<AudioFrame> frame);
  void ResampleIfNeeded(AudioFrame* frame);
  bool MixTrack(AudioTrack& track, AudioFrame* frame);
  bool MixExternalTracks(AudioFrame* frame);
  bool MixLoopback(AudioFrame* frame);
  void Deliver(std::unique_ptr<AudioFrame> frame);

  AudioEngineImpl* const engine_;
  AudioBgmManagerInterface* const music_manager_;
  // One object for the stream's whole life, so that the engine is asked to remove the same
  // observer that it was given.
  const std::shared_ptr<AudioPreprocessor::Observer> capture_source_;
  const std::shared_ptr<AudioBgmCacheTrack> music_track_;
  LocalAudioStreamCallbackHolder callback_;
  VolumeController capture_volume_;
  VolumeController loopback_volume_;
  EnergyCalculator energy_;

  std::atomic<bool> muted_ = false;
  std::atomic<bool> started_ = false;  // Captured frames are flowing.
  std::atomic<bool> music_published_ = false;
  // Picks the path in SendCustomAudioData and lets Start succeed without an engine observer.
  std::atomic<bool> preprocessing_disabled_ = false;
  std::atomic<int> vad_value_ = 0;

  // Guards quality_, loopback_ring_ and external_tracks_. It is held briefly and released before
  // an external track is asked for sound.
  std::mutex input_mutex_;
  AudioQualityParams quality_ = kDefaultAudioQualityParams;
  ResampledRingBuffer loopback_ring_;
  std::vector<std::shared_ptr<AudioTrack>> external_tracks_;

  // Guards the members from custom_ring_ to nonzero_seen_, and keeps frames from different threads
  // from interleaving.
  std::mutex send_mutex_;
  AudioFrameRingBuffer custom_ring_;
  PushResamplerWrapper resampler_;
  // Working space for one source at a time: each mixing step overwrites what the last one left.
  AudioFrame mix_frame_;
  // Lets the callback's buffers be zeroed once when silence begins, not again for each silent
  // frame.
  bool was_silent_ = false;
  bool nonzero_seen_ = false;  // The data callback has put sound into a silent frame.

  // Held while observers run, so an observer gets no more frames once RemoveObserver has returned.
  // For the same reason it must not add or remove observers from inside its callback: the mutex is
  // not recursive.
  std::mutex observer_mutex_;
  std::vector<Observer*> observers_;
};

}  // namespace mistra::audio
