/*
 * Checks SeiCodec in both directions against units written out by hand, so that an error shared by
 * Encode and Decode cannot cancel itself out. Further tests cover the size field, damaged units
 * and the removal of emulation-prevention bytes on its own.
 */
#include <gtest/gtest.h>

#include "rtc/common_video/sei_codec.h"

namespace mistra::video::test {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Of(const CopyOnWriteBuffer& buffer) { return {buffer.begin(), buffer.end()}; }
CopyOnWriteBuffer Buffer(const Bytes& bytes) { return CopyOnWriteBuffer(ByteSpan(bytes)); }

TEST(SeiCodec, EncodesAndDecodesBothSyntaxes) {
  const struct {
    Bytes message;
    Bytes h264_unit;
  } kCases[] = {
      {{0x61, 0x62, 0x63}, {0x06, 0x05, 0x03, 0x61, 0x62, 0x63, 0x80}},
      {{0x00, 0x00, 0x01}, {0x06, 0x05, 0x03, 0x00, 0x00, 0x03, 0x01, 0x80}},
      {{0x00, 0x00, 0x00, 0x00}, {0x06, 0x05, 0x04, 0x00, 0x00, 0x03, 0x00, 0x00, 0x80}},
      {{}, {0x06, 0x05, 0x00, 0x80}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Of(SeiCodec::Encode(Buffer(c.message), 5, SeiCodec::kH264)), c.h264_unit);
    Bytes hevc_unit = c.h264_unit;
    // The two syntaxes differ only in the header, so 06 is replaced by 4E 01 and the rest stays
    // the same.
    hevc_unit[0] = 0x01;
    hevc_unit.insert(hevc_unit.begin(), 0x4E);
    EXPECT_EQ(Of(SeiCodec::Encode(Buffer(c.message), 5, SeiCodec::kHevc)), hevc_unit);

    int payload_type = 0;
    EXPECT_EQ(Of(SeiCodec::Decode(Buffer(c.h264_unit), SeiCodec::kH264, payload_type)), c.message);
    EXPECT_EQ(payload_type, 5);
    payload_type = 0;
    EXPECT_EQ(Of(SeiCodec::Decode(Buffer(hevc_unit), SeiCodec::kHevc, payload_type)), c.message);
    EXPECT_EQ(payload_type, 5);
  }
}

TEST(SeiCodec, WritesLongSizesAsRunsOf255) {
  // 300 is 255 + 45, hence FF 2D. Exact multiples of 255 still need the closing 00, without which
  // a reader would go on into the message.
  for (const auto& [length, size_bytes] :
       {std::pair<size_t, Bytes>{255, {0xFF, 0x00}}, {300, {0xFF, 0x2D}}, {510, {0xFF, 0xFF, 0x00}}}) {
    const Bytes message(length, 0x41);
    const Bytes unit = Of(SeiCodec::Encode(Buffer(message), 100, SeiCodec::kH264));
    // The size field starts at index 2, after the one-byte H.264 header and the payload type.
    EXPECT_EQ(Bytes(unit.begin() + 2, unit.begin() + 2 + size_bytes.size()), size_bytes);
    int payload_type = 0;
    EXPECT_EQ(Of(SeiCodec::Decode(Buffer(unit), SeiCodec::kH264, payload_type)), message);
  }
}

TEST(SeiCodec, StaysInsideDamagedUnits) {
  int payload_type = 0;
  EXPECT_TRUE(SeiCodec::Decode(Buffer({0x06}), SeiCodec::kH264, payload_type).empty());
  // The size run uses up the unit, so nothing is left for a message.
  EXPECT_TRUE(SeiCodec::Decode(Buffer({0x06, 0x05, 0xFF, 0xFF}), SeiCodec::kH264, payload_type).empty());
  // The size says ten, but only two bytes precede the trailer.
  EXPECT_EQ(Of(SeiCodec::Decode(Buffer({0x06, 0x05, 0x0A, 0x61, 0x62, 0x80}), SeiCodec::kH264, payload_type)),
            (Bytes{0x61, 0x62}));
}

TEST(SeiCodec, RemovesEmulationPrevention) {
  EXPECT_EQ(Of(SeiCodec::RemoveEmulationPreventionByte(Bytes{0, 0, 3, 1})), (Bytes{0, 0, 1}));
  // The 3 follows three zeros, not exactly two, and therefore stays.
  EXPECT_EQ(Of(SeiCodec::RemoveEmulationPreventionByte(Bytes{0, 0, 0, 3})), (Bytes{0, 0, 0, 3}));
}

}  // namespace
}  // namespace mistra::video::test
