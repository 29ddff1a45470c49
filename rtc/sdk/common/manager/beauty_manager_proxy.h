#pragma once

#include <memory>

#include "platform/task/runner.h"
#include "rtc/mistra_base/aliases.h"
#include "rtc/video/producer/beauty_manager.h"

namespace mistra::manager {

// Carries beauty settings from any thread to the runner on which it was made.
class BeautyManagerProxy {
 public:
  // Null makes every call do nothing.
  explicit BeautyManagerProxy(std::shared_ptr<video::BeautyManager> beauty_manager);

  void SetBeautyStyle(video::BeautyManager::BeautyStyle style);
  // The three levels run from 0 to 10, strengths from 0 to 1.
  void SetBeautyLevel(float level);
  void SetWhitenessLevel(float level);
  void SetRuddyLevel(float level);
  void EnableSharpnessEnhancement(bool enable);
  void SetFilter(const video::ImageHandle& image);
  void SetFilterStrength(float strength);
  void SetFilter(const video::ImageHandle& left, float left_strength, const video::ImageHandle& right,
                 float right_strength, float left_ratio);

 private:
  void Post(std::function<void(video::BeautyManager&)> call);

  const std::shared_ptr<video::BeautyManager> beauty_manager_;
  const task::RunnerPtr task_runner_;
};

}  // namespace mistra::manager
