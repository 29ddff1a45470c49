#pragma once

#include <string>

#include "rtc/video/types/enums.h"
#include "rtc/video/types/handles.h"

namespace mistra::video {

// The beauty and colour settings of one producer; without effect once that is gone. Any thread.
class BeautyManager {
 public:
  using BeautyStyle = video::BeautyStyle;

  virtual ~BeautyManager() = default;

  // Beauty needs both a style and a level. Levels and strengths run from 0 to 1.
  virtual void SetBeautyStyle(BeautyStyle style) = 0;
  virtual void SetBeautyLevel(float level) = 0;
  virtual void SetWhitenessLevel(float level) = 0;
  virtual void EnableSharpnessEnhancement(bool enable) = 0;
  virtual void SetRuddyLevel(float level) = 0;

  // A colour table of 512 x 512 pixels; null removes it.
  virtual void SetFilter(const ImageHandle& image) = 0;
  virtual void SetFilterStrength(float strength) = 0;
  // Two tables side by side; the left one covers `left_ratio` of the width.
  virtual void SetFilter(const ImageHandle& left, float left_strength, const ImageHandle& right, float right_strength,
                         float left_ratio) = 0;

  // The desktop has no green screen, face shaping or motion effects: these are accepted and change nothing.
  int SetGreenScreenFile(const std::string&) { return 0; }
  int StEyeScaleLevel(float) { return 0; }
  int SetFaceSlimLevel(float) { return 0; }
  int SetFaceVLevel(float) { return 0; }
  int SetChinLevel(float) { return 0; }
  int SetFaceShortLevel(float) { return 0; }
  int SetFaceNarrowLevel(float) { return 0; }
  int SetNoseSlimLevel(float) { return 0; }
  int SetEyeLightenLevel(float) { return 0; }
  int SetToothWhitenLevel(float) { return 0; }
  int SetWrinkleRemoveLevel(float) { return 0; }
  int SetPounchRemoveLevel(float) { return 0; }
  int SetSmileLinesRemoveLevel(float) { return 0; }
  int SetForeheadLevel(float) { return 0; }
  int SetEyeDistanceLevel(float) { return 0; }
  int SetEyeAngleLevel(float) { return 0; }
  int SetMouthShapeLevel(float) { return 0; }
  int SetNoseWingLevel(float) { return 0; }
  int SetNosePositionLevel(float) { return 0; }
  int SetLipsThicknessLevel(float) { return 0; }
  int SetFaceBeautyLevel(float) { return 0; }
  void SetMotionTmpl(const std::string&) {}
  void SetMotionMute(bool) {}
};

}  // namespace mistra::video
