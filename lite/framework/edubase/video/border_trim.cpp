#include "lite/framework/edubase/video/border_trim.h"

#include "lite/framework/edubase/color/frame_geometry.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/video/content_box.h"

namespace BaseLib::BaseUtil {
namespace {

constexpr int kCallsPerScan = 20;

// False, and the context stays as it is, if there is no border.
bool Scan(const uint8_t* pixels, QSize size, int threshold, RGBRemoveTheImageBorderContext& context) {
  QRect box = FindContentBox(pixels, size, [threshold](const uint8_t* pixel) { return pixel[1] > threshold; });
  if (box.isEmpty()) box = {0, 0, 1, 1};
  if (box.size() == size) return false;
  box.getCoords(&context.left, &context.top, &context.right, &context.bottom);
  context.lastWidth = size.width();
  context.lastHeight = size.height();
  return true;
}

}  // namespace

bool RGBRemoveTheImageBorder(const char* pixels, QSize size, RGBRemoveTheImageBorderContext* pContext, int threshold) {
  const bool usable = pixels && pContext && Color::IsValidSize(size.width(), size.height());
  if (!ZUZ_CHECK_AS(RequireCheck, usable, "pContext && srcWidth > 0 && srcHeight > 0")) return false;
  auto& context = *pContext;
  const auto* source = reinterpret_cast<const uint8_t*>(pixels);

  const bool known = ++context.callCount % kCallsPerScan != 0 && size == QSize(context.lastWidth, context.lastHeight);
  context.cropped = known || Scan(source, size, threshold, context);
  if (!context.cropped) return false;

  const QRect box(QPoint(context.left, context.top), QPoint(context.right, context.bottom));
  context.pixels.resize(std::max(context.pixels.size(), size_t{4} * box.width() * box.height()));
  PackArea(source, size.width(), box, reinterpret_cast<uint8_t*>(context.pixels.data()));
  return true;
}

}  // namespace BaseLib::BaseUtil
