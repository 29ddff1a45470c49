#pragma once

#include <optional>

#include "lite/application/WavoWarper/api/zuz_video_room.h"
#include "rtc/sdk/wavo/cpp/wavo_types.h"

// What bears on the encoder besides the client's request.
struct EncoderConditions {
  QString roleName;  // May name a picture quality.
  float bitrateScale = 1;
  bool highQualityAudio = false;
};

struct EncoderPlan {
  mistra::WavoVideoEncParam param;
  QSize size;
  int minQp = 0;
  int maxQp = 0;
  int gop = 0;  // Seconds.
};

// Nothing for an unknown level.
std::optional<EncoderPlan> PlanEncoder(const IZuzVideoRoom::ZuzEncodeVideoParam& request,
                                       const EncoderConditions& conditions);
