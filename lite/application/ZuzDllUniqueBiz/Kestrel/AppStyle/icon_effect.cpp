#include <QImage>
#include <span>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/AppStyle/app_style.h"
#include "lite/framework/edubase/edudebug/check.h"

namespace {

constexpr int kLeastSolidAlpha = 151;
constexpr int kDarkestLightGrey = 161;
constexpr int kLightestDarkGrey = 89;

QRgb Selected(QRgb pixel) {
  const int alpha = qAlpha(pixel);
  return qRgba(alpha, static_cast<int>(qint64{alpha} * 6842576 / 8388608), alpha * 205 / 1024, alpha);
}

QRgb Hovered(QRgb pixel) {
  const int alpha = qAlpha(pixel);
  if (alpha < kLeastSolidAlpha || !qIsGray(pixel)) return pixel;
  if (qRed(pixel) >= kDarkestLightGrey) return qRgba(alpha, alpha, alpha, alpha);
  if (qRed(pixel) <= kLightestDarkGrey) return qRgba(255 - alpha, 255 - alpha, 255 - alpha, alpha);
  return pixel;
}

}  // namespace

void ProcressIconEffectAdjust(QImage& image, bool selected) {
  auto* data = reinterpret_cast<QRgb*>(image.bits());
  ZUZ_REQUIRE(data);
  ZUZ_REQUIRE(image.depth() == 32);
  for (QRgb& pixel : std::span(data, image.sizeInBytes() / sizeof(QRgb)))
    pixel = selected ? Selected(pixel) : Hovered(pixel);
}
