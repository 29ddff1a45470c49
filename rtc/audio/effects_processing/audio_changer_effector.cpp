/*
 * Runs mono frames through a voice changer whose instance is built from a preset at the first
 * frame after a change of type or a Restart. The sample rate is read at that moment alone, so the
 * owner must call Restart when the rate changes.
 */
#include "rtc/audio/effects_processing/audio_changer_effector.h"

#include <algorithm>

namespace mistra::audio {
namespace {

constexpr int kNone = -1;

struct Preset {
  int voice = kNone;
  int environment = kNone;
};

// Indexed by the numeric value of AudioChangerType, so the rows must keep the order of that enum.
constexpr Preset kPresets[] = {
    {},                // Off
    {6, kNone},        // Child
    {4, kNone},        // Girl
    {5, kNone},        // Uncle
    {kNone, 9},        // Heavy metal
    {0x2000FFF1, 50},  // With a cold; the voice is an encoded pitch.
    {kNone, 5},        // Foreigner
    {13, 1},           // Beast
    {13, kNone},       // Fat
    {10, 4},           // Strong current
    {10, 20},          // Heavy machinery
    {kNone, 2},        // Ethereal
};

}  // namespace

void AudioChangerEffector::SetChangerType(AudioChangerType type) {
  // Setting the same type again keeps the running instance and what it holds.
  if (type != type_) Restart();
  type_ = type;
}

void AudioChangerEffector::Process(AudioFrame* mono) {
  if (!IsEnabled()) return;
  if (!changer_) SetUp(mono->sample_rate);
  const std::span<int16_t> samples = mono->MutableSamples();
  const int count = mono->SamplesPerChannel();
  output_.resize(samples.size() * kVoiceChangerMaxBlocks);
  int written = 0;
  MISTRA_libVoiceChangerRun_API(changer_.get(), samples.data(), count, output_.data(), &written);
  // The changer may write more than one block; the surplus is dropped to stay inside the frame.
  std::copy_n(output_.begin(), std::min(written, count), samples.begin());
}

void AudioChangerEffector::SetUp(int sample_rate) {
  adsp::vc_channel_memory* changer = nullptr;
  MISTRA_libVoiceChangerCreate_API(&changer);
  changer_.reset(changer);
  const auto index = static_cast<size_t>(type_);
  // A type beyond the table gets kNone for both, like the first row.
  const Preset preset = index < std::size(kPresets) ? kPresets[index] : Preset();
  MISTRA_libVoiceChangerReset_API(changer);
  MISTRA_libVoiceChangerCalcu_API(changer, sample_rate, 1, preset.voice, preset.environment);
}

}  // namespace mistra::audio
