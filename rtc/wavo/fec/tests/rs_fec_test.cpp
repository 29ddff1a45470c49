/*
 * Checks the erasure code in two ways: against a slow field multiplication written out here, and
 * by erasing packets and comparing what decoding gives back. Block encodes random packets in its
 * constructor; Survives then damages only a copy, so one block serves many loss patterns.
 */
#include "rtc/wavo/fec/rs_fec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>

namespace wavo {
namespace {

using Packets = std::vector<std::vector<uint8_t>>;

// Long enough for the vector loop, and odd for its tail.
constexpr uint32_t kLength = 77;

// Multiplies bit by bit: a doubles each round and is reduced by 0x11D when its top bit leaves the
// byte, so 0x80 times 2 gives 0x100 ^ 0x11D = 0x1D.
uint8_t NaiveProduct(int a, int b) {
  int product = 0;
  for (; b != 0; b >>= 1, a = a & 0x80 ? (a << 1) ^ 0x11D : a << 1) product ^= b & 1 ? a : 0;
  return product;
}

uint8_t NaivePower(int base, int exponent) { return exponent ? NaiveProduct(base, NaivePower(base, exponent - 1)) : 1; }

struct Block {
  Block(int k, int m, bool cauchy) : k(k), m(m), packets(k + m, std::vector<uint8_t>(kLength)) {
    for (auto& packet : packets) std::ranges::generate(packet, std::ref(random));
    EXPECT_TRUE(coder.UpdateParams(k, m, cauchy));
    const auto all = Pointers(packets);
    EXPECT_TRUE(coder.Encode(std::span(all).first(k), std::span(all).last(m), kLength));
  }

  static std::vector<uint8_t*> Pointers(Packets& packets) {
    std::vector<uint8_t*> pointers;
    for (auto& packet : packets) pointers.push_back(packet.data());
    return pointers;
  }

  // Returns whether Decode accepted the pattern; a wrong rebuild is reported by the expectation
  // inside.
  bool Survives(const std::vector<bool>& lost) {
    Packets copy = packets;
    std::vector<uint32_t> data, parity;
    for (int i = 0; i < k + m; ++i) {
      if (lost[i]) {
        // Overwritten, so that a buffer Decode leaves alone can't pass for a rebuilt one.
        std::ranges::fill(copy[i], 0xEE);
      } else {
        // The loop runs upwards, so the positions ascend as Decode requires; parity is counted
        // from 0 again.
        i < k ? data.push_back(i) : parity.push_back(i - k);
      }
    }
    const auto all = Pointers(copy);
    if (!coder.Decode(std::span(all).first(k), data, std::span(all).last(m), parity, kLength)) return false;
    EXPECT_TRUE(std::equal(copy.begin(), copy.begin() + k, packets.begin()));
    return true;
  }

  const int k, m;
  std::mt19937 random;
  Packets packets;
  RsFec coder{false};
};

TEST(RsFec, ParityMatchesANaiveField) {
  for (const bool cauchy : {true, false}) {
    const Block block(23, 9, cauchy);
    for (int row = 0; row < block.m; ++row) {
      std::vector<uint8_t> expected(kLength);
      // In the Cauchy case the two sides of the XOR never meet, since row < m <= m + column, so
      // there is always a reciprocal. Vandermonde's row 0 is all ones, a plain XOR of the data.
      for (int column = 0; column < block.k; ++column) {
        // The 254th power is the reciprocal.
        const uint8_t factor = cauchy ? NaivePower((block.m + column) ^ row, 254) : NaivePower(column + 1, row);
        for (size_t i = 0; i < kLength; ++i) expected[i] ^= NaiveProduct(factor, block.packets[column][i]);
      }
      EXPECT_EQ(block.packets[block.k + row], expected) << cauchy << ' ' << row;
    }
  }
}

TEST(RsFec, RebuildsEveryPatternOfUpToMLossesAndRefusesMore) {
  Block block(7, 4, true);
  for (unsigned pattern = 0; pattern < 1u << 11; ++pattern) {
    std::vector<bool> lost;
    for (int i = 0; i < 11; ++i) lost.push_back(pattern >> i & 1);
    // With more than 4 of 11 lost, fewer than 7 remain, too few for 7 data packets.
    ASSERT_EQ(block.Survives(lost), std::popcount(pattern) <= 4) << pattern;
  }
}

TEST(RsFec, RebuildsTheLargestSlice) {
  Block block(103, 103, true);
  std::vector<bool> lost(206);
  // The first run loses all the data and rebuilds it from parity alone.
  std::fill_n(lost.begin(), 103, true);
  for (int run = 0; run < 10; ++run) {
    EXPECT_TRUE(block.Survives(lost));
    std::shuffle(lost.begin(), lost.end(), block.random);
  }
}

TEST(RsFec, RefusesWhatIsOutOfRangeAndKeepsItsParameters) {
  Block block(2, 2, true);
  EXPECT_FALSE(block.coder.UpdateParams(201, 1, true));
  EXPECT_FALSE(block.coder.UpdateParams(0, 1, true));
  EXPECT_FALSE(block.coder.UpdateParams(1, 201, true));
  // Both data packets are lost, so this passes only if the refused calls left the matrix as it
  // was.
  EXPECT_TRUE(block.Survives({true, true, false, false}));

  const auto all = Block::Pointers(block.packets);
  EXPECT_FALSE(block.coder.Encode(all, all, 2049));
  EXPECT_FALSE(block.coder.Decode(all, std::vector{0u}, all, std::vector{2u}, kLength));
}

}  // namespace
}  // namespace wavo
