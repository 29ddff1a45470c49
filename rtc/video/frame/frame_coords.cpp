/*
 * Works out where a draw puts its quad and which part of the texture each corner samples.
 * Orientation, rotation, mirroring and flip are reduced to one of eight transforms, which picks a
 * row of texture coordinates; the crop then narrows these. The vertices depend on the sizes, the
 * fill mode and whether the output rotation is a quarter turn. Nothing is cached, so a changed
 * field takes effect at the next call.
 */
#include "rtc/video/frame/frame_coords.h"

#include "rtc/mistra_base/log/log.h"
#include "rtc/video/frame/image_utils.h"

namespace mistra::video {
namespace {

using Quad = VykCVideoFrameCoords::Quad;

// By VykCTextureTransform.
constexpr Quad kTextureCoordinates[] = {
    {0, 0, 1, 0, 0, 1, 1, 1}, {0, 1, 0, 0, 1, 1, 1, 0}, {1, 0, 1, 1, 0, 0, 0, 1}, {1, 1, 0, 1, 1, 0, 0, 0},
    {1, 0, 0, 0, 1, 1, 0, 1}, {0, 1, 1, 1, 0, 0, 1, 0}, {0, 0, 0, 1, 1, 0, 1, 1}, {1, 1, 1, 0, 0, 1, 0, 0},
};
// Both tables are indexed by VykCTextureTransform and hold its values, so they must change
// together with the enum and the coordinates above. A flip acts on the output: RotateRight (1)
// flipped vertically is 7, whose row is row 1 with its bottom and top corner pairs swapped.
// Flipping twice gives the start again.
constexpr int kFlippedVertically[] = {5, 7, 6, 4, 3, 0, 2, 1};
constexpr int kFlippedHorizontally[] = {4, 6, 7, 5, 0, 3, 1, 2};

// By EXIF orientation: the quarter turns that set the picture upright.
constexpr int kOrientationTurns[] = {0, 0, 0, 2, 2, 1, 3, 3, 1};

// A picture that would leave bars no wider than this, in its own pixels, is stretched over them.
constexpr double kNearFitMargin = 8;

// Gives the quad's half extents, where 1 reaches the edge of the output. A 640 x 480 picture in
// 1280 x 720 fits as 960 x 720, so kFit gives 0.75 x 1. Filling gives 1 x 1.33, whose overflow
// falls outside the output. A 1920 x 1088 picture in 1920 x 1080 would leave bars of about 7
// pixels, so it gets 1 x 1 in each mode.
Size QuadScale(Size content, Size bounds, FillMode mode) {
  const Rect fitted = AspectFit(content, bounds);
  const bool near_fit = content.width * fitted.x / bounds.width <= kNearFitMargin &&
                        content.height * fitted.y / bounds.height <= kNearFitMargin;
  if (near_fit || mode == FillMode::kScaleFill) return {1, 1};
  if (mode == FillMode::kFit) return {fitted.width / bounds.width, fitted.height / bounds.height};
  return {bounds.height / fitted.height, bounds.width / fitted.width};
}

}  // namespace

VykCTextureTransform VykCVideoFrameCoords::transformOfRotation(VykCVideoRotation rotation) {
  // In the order of VykCVideoRotation, which differs from that of the transforms: Rotate180 comes
  // before RotateLeft here.
  constexpr VykCTextureTransform kTransforms[] = {VykCTextureTransformNone, VykCTextureTransformRotateRight,
                                                  VykCTextureTransformRotate180, VykCTextureTransformRotateLeft};
  return kTransforms[rotation];
}

VykCTextureTransform VykCVideoFrameCoords::rotate180OfTransform(VykCTextureTransform transform) {
  return verticalFlipOfTransform(horizontalFlipOfTransform(transform));
}

VykCTextureTransform VykCVideoFrameCoords::verticalFlipOfTransform(VykCTextureTransform transform) {
  return static_cast<VykCTextureTransform>(kFlippedVertically[transform]);
}

VykCTextureTransform VykCVideoFrameCoords::horizontalFlipOfTransform(VykCTextureTransform transform) {
  return static_cast<VykCTextureTransform>(kFlippedHorizontally[transform]);
}

VykCTextureTransform VykCVideoFrameCoords::mirrorOfTransform(VykCTextureTransform transform,
                                                             uint32_t origin_orientation,
                                                             VykCVideoRotation output_rotation) {
  // Mirroring must swap the left and right of the upright picture. If the rotation leaves the
  // picture lying on its side, that axis runs vertically in the output, so the vertical flip does
  // it.
  const bool upright = VykCImageUtils::isLandscape(origin_orientation) == IsQuarterTurn(output_rotation);
  return upright ? horizontalFlipOfTransform(transform) : verticalFlipOfTransform(transform);
}

VykCVideoRotation VykCVideoFrameCoords::outputRotation() const {
  // Orientations above 8 add no turns. Orientation 3 with a rotation of 270 gives (3 + 2) % 4 = 1,
  // a turn of 90.
  const int turns = orientation < std::size(kOrientationTurns) ? kOrientationTurns[orientation] : 0;
  return static_cast<VykCVideoRotation>((rotation + turns) % 4);
}

bool VykCVideoFrameCoords::outputMirror() const {
  const bool unmirrored = orientation == 1 || orientation == 3 || orientation == 6 || orientation == 8;
  return unmirrored ? mirrorMode == MirrorMode::kEnable : mirrorMode != MirrorMode::kDisable;
}

// The order matters, since each step acts on the result of the one before: rotation, mirror, half
// turn for a landscape view, and last the flip, which therefore applies to the picture as it is
// shown.
VykCTextureTransform VykCVideoFrameCoords::outputTransform() const {
  VykCTextureTransform transform = transformOfRotation(outputRotation());
  if (outputMirror()) transform = mirrorOfTransform(transform, orientation, outputRotation());
  if (viewInLandscape && VykCImageUtils::isMirrored(orientation) != outputMirror())
    transform = rotate180OfTransform(transform);
  if (flip == VykCVideoFlipVertical) return verticalFlipOfTransform(transform);
  return flip == VykCVideoFlipHorizontal ? horizontalFlipOfTransform(transform) : transform;
}

Quad VykCVideoFrameCoords::vertices() const {
  if (inputSize.empty()) return {};
  Size content = cropRect.empty() ? inputSize : cropRect.size();
  // The output is measured after the rotation, so a 640 x 480 picture turned by 90 must be fitted
  // as 480 x 640.
  if (IsQuarterTurn(outputRotation())) content = content.Transposed();
  // Without an output size the picture is fitted into itself, which gives a full quad.
  const Size scale = QuadScale(content, outputSize.empty() ? content : outputSize, fillMode);
  const float x = scale.width;
  const float y = scale.height;
  return {-x, -y, x, -y, -x, y, x, y};
}

Quad VykCVideoFrameCoords::rawTextureCoords() const { return kTextureCoordinates[outputTransform()]; }

Quad VykCVideoFrameCoords::textureCoords() const {
  Quad coords = rawTextureCoords();
  if (cropRect.empty() || inputSize.empty()) return coords;
  // The transform has already chosen the corners in the picture's own axes, so the crop needs no
  // rotating. A crop with x 160 and width 320 of a 640 wide input turns 0 into 0.25 and 1 into
  // 0.75.
  for (size_t i = 0; i < coords.size(); i += 2) {
    coords[i] = (cropRect.x + coords[i] * cropRect.width) / inputSize.width;
    coords[i + 1] = (cropRect.y + coords[i + 1] * cropRect.height) / inputSize.height;
  }
  return coords;
}

bool VykCVideoFrameCoords::isIdentical() const {
  Quad covered = textureCoords();
  // Moves texture coordinates from 0..1 to the -1..1 of the vertices. The two agree only if each
  // corner samples its own place, which rules out a turn, a flip, a partial crop or a scaled quad.
  for (float& value : covered) value = 2 * value - 1;
  return inputSize == outputSize && vertices() == covered;
}

bool VykCVideoFrameCoords::isTrimScaling() const {
  return isIdentical() ||
         (outputTransform() == VykCTextureTransformNone && cropRect.empty() && fillMode == FillMode::kFill);
}

std::string VykCVideoFrameCoords::debugDescription() const {
  std::string text = "Vertices: ";
  for (float value : vertices()) text += Format("{:.2f}, ", value);
  text += "\nCoords: ";
  for (float value : textureCoords()) text += Format("{:.2f}, ", value);
  return text;
}

}  // namespace mistra::video
