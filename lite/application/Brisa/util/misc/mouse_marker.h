#pragma once

#include <QPoint>
#include <QSize>
#include <string>

namespace Zuz::PrintFrameCacheUtil {

// Draws a red diamond at the pointer's place in a frame of 0xAARRGGBB pixels without padding. Any thread.
void AddMousePointToARGB32Buffer(std::string& frame, QSize size, QPoint pointer);

}  // namespace Zuz::PrintFrameCacheUtil
