#include "rtc/audio/dsp_processing/audio_3a_processor_manager.h"

namespace mistra::audio {
namespace {

class AudioCustom3aProcessorImpl : public Audio3aBaseProcessor {
 public:
  AudioCustom3aProcessorImpl(Audio3aProcessorManager::ProcessorFactory create,
                             Audio3aProcessorManager::ProcessorDestroyer destroy)
      : processor_(create(), destroy) {}

  void SetConfig(const Audio3aConfig& config) override {
    if (processor_) processor_->SetConfig(config);
  }
  void ProcessRecordedData(AudioFrame* frame) override {
    if (!processor_) return;
    processor_->ProcessRecordedData(frame->MutableSamples().data(), static_cast<int32_t>(frame->data.size()),
                                    frame->sample_rate, frame->channels);
  }
  void ProcessPlayoutData(const AudioFrame& frame) override {
    if (!processor_) return;
    processor_->ProcessPlayoutData(frame.samples().data(), static_cast<int32_t>(frame.data.size()), frame.sample_rate,
                                   frame.channels);
  }
  void Reset() override {
    if (processor_) processor_->Reset();
  }

 private:
  const std::unique_ptr<Audio3aProcessorInterface, Audio3aProcessorManager::ProcessorDestroyer> processor_;
};

}  // namespace

void Audio3aProcessorManager::SetCustom3aImplement(ProcessorFactory create, ProcessorDestroyer destroy) {
  std::lock_guard lock(mutex_);
  create_ = create;
  destroy_ = destroy;
}

void Audio3aProcessorManager::Start() {
  std::lock_guard lock(mutex_);
  processor_ = create_ && destroy_ ? std::make_unique<AudioCustom3aProcessorImpl>(create_, destroy_)
                                   : Audio3aBaseProcessor::Create(config_manager_);
}

void Audio3aProcessorManager::Stop() {
  std::lock_guard lock(mutex_);
  processor_.reset();
}

Audio3aBaseProcessor* Audio3aProcessorManager::GetProcessor() {
  std::lock_guard lock(mutex_);
  return processor_.get();
}

void Audio3aProcessorManager::ProcessRecordedData(AudioFrame* frame) {
  std::lock_guard lock(mutex_);
  if (!processor_) return;
  processor_->SetConfig(config_manager_->GetConfig());
  processor_->ProcessRecordedData(frame);
}

void Audio3aProcessorManager::ProcessPlayoutData(const AudioFrame& frame) {
  std::lock_guard lock(mutex_);
  if (processor_) processor_->ProcessPlayoutData(frame);
}

}  // namespace mistra::audio
