/*
 * Keeps a packed I420 frame and hands out copies of it. Assign replaces the pixels, DrawImage
 * paints on them in place, and CopyTo copies them byte for byte or through libyuv. Assign has to
 * come before DrawImage, which needs a size above zero. The planes are found by arithmetic within
 * one buffer, so size and pixels must change together.
 */
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/yuv_buffer.h"

#include <libyuv/scale.h>

#include <atomic>
#include <cstring>

#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/video/frame_mark.h"

namespace {

// Each chroma plane takes a quarter of the luma: 1280 x 720 needs 921600 + 2 * 230400 = 1382400
// bytes.
size_t I420Bytes(int width, int height) { return size_t(width) * height * 3 / 2; }

// Planes of a packed I420 frame.
struct Planes {
  uint8_t* y;
  uint8_t* u;
  uint8_t* v;
};

Planes PlanesOf(uint8_t* frame, int width, int height) {
  const size_t luma = size_t(width) * height;
  // For 1280 x 720, u starts at byte 921600 and v at 1152000.
  return {frame, frame + luma, frame + luma + luma / 4};
}

}  // namespace

// The source must hold the full I420Bytes. It is copied, so the caller may reuse it afterwards.
void CZuzYuvBuffer::Assign(const void* i420, int width, int height, uint64_t timestamp) {
  const auto* bytes = static_cast<const uint8_t*>(i420);
  m_frame.assign(bytes, bytes + I420Bytes(width, height));
  m_YuvImgSize = {width, height};
  m_timestamp = timestamp;
}

bool CZuzYuvBuffer::CopyTo(void* i420, int width, int height, bool allowScaling) {
  if (QSize(width, height) == m_YuvImgSize) {
    std::memcpy(i420, m_frame.data(), I420Bytes(width, height));
    return true;
  }
  if (!allowScaling) {
    // One counter for all buffers: refusals 1, 101, 201 and so on are reported, the others pass
    // silently.
    static std::atomic<unsigned> s_refusals = 0;
    if (s_refusals++ % 100 == 0) ZUZ_CHECK_AS(AssertCheck, false, "allowScaling");
    return false;
  }
  if (m_frame.empty() || m_YuvImgSize.width() <= 0 || m_YuvImgSize.height() <= 0) return false;
  if (QSize(width, height) != m_scaledSize) {
    m_scaledSize = {width, height};
    m_scaled.resize(I420Bytes(width, height));
    const int sw = m_YuvImgSize.width(), sh = m_YuvImgSize.height();
    const Planes from = PlanesOf(m_frame.data(), sw, sh);
    const Planes to = PlanesOf(m_scaled.data(), width, height);
    libyuv::I420Scale(from.y, sw, from.u, sw / 2, from.v, sw / 2, sw, sh, to.y, width, to.u, width / 2, to.v, width / 2,
                      width, height, libyuv::kFilterLinear);
  }
  std::memcpy(i420, m_scaled.data(), I420Bytes(width, height));
  return true;
}

void CZuzYuvBuffer::Clear() {
  m_frame.clear();
  m_scaled.clear();
  m_YuvImgSize = m_scaledSize = {0, 0};
}

void CZuzYuvBuffer::DrawImage(QPoint position, QImage image) {
  if (!ZUZ_CHECK_AS(RequireCheck, m_YuvImgSize.width() > 0 && m_YuvImgSize.height() > 0,
                    "m_YuvImgSize.width() > 0 && m_YuvImgSize.height() > 0"))
    return;
  // The blend below is given no row length, only a width and height, so the image has to have four
  // bytes per pixel.
  const QImage::Format format = image.format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_ARGB32);
  if (!ZUZ_CHECK_AS(RequireCheck, image.depth() == 32, "hTexture.depth() == 32")) return;
  BaseLib::BaseUtil::YUVMarkArgb(m_frame.data(), m_YuvImgSize.width(), m_YuvImgSize.height(), image.constBits(),
                                 image.width(), image.height(), &position);
}
