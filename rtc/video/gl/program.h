#pragma once

#include <map>
#include <string>

#include "rtc/video/frame/frame_coords.h"
#include "rtc/video/gl/context.h"

namespace mistra::video {

// A linked GLSL program. Its context must be current for every call, and the setters need it in use.
class VykCGlProgram {
 public:
  // Null, after logging why, when a source does not compile or link.
  static std::unique_ptr<VykCGlProgram> initWithVertex(GlContextRef context, const std::string& vertex,
                                                       const std::string& fragment);

  explicit VykCGlProgram(GlObject program) : program_(std::move(program)) {}

  void use() const;
  // -1 for a name that the program lacks.
  int32_t uniformIndexOf(const std::string& name);
  int32_t attributeIndexOf(const std::string& name);

  void setInt(int value, const std::string& uniform);
  void setFloat(float value, const std::string& uniform);
  void setVec2(std::array<float, 2> value, const std::string& uniform);
  void setVec4(std::array<float, 4> value, const std::string& uniform);
  void setTexture(uint32_t texture, int unit, const std::string& uniform);

  // Draws the quad into the bound framebuffer. A second input is sampled like the first, unless it has coordinates.
  void drawQuad(const VykCVideoFrameCoords& coords, const VykCVideoFrameCoords* second = nullptr);

 private:
  using Locations = std::map<std::string, int32_t>;

  GlObject program_;
  Locations uniforms_;
  Locations attributes_;
};

}  // namespace mistra::video
