/*
 * Forwards beauty settings to the shared beauty manager on the runner that was current at
 * construction. Each setter wraps its arguments in a closure and gives it to Post, so it returns
 * without waiting for the change.
 */
#include "rtc/sdk/common/manager/beauty_manager_proxy.h"

namespace mistra::manager {
namespace {

using video::BeautyManager;

// Callers give levels on a scale up to 10 and the beauty manager receives a fraction: 5 becomes
// 0.5.
constexpr float kMaxLevel = 10;

}  // namespace

BeautyManagerProxy::BeautyManagerProxy(std::shared_ptr<BeautyManager> beauty_manager)
    : beauty_manager_(std::move(beauty_manager)), task_runner_(task::CurrentRunner()) {}

void BeautyManagerProxy::SetBeautyStyle(BeautyManager::BeautyStyle style) {
  Post([=](BeautyManager& beauty) { beauty.SetBeautyStyle(style); });
}

void BeautyManagerProxy::SetBeautyLevel(float level) {
  Post([=](BeautyManager& beauty) { beauty.SetBeautyLevel(level / kMaxLevel); });
}

void BeautyManagerProxy::SetWhitenessLevel(float level) {
  Post([=](BeautyManager& beauty) { beauty.SetWhitenessLevel(level / kMaxLevel); });
}

void BeautyManagerProxy::SetRuddyLevel(float level) {
  Post([=](BeautyManager& beauty) { beauty.SetRuddyLevel(level / kMaxLevel); });
}

void BeautyManagerProxy::EnableSharpnessEnhancement(bool enable) {
  Post([=](BeautyManager& beauty) { beauty.EnableSharpnessEnhancement(enable); });
}

void BeautyManagerProxy::SetFilter(const video::ImageHandle& image) {
  Post([=](BeautyManager& beauty) { beauty.SetFilter(image); });
}

// Unlike the levels above, filter strengths and the ratio are passed on undivided.
void BeautyManagerProxy::SetFilterStrength(float strength) {
  Post([=](BeautyManager& beauty) { beauty.SetFilterStrength(strength); });
}

void BeautyManagerProxy::SetFilter(const video::ImageHandle& left, float left_strength, const video::ImageHandle& right,
                                   float right_strength, float left_ratio) {
  Post([=](BeautyManager& beauty) { beauty.SetFilter(left, left_strength, right, right_strength, left_ratio); });
}

// Without a beauty manager the call is silently dropped. Otherwise the task holds its own
// reference, so it can still run after this proxy is gone.
void BeautyManagerProxy::Post(std::function<void(BeautyManager&)> call) {
  if (beauty_manager_) task_runner_->Post([beauty = beauty_manager_, call = std::move(call)] { call(*beauty); });
}

}  // namespace mistra::manager
