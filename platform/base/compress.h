#pragma once

#include "platform/base/bytes.h"
#include "platform/base/result.h"

namespace platform {

enum class DeflateFormat { kZlib, kGzip, kRaw };

inline constexpr size_t kDefaultInflateLimit = size_t{256} << 20;

// `level` runs from 0 (stored) to 9 (smallest).
Bytes Deflate(ByteView bytes, DeflateFormat format = DeflateFormat::kZlib, int level = 6);

// Fails on a damaged or unfinished stream, and on one that would grow beyond `max_size`.
Result<Bytes> Inflate(ByteView bytes, DeflateFormat format = DeflateFormat::kZlib,
                      size_t max_size = kDefaultInflateLimit);

}  // namespace platform
