/*
 * Turns a frame, whether pixel buffer or texture, into one textured quad in whatever framebuffer
 * is bound. The format picks a fragment shader, pixel planes are uploaded to textures kept between
 * draws, and YUV pictures also get their colour conversion as uniforms. The program must be in use
 * before textures and uniforms are set, so both drawing paths begin with
 * updateDrawerWithFormatIfNeed.
 */
#include "rtc/video/gl/drawer.h"

#include "platform/gpu/gl.h"
#include "rtc/video/frame/video_utils.h"
#include "rtc/video/gl/frame_buffer.h"
#include "rtc/video/gl/shaders.h"

namespace mistra::video {
namespace {

// Column by column; rgb = matrix x (yuv + offset).
constexpr float kVykYUV2RGB601FullRangeMatrix[] = {1, 1, 1, 0, -0.3441363, 1.772, 1.402, -0.7141362, 0};
// Luma byte 235 shows the scale: the offset leaves 219/255, and 1.1643835 times that is 1.
constexpr float kVykYUV2RGB601VideoRangeMatrix[] = {1.1643835, 1.1643835, 1.1643835,  0, -0.3917623,
                                                    2.0172322, 1.5960267, -0.8129676, 0};
constexpr float kVykYUV2RGB709FullRangeMatrix[] = {1, 1, 1, 0, -0.1873243, 1.8556, 1.5748, -0.4681243, 0};
constexpr float kVykYUV2RGB709VideoRangeMatrix[] = {1.1643835, 1.1643835, 1.1643835,  0, -0.2132486,
                                                    2.1124017, 1.7927411, -0.5329093, 0};
// The chroma offset is 128/255, so a chroma byte of 128 becomes zero and leaves grey.
constexpr float kVykYUV2RGBFullRangeOffset[] = {0, -0.5019608, -0.5019608};
constexpr float kVykYUV2RGBVideoRangeOffset[] = {-0.0627451, -0.5019608, -0.5019608};

// Indexed by plane number; NV12 uses the first two.
constexpr const char* kPlaneSamplers[] = {"yTexture", "uTexture", "vTexture"};

std::string FragmentOf(VykCGLDrawerType type) {
  if (type == VykCGLDrawerTypeNV12) return VykCShaders::nv12RenderFragment();
  return type == VykCGLDrawerTypeI420 ? VykCShaders::i420RenderFragment() : VykCShaders::rgbRenderFragment();
}

}  // namespace

VykCGLDrawerType VykCFramebufferDrawer::getDrawerTypeWithFormat(VykCVideoFormat format) {
  if (VykCVideoUtils::isNv12(format)) return VykCGLDrawerTypeNV12;
  if (VykCVideoUtils::isI420(format)) return VykCGLDrawerTypeI420;
  return format == VykCVideoFormatBGRA ? VykCGLDrawerTypeBGRA : VykCGLDrawerTypeNone;
}

bool VykCFramebufferDrawer::drawPixelBuffer(const PixelBuffer& buffer) {
  if (!updateDrawerWithFormatIfNeed(VykCVideoUtils::formatOfPixelBuffer(buffer))) return false;
  const bool rgb = type_ == VykCGLDrawerTypeBGRA;
  const int count = buffer.format().plane_count();
  while (std::ssize(planes_) < count) planes_.push_back(GlObject::NewTexture(context_));
  for (int plane = 0; plane < count; ++plane) {
    // This must come before the upload. It makes the plane's unit active, and UploadPlane binds to
    // the active unit; the other way round, uploading plane 1 would replace the luma texture on
    // unit 0.
    program_->setTexture(planes_[plane].name(), plane, rgb ? "rgbaTexture" : kPlaneSamplers[plane]);
    UploadPlane(planes_[plane].name(), buffer, plane);
  }
  if (!rgb) uploadColorConversionToGPU(buffer);
  setupCoordsAndDraw(VykCVideoUtils::sizeOfPixelBuffer(&buffer));
  return true;
}

bool VykCFramebufferDrawer::drawTexture(uint32_t texture, Size size) {
  // Zero and names unknown to the current context are turned away before the program changes.
  if (!glIsTexture(texture) || !updateDrawerWithFormatIfNeed(VykCVideoFormatBGRA)) return false;
  program_->setTexture(texture, 0, "rgbaTexture");
  setupCoordsAndDraw(size);
  return true;
}

bool VykCFramebufferDrawer::drawFrame(const VykCVideoFrame& frame) {
  if (frame.pixelBuffer) return drawPixelBuffer(*frame.pixelBuffer);
  return frame.textureData && drawTexture(frame.textureData->texture, frame.size());
}

bool VykCFramebufferDrawer::updateDrawerWithFormatIfNeed(VykCVideoFormat format) {
  // The type is stored before the program is built, so a failed build is not repeated for the next
  // picture of the same type. Formats that alternate compile a program at each change.
  if (const auto type = getDrawerTypeWithFormat(format); type != type_) {
    type_ = type;
    program_ = VykCGlProgram::initWithVertex(context_, VykCShaders::basicVertex(), FragmentOf(type));
  }
  if (program_) program_->use();
  return program_ != nullptr;
}

// Range and matrix are uniforms sent with each YUV picture, so a change of either needs no new
// program. Anything but BT.709 is treated as BT.601.
void VykCFramebufferDrawer::uploadColorConversionToGPU(const PixelBuffer& buffer) {
  const bool full = buffer.format().range == platform::codec::PixelRange::kFull;
  const float* matrix = full ? kVykYUV2RGB601FullRangeMatrix : kVykYUV2RGB601VideoRangeMatrix;
  if (buffer.matrix() == ColorMatrix::kBt709)
    matrix = full ? kVykYUV2RGB709FullRangeMatrix : kVykYUV2RGB709VideoRangeMatrix;
  glUniformMatrix3fv(program_->uniformIndexOf("colorConversionMatrix"), 1, GL_FALSE, matrix);
  glUniform3fv(program_->uniformIndexOf("colorConversionOffset"), 1,
               full ? kVykYUV2RGBFullRangeOffset : kVykYUV2RGBVideoRangeOffset);
}

void VykCFramebufferDrawer::setupCoordsAndDraw(Size size) {
  // These are the caller's coordinates, so rotation and output size set there take effect in this
  // draw.
  coords_.inputSize = size;
  program_->drawQuad(coords_);
}

}  // namespace mistra::video
