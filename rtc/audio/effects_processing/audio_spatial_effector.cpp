#include "rtc/audio/effects_processing/audio_spatial_effector.h"

namespace mistra::audio {
namespace {

// The desktop has no spatial audio.
class AudioSpatialEffectorDummy : public AudioSpatialEffectorInterface {
 public:
  // Stays false even after SetSpatializerEnabled(true).
  bool IsSpatializerEnabled() const override { return false; }
  void SetSpatializerEnabled(bool) override {}
  void UpdateAudioRecvRange(int32_t) override {}
  void UpdateSelfPosition(const int32_t*, const float*, const float*, const float*) override {}
  void ApplySelfPositionToFrame(AudioFrame*) override {}
  // Leaves the frame as it came, so the voice is heard unplaced.
  void Process(const std::string&, AudioFrame*, int32_t) override {}
  void RemoveUser(const std::string&) override {}
  void Clean() override {}
};

}  // namespace

std::unique_ptr<AudioSpatialEffectorInterface> AudioSpatialEffectorInterface::Create(AudioDevice*) {
  return std::make_unique<AudioSpatialEffectorDummy>();
}

}  // namespace mistra::audio
