/*
 * Multiplies and divides bytes by adding and subtracting logarithms, from tables built at compile
 * time. For buffers a second table holds products by half bytes; the AVX2 code takes whole blocks
 * with it and the loop here finishes the tail. Matrix inversion rests on the same operations.
 */
#include "rtc/wavo/fec/gf256.h"

#include <algorithm>
#include <array>
#include <vector>

#include "rtc/wavo/fec/gf256_avx2.h"

namespace wavo::gf256 {
namespace {

constexpr int kPolynomial = 0x11D;
constexpr int kOrder = 255;

struct Tables {
  std::array<uint8_t, 256> log{};
  std::array<uint8_t, 2 * kOrder> exp{};  // Twice over, so that a sum of logarithms needs no reduction.
};

constexpr Tables kTables = [] {
  Tables tables;
  int power = 1;
  for (int i = 0; i < kOrder; ++i) {
    tables.exp[i] = tables.exp[i + kOrder] = power;
    // The powers of 2 run through all 255 nonzero bytes. log[0] stays 0, the same as log[1], so
    // zero must be caught before a lookup.
    tables.log[power] = i;
    power <<= 1;
    // 0x80 doubled is 0x100, which comes back as 0x1D.
    if (power > 0xFF) power ^= kPolynomial;
  }
  return tables;
}();

constexpr uint8_t Product(uint8_t a, uint8_t b) { return a && b ? kTables.exp[kTables.log[a] + kTables.log[b]] : 0; }

constexpr auto kNibbleProducts = [] {
  std::array<NibbleProducts, 256> products{};
  for (int factor = 0; factor < 256; ++factor) {
    for (int nibble = 0; nibble < 16; ++nibble) {
      products[factor].low[nibble] = Product(factor, nibble);
      products[factor].high[nibble] = Product(factor, nibble << 4);
    }
  }
  return products;
}();

}  // namespace

uint8_t Multiply(uint8_t a, uint8_t b) { return Product(a, b); }

// Adding kOrder keeps the index positive: it runs from 1 to 509, inside exp.
uint8_t Divide(uint8_t a, uint8_t b) { return a && b ? kTables.exp[kTables.log[a] + kOrder - kTables.log[b]] : 0; }

void MultiplyAdd(uint8_t* sum, const uint8_t* source, uint8_t factor, size_t length) {
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  if (factor == 0) return;
  const NibbleProducts& products = kNibbleProducts[factor];
  // With AVX2, 100 bytes split into 96 done there and 4 here.
  for (size_t i = has_avx2 ? MultiplyAddAvx2(sum, source, products, length) : 0; i < length; ++i) {
    sum[i] ^= products.low[source[i] & 0xF] ^ products.high[source[i] >> 4];
  }
}

// Gauss-Jordan elimination on the matrix with the identity beside it.
bool Invert(std::span<uint8_t> matrix, size_t order) {
  const size_t width = 2 * order;
  std::vector<uint8_t> both(order * width);
  const auto row = [&](size_t index) { return both.data() + index * width; };
  for (size_t r = 0; r < order; ++r) {
    std::copy_n(&matrix[r * order], order, row(r));
    row(r)[order + r] = 1;
  }

  for (size_t column = 0; column < order; ++column) {
    size_t pivot = column;
    while (pivot < order && row(pivot)[column] == 0) ++pivot;
    if (pivot == order) return false;
    if (pivot != column) std::swap_ranges(row(pivot), row(pivot) + width, row(column));

    // Read before the loop, which overwrites the pivot with 1.
    const uint8_t scale = Divide(1, row(column)[column]);
    for (uint8_t& entry : std::span(row(column), width)) entry = Product(entry, scale);
    for (size_t r = 0; r < order; ++r) {
      // The pivot is 1 and adding is XOR, so this turns the row's entry in the column to 0.
      if (r != column) MultiplyAdd(row(r), row(column), row(r)[column], width);
    }
  }

  for (size_t r = 0; r < order; ++r) std::copy_n(row(r) + order, order, &matrix[r * order]);
  return true;
}

}  // namespace wavo::gf256
