#pragma once

#include <functional>

#include "rtc/video/frame/frame.h"
#include "rtc/video/gl/frame_buffer.h"
#include "rtc/video/gl/program.h"
#include "rtc/video/gl/shaders.h"

namespace mistra::video {

// One program that draws textures into a frame buffer of its own. Its context must be current for every call.
class GlPass {
 public:
  using Uniforms = std::function<void(VykCGlProgram&)>;

  GlPass(GlContextRef context, std::string fragment, std::string vertex = VykCShaders::basicVertex())
      : context_(std::move(context)), fragment_(std::move(fragment)), vertex_(std::move(vertex)) {}

  // The inputs become "inputImageTexture", "inputImageTexture2" and so on; each is stretched over the output, unless
  // there are coordinates. The result has the first input's time stamp and regions, and is overwritten by the next
  // call. Null when an input or the program is missing.
  FrameRef Draw(std::initializer_list<FrameRef> inputs, Size size, const Uniforms& uniforms = {},
                const VykCVideoFrameCoords* coords = nullptr);
  // After a draw, to draw more into its result.
  VykCGlProgram& program() { return *program_; }

 private:
  const GlContextRef context_;
  const std::string fragment_;
  const std::string vertex_;
  std::shared_ptr<VykCGlFrameBuffer> frame_buffer_;
  std::unique_ptr<VykCGlProgram> program_;
};

// An image as an input of passes, uploaded on first use.
class GlImage {
 public:
  explicit GlImage(ImageRef image) : image_(std::move(image)) {}

  const ImageRef& image() const { return image_; }
  // Null without an image. The context must be current.
  FrameRef Texture(const GlContextRef& context);

 private:
  const ImageRef image_;
  std::shared_ptr<VykCGlFrameBuffer> frame_buffer_;
};

}  // namespace mistra::video
