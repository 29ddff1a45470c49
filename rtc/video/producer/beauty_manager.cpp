#include "rtc/video/producer/beauty_manager.h"

#include "rtc/video/producer/producer_pipeline.h"

namespace mistra::video {
namespace {

using Preprocessor = VykCVideoPreprocessController;

class BeautyManagerApple final : public BeautyManager {
 public:
  explicit BeautyManagerApple(std::weak_ptr<VykCVideoProducer> producer) : producer_(std::move(producer)) {}

  void SetBeautyStyle(BeautyStyle style) override { Send(&Preprocessor::setBeautifyStyle, style); }
  void SetBeautyLevel(float level) override { Send(&Preprocessor::setBeautyLevel, level); }
  void SetWhitenessLevel(float level) override { Send(&Preprocessor::setWhitenessLevel, level); }
  void EnableSharpnessEnhancement(bool enable) override { Send(&Preprocessor::setEnableSharpnessEnhancement, enable); }
  void SetRuddyLevel(float level) override { Send(&Preprocessor::setRuddinessLevel, level); }
  void SetFilter(const ImageHandle& image) override { Send(&Preprocessor::setImageFilterImage, ImageOf(image)); }
  void SetFilterStrength(float strength) override { Send(&Preprocessor::setImageFilterStrength, strength); }
  void SetFilter(const ImageHandle& left, float left_strength, const ImageHandle& right, float right_strength,
                 float left_ratio) override {
    Send(&Preprocessor::setImageFilterLeftImage, ImageOf(left), left_strength, ImageOf(right), right_strength,
         left_ratio);
  }

 private:
  void Send(auto setter, auto... values) {
    if (const auto producer = producer_.lock())
      producer->getPreprocessor([=](Preprocessor& preprocessor) { (preprocessor.*setter)(values...); });
  }

  const std::weak_ptr<VykCVideoProducer> producer_;
};

}  // namespace

std::shared_ptr<BeautyManager> CreateBeautyManager(std::weak_ptr<VykCVideoProducer> producer) {
  return std::make_shared<BeautyManagerApple>(std::move(producer));
}

}  // namespace mistra::video
