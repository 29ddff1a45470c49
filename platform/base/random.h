#pragma once

#include "platform/base/bytes.h"

// Random values that are fit for keys. Any thread.
namespace platform {

Bytes RandomBytes(size_t count);
uint32_t RandomUint32();
uint64_t RandomUint64();
// Both ends included.
int64_t RandomInRange(int64_t low, int64_t high);
// A version 4 UUID in its 36-character form, in upper case.
std::string RandomUuid();

}  // namespace platform
