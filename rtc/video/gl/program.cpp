/*
 * Builds GLSL programs and draws quads with them. A program is compiled, linked once and then
 * owned by a GlObject; names are turned into locations on demand and remembered. A draw takes the
 * order use, then textures and uniforms, then drawQuad, because GL applies uniforms to the program
 * in use.
 */
#include "rtc/video/gl/program.h"

#include "platform/gpu/gl.h"
#include "rtc/video/chain/logger.h"

namespace mistra::video {
namespace {

constexpr int kMaxLogSize = 256;

// Shaders and programs report through different GL calls, so the caller passes in the pair that
// fits. The zeroed buffer keeps the log a valid string even if the driver writes nothing, and
// longer logs are cut.
bool Succeeded(GLuint object, GLenum step, auto get_status, auto get_log) {
  GLint status = GL_FALSE;
  get_status(object, step, &status);
  if (status == GL_TRUE) return true;
  char log[kMaxLogSize] = {};
  get_log(object, sizeof log, nullptr, log);
  MISTRA_LOG(kError, "{}", std::string_view(log));
  return false;
}

bool Attach(GLuint program, GLenum type, const std::string& source) {
  const GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  const bool compiled = Succeeded(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog);
  glAttachShader(program, shader);
  glDeleteShader(shader);  // It lives on with the program.
  // A shader that failed is attached too, so it goes when the program is deleted.
  return compiled;
}

bool Link(GLuint program) {
  // The compatibility profile draws nothing unless attribute 0 is in use.
  glBindAttribLocation(program, 0, "position");
  glLinkProgram(program);
  return Succeeded(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog);
}

int32_t Locate(auto& cache, GLuint program, const std::string& name, auto ask) {
  if (const auto found = cache.find(name); found != cache.end()) return found->second;
  const GLint location = ask(program, name.c_str());
  // Locations stay fixed once a program is linked, so they can be cached. A missing name is not
  // stored and is asked for again each time.
  if (location >= 0) cache.emplace(name, location);
  return location;
}

}  // namespace

std::unique_ptr<VykCGlProgram> VykCGlProgram::initWithVertex(GlContextRef context, const std::string& vertex,
                                                             const std::string& fragment) {
  // Owned from here on, so a failed compile or link deletes the program on return.
  GlObject program(std::move(context), glCreateProgram(), glDeleteProgram);
  if (Attach(program.name(), GL_VERTEX_SHADER, vertex) && Attach(program.name(), GL_FRAGMENT_SHADER, fragment) &&
      Link(program.name())) {
    return std::make_unique<VykCGlProgram>(std::move(program));
  }
  VIDEO_LOG(kError, "Failed to create program");
  return nullptr;
}

void VykCGlProgram::use() const { glUseProgram(program_.name()); }

int32_t VykCGlProgram::uniformIndexOf(const std::string& name) {
  return Locate(uniforms_, program_.name(), name, glGetUniformLocation);
}

int32_t VykCGlProgram::attributeIndexOf(const std::string& name) {
  return Locate(attributes_, program_.name(), name, glGetAttribLocation);
}

// A name the shader lacks gives location -1, which GL ignores without an error.
void VykCGlProgram::setInt(int value, const std::string& uniform) { glUniform1i(uniformIndexOf(uniform), value); }

void VykCGlProgram::setFloat(float value, const std::string& uniform) { glUniform1f(uniformIndexOf(uniform), value); }

void VykCGlProgram::setVec2(std::array<float, 2> value, const std::string& uniform) {
  glUniform2fv(uniformIndexOf(uniform), 1, value.data());
}

void VykCGlProgram::setVec4(std::array<float, 4> value, const std::string& uniform) {
  glUniform4fv(uniformIndexOf(uniform), 1, value.data());
}

void VykCGlProgram::setTexture(uint32_t texture, int unit, const std::string& uniform) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, texture);
  // A sampler takes the number of the unit, not the name of the texture.
  setInt(unit, uniform);
}

void VykCGlProgram::drawQuad(const VykCVideoFrameCoords& coords, const VykCVideoFrameCoords* second) {
  // This array must live until the draw: GL is given pointers into it, not copies. That also
  // requires that no vertex buffer is bound, or the pointers would be read as offsets.
  const std::pair<int32_t, VykCVideoFrameCoords::Quad> arrays[] = {
      {attributeIndexOf("position"), coords.vertices()},
      {attributeIndexOf("inputTextureCoordinate"), coords.textureCoords()},
      {attributeIndexOf("inputTextureCoordinate2"), (second ? *second : coords).textureCoords()},
  };
  for (const auto& [location, quad] : arrays) {
    // Programs with one input have no second coordinate.
    if (location < 0) continue;
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, 0, quad.data());
  }
  // Four corners as a strip make two triangles, which share the edge between the second and third.
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  for (const auto& [location, quad] : arrays) {
    // An array left enabled would point at dead stack memory in the next draw.
    if (location >= 0) glDisableVertexAttribArray(location);
  }
}

}  // namespace mistra::video
