#include "lite/framework/edubase/video/black_border.h"

#include <cstring>

#include "lite/framework/edubase/video/content_box.h"

namespace BaseLib {
namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr int kStableFrames = 20;
constexpr int kWidthStep = 16;

QMargins FindBorder(const uint8_t* pixels, QSize size) {
  if (size.isEmpty()) return {};
  const QRect box = FindContentBox(pixels, size, [](const uint8_t* pixel) {
    uint32_t value;
    std::memcpy(&value, pixel, sizeof value);
    return value != kBlack;
  });
  if (box.isEmpty()) return {size.width(), size.height(), size.width(), size.height()};
  return {box.left(), box.top(), size.width() - 1 - box.right(), size.height() - 1 - box.bottom()};
}

// What encoders take: a width in whole macroblocks and an even height.
QSize Encodable(QSize size) { return {size.width() / kWidthStep * kWidthStep, size.height() / 2 * 2}; }

// Empty if the frame is to stay whole. A border beyond a third of it is more likely dark content.
QRect KeptArea(QSize size, QMargins border) {
  if (border.isNull() || std::max(border.top(), border.bottom()) > size.height() / 3 ||
      std::max(border.left(), border.right()) > size.width() / 3) {
    return {};
  }
  const QSize content = size.shrunkBy(border);
  return {QPoint(border.left() + content.width() % kWidthStep / 2, border.top()), Encodable(content)};
}

}  // namespace

QRect BlackBorderCutter::Cut(uint8_t* pixels, QSize size) {
  const bool same_size = size == m_blackBordeLastSize;
  if (!same_size || m_blackBordeStableCount < kStableFrames) {
    const QMargins border = FindBorder(pixels, size);
    if (border.isNull()) return {NoteBorderlessFrame(size), size};
    m_blackBordeStableCount = same_size ? m_blackBordeStableCount + 1 : 0;
    m_blackBordeLastSize = size;
    m_blackBorde = border;
  }
  const QRect kept = KeptArea(size, m_blackBorde);
  if (kept.isEmpty()) return {QPoint(), size};
  PackArea(pixels, size.width(), kept, pixels);
  return kept;
}

// A capture that brings nothing new hands in the frame that was cut last time.
QPoint BlackBorderCutter::NoteBorderlessFrame(QSize size) {
  if (m_blackBordeStableCount >= kStableFrames / 2) --m_blackBordeStableCount;
  if (size == m_blackBordeLastSize || size == Encodable(m_blackBordeLastSize.shrunkBy(m_blackBorde))) {
    if (m_blackBordeStableCount == kStableFrames - 1) m_blackBordeStableCount = kStableFrames;
    return {m_blackBorde.left(), m_blackBorde.top()};
  }
  m_blackBordeStableCount = 0;
  m_blackBordeLastSize = size;
  m_blackBorde = {};
  return {};
}

}  // namespace BaseLib
