#include <gtest/gtest.h>

#include <bit>

#include "rtc/mistra_base/tests/proto/sample_report.h"

namespace mistra::pb {
namespace {

using namespace std::string_view_literals;

TEST(WireCodec, EveryTypeEqualsProtocAtTheEdgesOfItsRange) {
  for (uint64_t value : {0ul, 1ul, 127ul, 128ul, 0x7FFF'FFFFul, 0x8000'0000ul, 1ul << 32, 1ul << 63, ~0ul}) {
    SCOPED_TRACE(value);
    sample::Scalars peer;
    PbEncoder ours;
    // Set in descending order: the bytes must ascend all the same.
    for (uint32_t element : {7u, static_cast<uint32_t>(value)}) {
      peer.add_list(element);
      ours.SetVarints(100, element, FieldType::kUInt32);
    }
    peer.set_narrow(value);
    peer.set_data("\0\xff", 2);
    ours.SetBytes(12, "\0\xff", 2);
    peer.mutable_nested()->mutable_nested()->set_text(std::string(200, 'x'));
    ours.SetMessage(11)->SetMessage(11)->SetString(9, std::string(200, 'x'));
    peer.set_text("");
    ours.SetString(9, "");
    peer.set_flag(value);
    peer.set_fixed(value);
    peer.set_signed_narrow(value);
    peer.set_wide(value);
    peer.set_signed_wide(value);
    peer.set_single(value);
    peer.set_real(value);
    // The sample's field numbers are the type numbers. 6, 14 and 17 are types that the encoder skips.
    for (int number : {17, 14, 13, 8, 7, 6, 5, 4, 3, 2, 1}) ours.SetVarints(number, value, FieldType(number));

    const std::string wire = peer.SerializeAsString();
    EXPECT_EQ(AsText(ours.Encode()), wire);

    PbDecoder decoder;
    ASSERT_TRUE(decoder.Decode(AsBytes(wire)));
    EXPECT_EQ(std::bit_cast<double>(decoder.GetVarints(1)), peer.real());
    EXPECT_EQ(decoder.GetVarints(4), value);
    EXPECT_EQ(static_cast<int64_t>(decoder.GetVarints(5)), peer.signed_narrow());
    EXPECT_EQ(decoder.GetVarints(7), peer.fixed());
    EXPECT_EQ(decoder.GetString(12), peer.data());
    EXPECT_EQ(decoder.GetMessage(11)->GetMessage(11)->GetString(9), std::string(200, 'x'));
    EXPECT_EQ(decoder.GetRepeatUInt32Count(100), 2);
    EXPECT_EQ(decoder.GetVarints(100), 7u);
    EXPECT_EQ(decoder.GetRepeatUInt32(100, 1), peer.list(1));
    EXPECT_TRUE(decoder.Has(9));
    EXPECT_FALSE(decoder.Has(6));
  }
}

TEST(WireCodec, StructsEqualProtocBothWays) {
  const test::Report report = test::SampleReport();
  const std::string wire = test::EncodeWithProtoc(report);
  EXPECT_EQ(AsText(Encode(report)), wire);
  EXPECT_EQ(Decode<test::Report>(AsBytes(wire)), report);
  EXPECT_EQ(Decode<test::Report>(AsBytes("\x10\x05")), test::Report{.time = 5});
}

TEST(WireCodec, TooLittleRoomFails) {
  PbEncoder encoder;
  EXPECT_TRUE(encoder.Encode(nullptr, 0));
  encoder.SetVarints(1, 150, FieldType::kUInt32);
  encoder.SetMessage(2);
  char out[5];
  EXPECT_FALSE(encoder.Encode(out, 4));
  ASSERT_TRUE(encoder.Encode(out, 5));
  EXPECT_EQ(std::string_view(out, 5), "\x08\x96\x01\x12\x00"sv);
}

TEST(WireCodec, DamagedInput) {
  const std::pair<std::string_view, bool> cases[] = {
      {"", false},         {"\0\xff"sv, true},     {"\x08\x96", false}, {"\x12\x05zz", false},
      {"\x0b", false},     {"\x0c\xff", true},     {"\x0d\x01", false}, {"\x12\xff\xff\xff\xff\x0f", false},
      {"\x09\x01", false}, {"\x08\x01\x80", false}};
  for (const auto& [wire, accepted] : cases) {
    EXPECT_EQ(PbDecoder().Decode(AsBytes(wire)), accepted) << testing::PrintToString(wire);
  }
}

TEST(WireCodec, RepeatedMessagesLeaveOutWhatDoesNotDecode) {
  // Field 2: {1: 1}, damaged, empty, then field 1, then {1: 2}.
  const auto wire = AsBytes("\x12\x02\x08\x01\x12\x01\x08\x12\x00\x08\x09\x12\x02\x08\x02"sv);
  PbDecoder decoder;
  ASSERT_TRUE(decoder.Decode(wire));
  ASSERT_EQ(decoder.GetRepeatMessageCount(2), 2);
  EXPECT_EQ(decoder.GetRepeatMessage(2, 1)->GetVarints(1), 2u);
  EXPECT_EQ(decoder.GetRepeatMessage(2, 2), nullptr);
  // Getters of the wrong kind.
  EXPECT_EQ(decoder.GetMessage(1), nullptr);
  EXPECT_EQ(decoder.GetString(1), "");
  EXPECT_EQ(decoder.GetVarints(2), 0u);

  PbDecoder first_only;
  ASSERT_TRUE(first_only.Decode(wire));
  EXPECT_EQ(first_only.GetMessage(2)->GetVarints(1), 1u);
  EXPECT_EQ(first_only.GetRepeatMessageCount(2), 1);
}

}  // namespace
}  // namespace mistra::pb
