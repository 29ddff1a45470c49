#pragma once

#include <memory>
#include <string>

#include "rtc/video/types/enums.h"
#include "rtc/video/types/handles.h"

namespace mistra::manager {
class BeautyManagerProxy;
}

// The object API's front of the beauty filter. Give it the proxy first; then any thread may call it.
class VykBeautyManager {
 public:
  void setInternelBeautyManager(std::weak_ptr<mistra::manager::BeautyManagerProxy> proxy) { proxy_ = std::move(proxy); }

  static mistra::video::BeautyStyle convertStyle(int64_t style);
  void setBeautyStyle(int64_t style);
  // The levels run from 0 to 10.
  void setBeautyLevel(float level);
  void setWhitenessLevel(float level);
  void setRuddyLevel(float level);
  void enableSharpnessEnhancement(bool enable);
  void setFilter(mistra::video::ImageRef image);
  void setFilterStrength(float strength);

  // Accepted, and without effect.
  int setGreenScreenFile(const std::string&) { return 0; }
  void setBeautyLowComplexity(bool) {}

 private:
  std::weak_ptr<mistra::manager::BeautyManagerProxy> proxy_;
};
