#pragma once

#include <array>
#include <string>

#include "rtc/video/frame/formats.h"
#include "rtc/video/types/geometry.h"

namespace mistra::video {

enum VykCVideoFlip { VykCVideoFlipNone, VykCVideoFlipHorizontal, VykCVideoFlipVertical };

enum VykCTextureTransform {
  VykCTextureTransformNone,
  VykCTextureTransformRotateRight,
  VykCTextureTransformRotateLeft,
  VykCTextureTransformRotate180,
  VykCTextureTransformHorizontalFlip,
  VykCTextureTransformVerticalFlip,
  VykCTextureTransformRotateRightHorizontalFlip,
  VykCTextureTransformRotateRightVerticalFlip
};

// The geometry of one draw. Set the fields; everything else follows from them.
struct VykCVideoFrameCoords {
  // Four points in triangle-strip order: bottom left, bottom right, top left, top right.
  using Quad = std::array<float, 8>;

  static VykCTextureTransform transformOfRotation(VykCVideoRotation rotation);
  static VykCTextureTransform rotate180OfTransform(VykCTextureTransform transform);
  static VykCTextureTransform verticalFlipOfTransform(VykCTextureTransform transform);
  static VykCTextureTransform horizontalFlipOfTransform(VykCTextureTransform transform);
  static VykCTextureTransform mirrorOfTransform(VykCTextureTransform transform, uint32_t origin_orientation,
                                                VykCVideoRotation output_rotation);

  VykCVideoRotation outputRotation() const;
  bool outputMirror() const;
  VykCTextureTransform outputTransform() const;

  // All zero without an input size.
  Quad vertices() const;
  Quad textureCoords() const;
  // Without the crop.
  Quad rawTextureCoords() const;

  // The draw would copy the picture one to one.
  bool isIdentical() const;
  // The draw would only scale the picture and cut its overflow.
  bool isTrimScaling() const;
  std::string debugDescription() const;

  uint32_t orientation = 1;  // As in EXIF.
  MirrorMode mirrorMode = MirrorMode::kDisable;
  VykCVideoRotation rotation = VykCVideoRotation0;
  FillMode fillMode = FillMode::kFill;
  VykCVideoFlip flip = VykCVideoFlipNone;
  bool viewInLandscape = false;
  Size inputSize{};
  Size outputSize{};
  Rect cropRect{};  // In input pixels; empty for the whole picture.
};

}  // namespace mistra::video
