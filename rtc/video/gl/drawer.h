#pragma once

#include <vector>

#include "rtc/video/frame/frame.h"
#include "rtc/video/gl/program.h"

namespace mistra::video {

enum VykCGLDrawerType { VykCGLDrawerTypeNone, VykCGLDrawerTypeBGRA, VykCGLDrawerTypeNV12, VykCGLDrawerTypeI420 };

// Draws pictures of any format, opaque, into the bound framebuffer. Its context must be current for every call.
class VykCFramebufferDrawer {
 public:
  static VykCGLDrawerType getDrawerTypeWithFormat(VykCVideoFormat format);

  // The coordinates must outlive the drawer, which sets their input size.
  VykCFramebufferDrawer(GlContextRef context, VykCVideoFrameCoords& coords)
      : context_(std::move(context)), coords_(coords) {}

  bool drawPixelBuffer(const PixelBuffer& buffer);
  bool drawTexture(uint32_t texture, Size size);
  // False for data and encoded frames.
  bool drawFrame(const VykCVideoFrame& frame);

  // Of the picture drawn last.
  Size imageSize() const { return coords_.inputSize; }

 private:
  bool updateDrawerWithFormatIfNeed(VykCVideoFormat format);
  void uploadColorConversionToGPU(const PixelBuffer& buffer);
  void setupCoordsAndDraw(Size size);

  const GlContextRef context_;
  VykCVideoFrameCoords& coords_;
  VykCGLDrawerType type_ = VykCGLDrawerTypeNone;
  std::unique_ptr<VykCGlProgram> program_;
  std::vector<GlObject> planes_;
};

}  // namespace mistra::video
