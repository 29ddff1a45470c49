/*
 * Passes beauty settings on to the proxy, locking the weak pointer for each call; once the proxy
 * is gone, a setting is silently dropped. Style numbers and the filter image are converted on the
 * way, while levels go through unchanged and any scaling is left to the proxy.
 */
#include "rtc/sdk/common/manager/public/vyk_beauty_manager.h"

#include "rtc/sdk/common/manager/beauty_manager_proxy.h"

using mistra::video::BeautyStyle;

// Any number other than 1 and 2, negative ones included, falls back to kSmooth.
BeautyStyle VykBeautyManager::convertStyle(int64_t style) {
  if (style == 1) return BeautyStyle::kNature;
  return style == 2 ? BeautyStyle::kZavel : BeautyStyle::kSmooth;
}

void VykBeautyManager::setBeautyStyle(int64_t style) {
  if (const auto manager = proxy_.lock()) manager->SetBeautyStyle(convertStyle(style));
}

void VykBeautyManager::setBeautyLevel(float level) {
  if (const auto manager = proxy_.lock()) manager->SetBeautyLevel(level);
}

void VykBeautyManager::setWhitenessLevel(float level) {
  if (const auto manager = proxy_.lock()) manager->SetWhitenessLevel(level);
}

void VykBeautyManager::setRuddyLevel(float level) {
  if (const auto manager = proxy_.lock()) manager->SetRuddyLevel(level);
}

void VykBeautyManager::enableSharpnessEnhancement(bool enable) {
  if (const auto manager = proxy_.lock()) manager->EnableSharpnessEnhancement(enable);
}

void VykBeautyManager::setFilter(mistra::video::ImageRef image) {
  // The image is wrapped only when there is a proxy to take it.
  if (const auto manager = proxy_.lock()) manager->SetFilter(mistra::video::WrapImage(std::move(image)));
}

void VykBeautyManager::setFilterStrength(float strength) {
  if (const auto manager = proxy_.lock()) manager->SetFilterStrength(strength);
}
