#pragma once

#include <cstdint>
#include <istream>
#include <span>

#include "compute/vqn/api/vqn_types.h"
#include "compute/vqn/base/log.h"

// The one weight reader: raw little-endian values from the stream's current position, no header. A short read is 9.
namespace vqn {

template <typename T>
int ReadWeights(std::istream& weights, std::span<T> into, const char* tag) {
  auto wanted = static_cast<std::streamsize>(into.size_bytes());
  weights.read(reinterpret_cast<char*>(into.data()), wanted);
  auto got = weights.gcount();
  if (got != wanted) {
    VQN_LOGE(tag, "read bin file, failed, only %llu bytes could be readed", static_cast<unsigned long long>(got));
    return VQN_ERR_MODEL_FILE;
  }
  return VQN_OK;
}

}  // namespace vqn
