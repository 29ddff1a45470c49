/*
 * Moves pictures between main memory and textures, and keeps a texture attached to a framebuffer
 * as a drawing target. setSize gives the target its storage, activation binds it and sets the
 * viewport, and the reading methods activate it without clearing so that the picture survives.
 */
#include "rtc/video/gl/frame_buffer.h"

#include "platform/gpu/gl.h"

namespace mistra::video {
namespace {

constexpr int kPixelBytes = 4;

GlObject NewFramebuffer(const GlContextRef& context) {
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  return {context, framebuffer, [](uint32_t name) { glDeleteFramebuffers(1, &name); }};
}

}  // namespace

VykCGlFrameBuffer::VykCGlFrameBuffer(const GlContextRef& context)
    : framebuffer_(NewFramebuffer(context)), texture_(GlObject::NewTexture(context)) {}

// An unchanged size costs nothing and keeps the pixels. A new one leaves them undefined until
// something is drawn, and leaves this texture and framebuffer bound.
void VykCGlFrameBuffer::setSize(Size size) {
  if (size == size_) return;
  size_ = size;
  glBindTexture(GL_TEXTURE_2D, texture());
  // Not in BGRA order: the short cut that Mesa 22's software renderer takes for such a target swaps red and blue.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.name());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture(), 0);
}

void VykCGlFrameBuffer::activateWithClear(bool clear) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.name());
  glViewport(0, 0, size_.width, size_.height);
  if (!clear) return;
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

const uint8_t* VykCGlFrameBuffer::byteBuffer() {
  activateWithClear(false);
  // Rows of four-byte pixels always meet GL's default pack alignment of 4, so they are packed
  // without gaps.
  output_bytes_.resize(static_cast<size_t>(size_.width) * static_cast<size_t>(size_.height) * kPixelBytes);
  glReadPixels(0, 0, size_.width, size_.height, GL_BGRA, GL_UNSIGNED_BYTE, output_bytes_.data());
  return output_bytes_.data();
}

void VykCGlFrameBuffer::readInto(PixelBuffer& buffer) {
  activateWithClear(false);
  ReadPixels(0, 0, buffer);
}

void ReadPixels(int x, int y, PixelBuffer& buffer) {
  // GL counts row length in pixels, not bytes: a stride of 5120 is 1280. It is context state, so
  // it goes back to 0 for byteBuffer, which expects tight rows.
  glPixelStorei(GL_PACK_ROW_LENGTH, buffer.stride(0) / kPixelBytes);
  glReadPixels(x, y, buffer.width(), buffer.height(), GL_BGRA, GL_UNSIGNED_BYTE, buffer.plane(0));
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}

void UploadPlane(uint32_t texture, const PixelBuffer& buffer, int plane) {
  const auto& format = buffer.format();
  const int sample_bytes = format.BytesPerSample(plane);
  // Two-byte samples arrive in the shader with the first byte in r and the second in a.
  const GLenum layout = sample_bytes == 1 ? GL_LUMINANCE : sample_bytes == 2 ? GL_LUMINANCE_ALPHA : GL_BGRA;
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, buffer.stride(plane) / sample_bytes);
  // GL_BGRA names only the order of the source bytes; the texture itself is stored as GL_RGBA.
  glTexImage2D(GL_TEXTURE_2D, 0, layout == GL_BGRA ? GL_RGBA : layout, format.PlaneWidth(plane),
               format.PlaneHeight(plane), 0, layout, GL_UNSIGNED_BYTE, buffer.plane(plane));
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

bool VykCImageUploader::uploadImage(const Image* image, VykCGlFrameBuffer& frame_buffer) {
  if (!image) return false;
  frame_buffer.setSize(MakeSize(image->width(), image->height()));
  UploadPlane(frame_buffer.texture(), *image, 0);
  return true;
}

}  // namespace mistra::video
