/*
 * Joins the capture path and the playout path in one object, which also takes the application's
 * effect settings and data callbacks. The device side calls the two frame methods on its own
 * threads; settings arrive from elsewhere and are passed on to the part that applies them. The
 * capture format alone is ranked here, because both the engine and the application set it.
 */
#pragma once

#include <mutex>
#include <vector>

#include "rtc/audio/audio_preprocessor.h"
#include "rtc/audio/data_callback/audio_data_callbacks_holder.h"
#include "rtc/audio/data_callback/audio_mixed_all_data_callbacks_holder.h"
#include "rtc/audio/dsp_processing/audio_3a_processor_manager.h"
#include "rtc/audio/effects_processing/audio_effects_manager.h"
#include "rtc/audio/mixer/audio_mixer.h"
#include "rtc/audio/statistics/audio_abnormal_stats_collector.h"
#include "rtc/audio/volume/volume_controller.h"

namespace mistra::audio {

// One thread captures and one plays; any may change the settings. It owns none of the parts that it is given.
class AudioPreprocessorImpl : public AudioPreprocessor, public AudioEffectsInterface, public AudioCallbackInterface {
 public:
  // The five parts are kept as plain pointers and used without a null test, so each must exist and
  // outlive this object.
  AudioPreprocessorImpl(Audio3aProcessorManager* processor, AudioEffectsManager* effects, AudioMixer* mixer,
                        StatsCollector* stats, AudioAbnormalStatsCollector* abnormal_stats);

  void Reset() override;
  // The frame is changed in place: on return it holds the sound after voice processing,
  // application callbacks and effects.
  void RecordedFrameIsAvailable(AudioFrame* frame) override;
  // Fills the whole destination whatever the mixer delivers, so the result equals the
  // destination's size.
  size_t NeedMoreDataToPlay(int channels, int sample_rate, std::span<uint8_t> destination) override;

  // Both wait for a delivery in progress.
  void AddObserver(const std::shared_ptr<Observer>& observer);
  // Once this returns, the observer gets no further frame. Calling it from within
  // OnPreprocessedFrame would block forever on the list's own lock.
  void RemoveObserver(const std::shared_ptr<Observer>& observer);
  void SetPlayoutVolume(unsigned percent) { playout_volume_.SetVolume(static_cast<int>(percent)); }
  unsigned GetPlayoutVolume() const { return playout_volume_.GetVolume(); }

  void SetReverbType(AudioReverbType type) override { effects_->SetReverbType(type); }
  void SetReverbParam(AudioReverbParamType type, float value) override { effects_->SetReverbParam(type, value); }
  void SetPitch(float pitch) override { effects_->SetPitch(pitch); }
  void SetChangerType(AudioChangerType type) override { effects_->SetChangerType(type); }

  void AddCapture3AProcessedDataCallback(AudioCaptureProcessedDataCallback* callback) override {
    capture_callbacks_.AddCallback(callback);
  }
  void RemoveCapture3AProcessedDataCallback(AudioCaptureProcessedDataCallback* callback) override {
    capture_callbacks_.RemoveCallback(callback);
  }
  // Holds against later defaults until Reset; a further call from the application replaces it.
  void SetCapture3AProcessedDataCallbackFormat(const DataCallbackFormat& format) override {
    SetCaptureFormat(format, FormatRank::kApplication);
  }
  void SetCapture3AProcessedDataCallbackDefaultFormat(const DataCallbackFormat& format) override {
    SetCaptureFormat(format, FormatRank::kDefault);
  }
  void AddPlayoutDataCallback(AudioPlayoutDataCallback* callback) override { playout_callbacks_.AddCallback(callback); }
  void RemovePlayoutDataCallback(AudioPlayoutDataCallback* callback) override {
    playout_callbacks_.RemoveCallback(callback);
  }
  // Has no rank, unlike the capture format: the latest call counts until Reset restores the
  // default.
  void SetPlayoutDataCallbackFormat(const DataCallbackFormat& format) override {
    playout_callbacks_.SetDataCallbackFormat(format);
  }
  // These callbacks are fed from both paths, with captured frames after the effects and with
  // played frames after the playout callbacks.
  void AddMixAllDataCallback(AudioMixedAllDataCallback* callback) override { mixed_callbacks_.AddCallback(callback); }
  void RemoveMixAllDataCallback(AudioMixedAllDataCallback* callback) override {
    mixed_callbacks_.RemoveCallback(callback);
  }
  void SetMixAllDataCallbackFormat(const DataCallbackFormat& format) override {
    mixed_callbacks_.SetCallbackFormat(format);
  }

 private:
  // In ascending order, as the ranks are compared with each other. If the application asks for
  // 16000 and a new stream then brings a default of 48000, the default is dropped.
  enum class FormatRank { kDefault, kApplication };

  // Ignores a request below the present rank; an equal rank replaces the format.
  void SetCaptureFormat(const DataCallbackFormat& format, FormatRank rank);
  // Stores the peak in the frame as well as reporting it, so it runs once before and once after
  // voice processing.
  void MeasureEnergy(AudioFrame* frame, StatsCollector::DataType type);

  Audio3aProcessorManager* const processor_;
  AudioEffectsManager* const effects_;
  AudioMixer* const mixer_;
  StatsCollector* const stats_;
  AudioAbnormalStatsCollector* const abnormal_stats_;

  AudioDataCallbacksHolder<AudioCaptureProcessedDataCallback> capture_callbacks_;
  AudioDataCallbacksHolder<AudioPlayoutDataCallback> playout_callbacks_;
  AudioMixedAllDataCallbacksHolder mixed_callbacks_;
  VolumeController playout_volume_;

  // Held while the format is passed to the callbacks, so that two callers cannot leave them with a
  // different format from the one recorded here.
  std::mutex format_mutex_;
  DataCallbackFormat capture_format_;
  FormatRank capture_format_rank_ = FormatRank::kDefault;

  // Held for a whole delivery to all observers, so a slow observer delays both the capture thread
  // and anyone changing the list.
  std::mutex observer_mutex_;
  std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace mistra::audio
