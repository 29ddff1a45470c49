/*
 * Writes images as PNG files and compares colours channel by channel. SavePng lays out the rows as
 * bytes, compresses them into a single IDAT chunk and places it between the header and end chunks.
 */
#include "tests/support/image.h"

#include <zlib.h>

#include <algorithm>
#include <string>

#include "tests/support/home.h"

namespace test_support {
namespace {

constexpr int kChannelShifts[] = {16, 8, 0};

std::string BigEndian(uint32_t value) { return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)}; }

const Bytef* Bytes(const std::string& text) { return reinterpret_cast<const Bytef*>(text.data()); }

// The length counts the data alone, while the checksum covers the type too: IHDR has a length of
// 13 and a checksum over 17 bytes.
std::string Chunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  return BigEndian(data.size()) + body + BigEndian(crc32(0, Bytes(body), body.size()));
}

std::string Deflate(const std::string& data) {
  // Starts as the worst case; compress2 replaces it with the size used.
  uLongf size = compressBound(data.size());
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, Bytes(data), data.size(), Z_BEST_SPEED);
  packed.resize(size);
  return packed;
}

}  // namespace

void Image::SavePng(const std::filesystem::path& file) const {
  constexpr char kNoFilter = 0;
  const std::string eight_bit_rgb{8, 2, 0, 0, 0};
  std::string rows;
  for (int y = 0; y < height; ++y) {
    rows += kNoFilter;
    for (int x = 0; x < width; ++x) {
      for (int shift : kChannelShifts) rows += char(At(x, y) >> shift);
    }
  }
  WriteFile(file, "\x89PNG\r\n\x1a\n" + Chunk("IHDR", BigEndian(width) + BigEndian(height) + eight_bit_rgb) +
                      Chunk("IDAT", Deflate(rows)) + Chunk("IEND", ""));
}

int ColourDistance(uint32_t a, uint32_t b) {
  int distance = 0;
  // For 0x102030 and 0x112530 the channels differ by 1, 5 and 0, which gives 5.
  for (int shift : kChannelShifts) distance = std::max(distance, std::abs(uint8_t(a >> shift) - uint8_t(b >> shift)));
  return distance;
}

}  // namespace test_support
