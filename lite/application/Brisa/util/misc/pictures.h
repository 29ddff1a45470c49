#pragma once

#include <QString>
#include <string>

namespace Zuz::Misc {

// Empty when the bitmap is shorter than `length`.
QString BitmapRGB32ToBase64(const std::string& bitmap, quint32 length);
void I420_RGB32_toString(unsigned char* bitmapYUV, unsigned char* bitmapRGB32, quint32 width, quint32 height);

}  // namespace Zuz::Misc
