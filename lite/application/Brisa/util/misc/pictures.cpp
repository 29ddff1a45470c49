#include "lite/application/Brisa/util/misc/pictures.h"

#include "lite/framework/edubase/color/color_convert.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::Misc {

QString BitmapRGB32ToBase64(const std::string& bitmap, quint32 length) {
  return bitmap.size() < length ? QString() : QByteArray::fromRawData(bitmap.data(), length).toBase64();
}

void I420_RGB32_toString(unsigned char* bitmapYUV, unsigned char* bitmapRGB32, quint32 width, quint32 height) {
  ZUZ_REQUIRE(bitmapYUV);
  ZUZ_REQUIRE(bitmapRGB32);
  ZUZ_REQUIRE(width > 0);
  ZUZ_REQUIRE(height > 0);
  I420_RGB32(bitmapYUV, bitmapRGB32, width, height);
}

}  // namespace Zuz::Misc
