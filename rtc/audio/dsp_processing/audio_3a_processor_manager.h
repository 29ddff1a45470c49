#pragma once

#include <mutex>

#include "rtc/audio/dsp_processing/audio_3a_processor.h"

namespace mistra::audio {

// Owns the processor, and lets the capture and the playout thread at it in turn. Without one, frames pass as they are.
class Audio3aProcessorManager {
 public:
  using ProcessorFactory = Audio3aProcessorInterface* (*)();
  using ProcessorDestroyer = void (*)(Audio3aProcessorInterface*);

  explicit Audio3aProcessorManager(AudioDspConfigManager* config_manager) : config_manager_(config_manager) {}

  // Takes the place of the built-in processor from the next Start on.
  void SetCustom3aImplement(ProcessorFactory create, ProcessorDestroyer destroy);
  void Start();
  void Stop();
  Audio3aBaseProcessor* GetProcessor();

  void ProcessRecordedData(AudioFrame* frame);
  void ProcessPlayoutData(const AudioFrame& frame);

 private:
  AudioDspConfigManager* const config_manager_;
  std::mutex mutex_;
  ProcessorFactory create_ = nullptr;
  ProcessorDestroyer destroy_ = nullptr;
  std::unique_ptr<Audio3aBaseProcessor> processor_;
};

}  // namespace mistra::audio
