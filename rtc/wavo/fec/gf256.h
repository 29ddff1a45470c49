#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The field GF(2^8) with the polynomial 0x11D, on which the erasure codes stand. Adding is XOR. Any thread.
namespace wavo::gf256 {

uint8_t Multiply(uint8_t a, uint8_t b);
// 0 when either is 0.
uint8_t Divide(uint8_t a, uint8_t b);
// sum += factor * source, byte by byte.
void MultiplyAdd(uint8_t* sum, const uint8_t* source, uint8_t factor, size_t length);
// Replaces a square matrix, stored by rows, with its inverse. False, and the matrix spoilt, when it has none.
[[nodiscard]] bool Invert(std::span<uint8_t> matrix, size_t order);

}  // namespace wavo::gf256
