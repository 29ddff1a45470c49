#pragma once

#include "platform/codec/pixel_buffer.h"

namespace platform::codec {

// Writes a valid picture into the destination in that one's layout, range and size; another shape is stretched (pass
// a Trimmed view to crop instead). BT.709 can be kept but not made: a destination so tagged is tagged BT.601 unless
// the source is BT.709 too. Any thread.
void Transfer(const PictureView& source, PixelBuffer& destination);

// A new buffer with the picture's pixels, size and matrix; null when the picture is not valid.
PixelBufferRef Converted(const PictureView& source, PixelLayout layout, PixelRange range = PixelRange::kVideo);

}  // namespace platform::codec
