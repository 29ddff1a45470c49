/*
 * Works out how large a filter's output is.
 */
#include "rtc/video/gl/base_filter.h"

namespace mistra::video {

Size VykCBaseFilter::alignSizeToEvenValue(Size size) {
  // Clearing the lowest bit rounds down: 1279 x 721 becomes 1278 x 720.
  return MakeSize(static_cast<int64_t>(size.width) & ~1, static_cast<int64_t>(size.height) & ~1);
}

Size VykCBaseFilter::outputSizeFromInputSize(Size input) const {
  // An empty ratio compares as not above zero, so the input size stands.
  if (outputSize) return alignSizeToEvenValue(*outputSize);
  if (IsQuarterTurn(frameCoords.outputRotation())) input = input.Transposed();
  return alignSizeToEvenValue(outputRatio > 0 ? AspectFit({*outputRatio, 1}, input).size() : input);
}

}  // namespace mistra::video
