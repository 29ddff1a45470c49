#pragma once

#include <cstdint>

namespace Render {

// Turns a picture of 32-bit pixels, width × height, by quarter turns clockwise from a picture stored bottom-up
// (rotation 2 is then a left-right mirror). Odd turns swap the sides. `dst` holds width × height pixels and does not
// overlap `src`. Rotations outside 0 to 3 count modulo 4.
void TurnPicture(int rotation, uint32_t* dst, const uint32_t* src, int width, int height);

}  // namespace Render
