#pragma once

#include <cstddef>
#include <cstdint>

namespace wavo::gf256 {

// One factor times every value of a byte's low half and of its high half. The product with the byte is their sum.
struct NibbleProducts {
  uint8_t low[16];
  uint8_t high[16];
};

// Returns how many bytes it did, which is a multiple of 32.
size_t MultiplyAddAvx2(uint8_t* sum, const uint8_t* source, const NibbleProducts& products, size_t length);

}  // namespace wavo::gf256
