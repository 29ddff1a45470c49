#pragma once

#include <string>

#include "platform/codec/pixel_buffer.h"

namespace platform::codec {

// A PNG, JPEG, BMP or GIF file as BGRA with straight alpha. Null when it is missing, damaged or of another kind.
PixelBufferRef ReadImageFile(const std::string& path);

}  // namespace platform::codec
