/*
 * Turns a requested quality level and frame rate into encoder settings. A table row supplies the
 * resolution code, picture size and bitrate, and then the content, the role and the scale change
 * the same parameters in turn. The order counts: the fixed bitrate of a screen replaces the
 * table's, while the role's offset and the scale work on top of it. Quantiser limits and key frame
 * distance come last, since they depend on the final frame rate.
 */
#include "lite/application/WavoWarper/share/encoder_plan.h"

#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/check.h"

using mistra::WavoVideoEncParam;

namespace {

constexpr int k540p = 110;
constexpr int k720p = 112;
constexpr int k1080p = 114;
constexpr int kResolutionStep = k720p - k540p;
constexpr int kSlideShowFps = 5;

struct Level {
  int resolution;
  QSize size;
  uint32_t kbps;
  uint32_t slideShowKbps;
};

// Level n is row n - 1, so level 6 is 1280x720 at 1300. The last two rows share a resolution code
// and differ in size and bitrate.
constexpr Level kLevels[] = {
    {52, {240, 180}, 150, 100},         {56, {320, 240}, 250, 250},         {62, {640, 480}, 600, 200},
    {64, {960, 720}, 900, 900},         {k540p, {960, 540}, 900, 900},      {k720p, {1280, 720}, 1300, 1300},
    {k1080p, {1920, 1080}, 1400, 1400}, {k1080p, {2560, 1440}, 1600, 1600},
};

void AdjustToContent(IZuzVideoRoom::VideoBizType content, WavoVideoEncParam& param) {
  if (content == IZuzVideoRoom::VideoBiz_MediaFile && param.videoBitrate > 500) param.videoBitrate -= 200;
  if (content == IZuzVideoRoom::VideoBiz_Screen) {
    // Replaces the table's value, the one for slide shows included.
    param.videoBitrate = param.videoFps > 28 || BaseLib::Base::IsCurPlatformType_Mac() ? 1500 : 1200;
  }
}

// The words are: standard definition, high definition, "Blu-ray" and high frame rate.
void AdjustToRole(const QString& role, WavoVideoEncParam& param) {
  int32_t& resolution = param.videoResolution;
  if (role.contains("标清")) {
    if (param.videoBitrate > 600) param.videoBitrate -= 200;
    if (resolution == k1080p || resolution == k720p) resolution -= kResolutionStep;
  }
  if (role.contains("高清")) {
    param.videoBitrate += 200;
  } else if (role.contains("蓝光")) {
    param.videoBitrate += 300;
    // 1080p is left out, so the code never climbs past 114.
    if (resolution == k720p || resolution == k540p) resolution += kResolutionStep;
  } else if (role.contains("高帧率") && param.videoFps <= 24) {
    param.videoFps += 5;
  }
}

void AdjustToScale(const EncoderConditions& conditions, WavoVideoEncParam& param) {
  const float scale = conditions.bitrateScale;
  if (scale >= 0.4 && scale < 2.0) {
    param.videoBitrate = param.videoBitrate * scale;
    // The frame rate moves half as far as the bitrate: at scale 0.5, 15 frames become 11 while the
    // bitrate halves.
    param.videoFps = std::max(2, int((scale + 1) * param.videoFps * 0.5f));
  } else {
    ZUZ_FAULT();
  }
  // Leaves room for the sound.
  if (conditions.highQualityAudio && scale > 0.8) param.videoBitrate = param.videoBitrate * 0.9;
}

void ChooseQpAndGop(IZuzVideoRoom::VideoBizType content, float scale, EncoderPlan& plan) {
  const bool starved = scale <= 0.7;
  // Looks at the scaled rate: a screen asked for at 24 with scale 0.8 has come down to 21 and
  // counts as crisp text.
  const bool crispText = content == IZuzVideoRoom::VideoBiz_Screen && plan.param.videoFps <= 22 && !starved;
  plan.minQp = crispText ? 26 : 10;
  plan.maxQp = crispText ? 36 : 50;
  if (content == IZuzVideoRoom::VideoBiz_Screen) {
    plan.gop = 8;
  } else if (content == IZuzVideoRoom::VideoBiz_MediaFile) {
    plan.gop = starved ? 8 : 5;
  } else {
    plan.gop = starved ? 5 : 3;
  }
}

}  // namespace

std::optional<EncoderPlan> PlanEncoder(const IZuzVideoRoom::ZuzEncodeVideoParam& request,
                                       const EncoderConditions& conditions) {
  // Both ends are checked here because the level indexes the table on the next line.
  if (request.level < 1 || request.level > std::ssize(kLevels)) return std::nullopt;
  const Level& level = kLevels[request.level - 1];
  EncoderPlan plan{.param = {.videoResolution = level.resolution,
                             .videoFps = uint32_t(std::max(request.fps, 0)),
                             .videoBitrate = request.fps <= kSlideShowFps ? level.slideShowKbps : level.kbps,
                             .minVideoBitrate = 100,
                             .enableAdjustRes = true},
                   .size = level.size};
  AdjustToContent(request.biz, plan.param);
  AdjustToRole(conditions.roleName, plan.param);
  AdjustToScale(conditions, plan.param);
  ChooseQpAndGop(request.biz, conditions.bitrateScale, plan);
  return plan;
}
