/*
 * Pins down the growable byte buffer: how it allocates, where its position goes and who owns its
 * storage. Sequential calls work at the position and advance it, calls given an offset leave it
 * alone, and ReadPtr and Move shift the data itself and carry the position along. The expected
 * numbers follow from the unit size passed to the constructor.
 */
#include "rtc/quic/nimbo/live/nimbo_auto_buffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace nimbo {
namespace {

// Takes pointer and length, so zero bytes are kept and the position plays no part.
std::string Contents(const NimboAutoBuffer& buffer) {
  return {static_cast<const char*>(buffer.Ptr()), buffer.Length()};
}

TEST(NimboAutoBuffer, GrowsByWholeUnitsAndZeroesWhatItAdds) {
  NimboAutoBuffer buffer(128);
  buffer.Write("", 0);
  EXPECT_EQ(buffer.Capacity(), 0u);
  EXPECT_EQ(buffer.Length(), 0u);

  // Writing at offset 10 into an empty buffer leaves a gap of ten zeros, hence a length of 10 + 3
  // = 13.
  buffer.Write(int64_t{10}, "abc", 3);
  EXPECT_EQ(buffer.Capacity(), 128u);
  EXPECT_EQ(buffer.Length(), 13u);
  EXPECT_EQ(Contents(buffer), std::string(10, '\0') + "abc");
  EXPECT_EQ(buffer.Pos(), 0);

  const std::string more(116, 'x');
  // The write above left the position at 0, so without this seek the next one would overwrite the
  // data. 13 + 116 = 129 is one byte over a unit and takes a second.
  buffer.Seek(0, NimboAutoBuffer::SeekFromEnd);
  buffer.Write(more.data(), more.size());
  EXPECT_EQ(buffer.Length(), 129u);
  EXPECT_EQ(buffer.Capacity(), 256u);
}

TEST(NimboAutoBuffer, SeeksAndReadsStayInsideTheData) {
  NimboAutoBuffer buffer(128);
  buffer.Write("0123456789", 10);
  buffer.Seek(-5, NimboAutoBuffer::SeekFromStart);
  EXPECT_EQ(buffer.Pos(), 0);
  buffer.Seek(10, NimboAutoBuffer::SeekFromEnd);
  EXPECT_EQ(buffer.Pos(), 10);
  char out[4] = {};
  EXPECT_EQ(buffer.Read(out, 4), 0u);
  buffer.Seek(7, NimboAutoBuffer::SeekFromStart);
  EXPECT_EQ(buffer.Read(out, 4), 3u);
  EXPECT_EQ(std::string(out, 3), "789");
  int64_t at = 2;
  EXPECT_EQ(buffer.Read(at, out, 2), 2u);
  EXPECT_EQ(at, 4);
  EXPECT_EQ(std::string(out, 2), "23");
}

TEST(NimboAutoBuffer, ReadPtrTakesFromTheFrontWhateverThePosition) {
  struct Case {
    size_t asked;
    int64_t position;
    size_t taken;
    std::string left;
    int64_t position_after;
  };
  // The position drops by the bytes taken but not below 0: 6 - 4 = 2, 10 - 10 = 0, and 1 - 3 stops
  // at 0. Asking for 20 of 10 bytes takes the 10.
  for (const Case& c : {Case{4, 6, 4, "456789", 2}, Case{20, 10, 10, "", 0}, Case{3, 1, 3, "3456789", 0}}) {
    NimboAutoBuffer buffer(128);
    buffer.Write("0123456789", 10);
    buffer.Seek(c.position, NimboAutoBuffer::SeekFromStart);
    char out[32] = {};
    EXPECT_EQ(buffer.ReadPtr(out, c.asked), c.taken);
    EXPECT_EQ(std::string(out, c.taken), std::string("0123456789").substr(0, c.taken));
    EXPECT_EQ(Contents(buffer), c.left);
    EXPECT_EQ(buffer.Pos(), c.position_after);
  }
  NimboAutoBuffer empty(128);
  char out[1];
  EXPECT_EQ(empty.ReadPtr(out, 1), 0u);
}

TEST(NimboAutoBuffer, MovesDataDownOrUp) {
  NimboAutoBuffer buffer(128);
  buffer.Write("abcdef", 6);
  buffer.Seek(2, NimboAutoBuffer::SeekFromStart);
  // Drops the first three bytes; the position, 2 - 3, stops at 0.
  buffer.Move(-3);
  EXPECT_EQ(Contents(buffer), "def");
  EXPECT_EQ(buffer.Pos(), 0);

  NimboAutoBuffer up(128);
  up.Write("abc", 3);
  up.Move(2);
  // The explicit size is needed because the literal starts with zero bytes.
  EXPECT_EQ(Contents(up), std::string("\0\0abc", 5));
  EXPECT_EQ(up.Length(), 5u);
  EXPECT_EQ(up.Pos(), 5);
}

TEST(NimboAutoBuffer, HandsStorageOverAndKeepsItsUnit) {
  NimboAutoBuffer buffer(64);
  buffer.Write("hello", 5);
  size_t length = 0;
  void* block = buffer.Detach(&length);
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(std::memcmp(block, "hello", 5), 0);
  EXPECT_EQ(buffer.Length(), 0u);
  buffer.Write("x", 1);
  EXPECT_EQ(buffer.Capacity(), 64u);

  // The detached block gets a new owner here and moves on to taker below, so the test does not
  // free it. Storage changes hands but the unit does not: adopted grows by 16 again and taker by
  // 32.
  NimboAutoBuffer adopted(block, 5, 16);
  NimboAutoBuffer taker(32);
  taker.Attach(adopted);
  EXPECT_EQ(Contents(taker), "hello");
  EXPECT_EQ(adopted.Length(), 0u);
  EXPECT_EQ(adopted.Capacity(), 0u);
  adopted.Write("ab", 2);
  EXPECT_EQ(adopted.Capacity(), 16u);
  taker.Reset();
  taker.Write("y", 1);
  EXPECT_EQ(taker.Capacity(), 32u);
}

TEST(NimboAutoBuffer, WritesAnotherBufferWholeAndReadsIntoOne) {
  NimboAutoBuffer source(128);
  source.Write("abcdef", 6);
  source.Seek(3, NimboAutoBuffer::SeekFromStart);
  NimboAutoBuffer target(128);
  // Copies all six bytes although the source stands at 3, whereas Read below starts there and
  // finds three.
  target.Write(source);
  EXPECT_EQ(Contents(target), "abcdef");
  EXPECT_EQ(target.Pos(), 6);
  NimboAutoBuffer part(128);
  EXPECT_EQ(source.Read(part, 10), 3u);
  EXPECT_EQ(Contents(part), "def");
  EXPECT_EQ(source.Pos(), 6);
}

}  // namespace
}  // namespace nimbo
