/*
 * Checks the byte containers through their public calls: sharing and growth of the copy-on-write
 * buffer, both byte orders and the varints of the writer and reader, and the ring buffer between
 * two threads. Expected capacities and wire bytes are spelled out, so a change of growth policy or
 * format shows up here.
 */
#include <gtest/gtest.h>

#include <thread>

#include "rtc/mistra_base/buffer/byte_buffer.h"
#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"
#include "rtc/mistra_base/buffer/ring_buffer.h"

namespace mistra {
namespace {

using namespace std::string_view_literals;

TEST(CopyOnWriteBuffer, CopiesAndSlicesShareUntilOneWrites) {
  const CopyOnWriteBuffer original("abcdef");
  const std::pair<void (*)(CopyOnWriteBuffer&), std::string_view> writes[] = {
      {[](CopyOnWriteBuffer& b) { b.MutableData()[0] = 'X'; }, "Xcd"},
      {[](CopyOnWriteBuffer& b) { b.AppendData("X", 1); }, "bcdX"},
      {[](CopyOnWriteBuffer& b) { b.SetData("X", 1); }, "X"},
      {[](CopyOnWriteBuffer& b) { b.Clear(), b.AppendData("X", 1); }, "X"},
      {[](CopyOnWriteBuffer& b) { b.SetSize(4), b.MutableData()[3] = 'X'; }, "bcdX"}};
  for (const auto& [write, expected] : writes) {
    // The slice is "bcde", then trimmed to "bcd" without a copy, which is why its data still
    // points one byte into the original.
    CopyOnWriteBuffer slice = original.SubBuffer(1, 4);
    slice.SetSize(3);
    EXPECT_EQ(slice.data(), original.data() + 1);
    write(slice);
    EXPECT_EQ(AsText(slice), expected);
    // Six bytes less the offset of 1 leave 5, and a write that detaches the slice keeps that
    // capacity.
    EXPECT_EQ(slice.capacity(), 5u);
    EXPECT_EQ(AsText(original), "abcdef");
  }
  EXPECT_EQ(AsText(original.SubBuffer(4, 100)), "ef");
  EXPECT_TRUE(original.SubBuffer(100, 1).empty());
}

TEST(CopyOnWriteBuffer, Growth) {
  const char filler[200] = {};
  // From a capacity of 100, 80 bytes fit, 120 bytes grow it by half to 150, and 200 bytes exceed
  // that and get exactly 200.
  for (auto [size, capacity] : {std::pair{80u, 100u}, {120u, 150u}, {200u, 200u}}) {
    CopyOnWriteBuffer buffer(100);
    buffer.SetData(filler, size);
    EXPECT_EQ(buffer.capacity(), capacity);
  }
  CopyOnWriteBuffer buffer("abc");
  // The source is the array being replaced, so it must stay readable until its bytes are copied.
  buffer.AppendData(buffer);
  EXPECT_EQ(AsText(buffer), "abcabc");
  EXPECT_EQ(buffer.capacity(), 6u);
  const uint8_t* array = buffer.data();
  // Clearing an unshared buffer keeps its array, so the next append writes in the same place.
  buffer.Clear();
  buffer.AppendData("xy", 2);
  EXPECT_EQ(buffer.data(), array);
  EXPECT_EQ(CopyOnWriteBuffer(0, 64), CopyOnWriteBuffer());
  EXPECT_EQ(CopyOnWriteBuffer("").data(), nullptr);
}

TEST(CopyOnWriteBuffer, CopiesWrittenOnSeveralThreadsNeverAffectEachOther) {
  for (int round = 0; round < 200; ++round) {
    // The vector copies one buffer four times, so the threads start from one shared array.
    std::vector<CopyOnWriteBuffer> copies(4, CopyOnWriteBuffer("....."));
    std::vector<std::jthread> threads;
    for (size_t i = 0; i < copies.size(); ++i) {
      threads.emplace_back([i, &copy = copies[i]] { copy.MutableData()[i] = 'X'; });
    }
    // Destroying the threads joins them, so the reads below cannot race with the writes.
    threads.clear();
    for (size_t i = 0; i < copies.size(); ++i) ASSERT_EQ(AsText(copies[i]), std::string(".....").replace(i, 1, "X"));
  }
}

TEST(ByteBuffer, WritesAndReadsInBothOrders) {
  for (auto [order, wire] : {std::pair{ByteBuffer::ByteOrder::kNetwork, "\x12\x34\1\2\3\1\2\3\4\1\2\3\4\5\6\7\x08zz"sv},
                             {ByteBuffer::ByteOrder::kHost, "\x34\x12\3\2\1\4\3\2\1\x08\7\6\5\4\3\2\1zz"sv}}) {
    ByteBufferWriter writer(nullptr, 1, order);
    writer.WriteUInt16(0x1234);
    writer.WriteUInt24(0x010203);
    writer.WriteUInt32(0x01020304);
    writer.WriteUInt64(0x0102030405060708);
    writer.WriteString("zz");
    EXPECT_EQ(AsText(writer.Bytes()), wire);

    ByteBufferReader reader(writer);
    uint16_t u16 = 0;
    uint32_t u24 = 0, u32 = 0;
    uint64_t u64 = 0;
    ASSERT_TRUE(reader.ReadUInt16(&u16) && reader.ReadUInt24(&u24) && reader.ReadUInt32(&u32) &&
                reader.ReadUInt64(&u64));
    // The fixed-size reads took 2 + 3 + 4 + 8 bytes and left two. A read of four must fail without
    // moving the position or changing u32.
    EXPECT_FALSE(reader.ReadUInt32(&u32));
    EXPECT_EQ(std::tuple(u16, u24, u32, u64), std::tuple(0x1234, 0x010203u, 0x01020304u, 0x0102030405060708u));
    std::string text = "ab";
    EXPECT_TRUE(reader.ReadString(&text, 2));
    EXPECT_EQ(text, "abzz");
    EXPECT_FALSE(reader.Consume(1));
  }
}

TEST(ByteBuffer, Varints) {
  const std::string nine(9, '\xff');
  // 0x96 0x01 is 22 + (1 << 7) = 150. Nine 0xff bytes fill 63 bits and a tenth byte of 1 fills the
  // last, while 0x81 there asks for an eleventh byte and is refused.
  const std::pair<std::string, std::optional<uint64_t>> cases[] = {
      {"\x96\x01", 150}, {"\x80", {}}, {nine + "\x01", UINT64_MAX}, {nine + "\x81", {}}};
  for (const auto& [wire, expected] : cases) {
    ByteBufferReader reader(wire);
    uint64_t value = 0;
    EXPECT_EQ(reader.ReadUVarint(&value) ? std::optional(value) : std::nullopt, expected);
    // A failed read uses up its bytes too.
    EXPECT_EQ(reader.Length(), 0u);
  }
}

TEST(RingBuffer, CarriesAStreamBetweenThreadsAcrossTheWrap) {
  std::string sent, received;
  for (int i = 0; i < 1000; ++i) sent += std::to_string(i);
  RingBuffer ring(100);
  // The ring takes the 100 bytes that fit and reports that count, so the writer thread goes on
  // from offset 100.
  ASSERT_EQ(ring.Write(sent.data(), 150), 100u);
  std::jthread writer([&] {
    for (size_t done = 100; done < sent.size(); std::this_thread::yield()) {
      done += ring.Write(&sent[done], std::min<size_t>(63, sent.size() - done));
    }
  });
  // Blocks of 41 and 63 bytes do not divide 100, so the wrap falls inside blocks.
  for (char block[41]; received.size() < sent.size(); std::this_thread::yield()) {
    received.append(block, ring.Read(block, sizeof block));
  }
  EXPECT_EQ(received, sent);
  EXPECT_EQ(RingBuffer(0).Write("x", 1), 0u);
  EXPECT_EQ(RingBuffer(20 << 20).Capacity(), 10u << 20);
}

}  // namespace
}  // namespace mistra
