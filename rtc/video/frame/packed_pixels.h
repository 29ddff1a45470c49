#pragma once

#include <span>

#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"
#include "rtc/video/types/handles.h"

namespace mistra::video {

// Pixel buffers as packed bytes: w x h x 4 of them for BGRA, else w x h x 3 / 2, in which chroma leaves out an odd
// last row and column.
struct VykCPixelBufferToNSDataConverter {
  static size_t packedSize(const PixelBuffer& buffer);
  static CopyOnWriteBuffer dataFromPixelBuffer(const PixelBuffer& buffer);
  // Both copy nothing, and answer false, unless the bytes have the packed size.
  static bool copyPixelBufferToData(const PixelBuffer& buffer, std::span<uint8_t> data);
  static bool copyDataToPixelBuffer(ByteSpan data, PixelBuffer& buffer);
};

}  // namespace mistra::video
