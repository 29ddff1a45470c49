/*
 * Merges a caller's partial parameters into a stream's settings and derives from those settings
 * the parameters that a coder is started with.
 */
#include "rtc/video/encode/encode_config.h"

#include <algorithm>
#include <utility>

namespace mistra::video {

bool VykCVideoEncodeConfig::updateRestartNeededParams(const EncodeParams& params) {
  bool changed = false;
  // A parameter that was not given leaves its field alone. Otherwise the new value is stored first
  // and then compared with the old one, so giving the same value twice asks for no restart.
  const auto take = [&changed](auto& field, const auto& given) {
    if (given && std::exchange(field, *given) != *given) changed = true;
  };
  if (params.width && params.height) take(resolution, std::optional(MakeSize(*params.width, *params.height)));
  take(rcMethod, params.rc_method);
  take(enablesBFrame, params.enables_b_frame);
  take(realtime, params.realtime);
  take(gop, params.gop);
  take(minQP, params.min_qp);
  take(maxQP, params.max_qp);
  take(referenceStrategy, params.reference_strategy);

  // Compares with the last given value, not with the field, which moves on with the stream. If 5
  // is given, the field advances to 40 and 5 is given again, 40 stays.
  const auto take_index = [&take](uint64_t& field, auto& last_given, const auto& given) {
    if (given && std::exchange(last_given, given) != given) take(field, given);
  };
  take_index(baseFrameIndex, givenFrameIndex, params.base_frame_index);
  take_index(baseGopIndex, givenGopIndex, params.base_gop_index);
  return changed;
}

VideoEncodeParams VykCVideoEncodeConfig::buildEncodeParams() const {
  VideoEncodeParams params;
  params.width = resolution.width;
  params.height = resolution.height;
  params.framerate = frameRate;
  params.bitrate = std::max(bitrate, 0);
  params.gop = unlimitedGop() ? INT32_MAX : gop;
  params.min_qp = minQP;
  params.max_qp = maxQP;
  params.enables_rps = enablesRps();
  params.enables_svc = enablesSvc();
  params.enables_roi = enablesRoi;
  params.enables_b_frame = enablesBFrame;
  params.annexb = isAnnexB;
  params.base_frame_index = baseFrameIndex;
  params.base_gop_index = baseGopIndex;
  params.encode_usage = encodeUsage;
  return params;
}

}  // namespace mistra::video
