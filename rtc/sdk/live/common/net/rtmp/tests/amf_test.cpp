#include <gtest/gtest.h>

#include <string>

#include "rtc/sdk/live/common/net/rtmp/amf.h"

namespace {

using namespace std::string_literals;

std::string Number(double value) {
  std::string bytes(9, '\0');
  VykC_AMF_EncodeNumber(bytes.data(), bytes.data() + bytes.size(), value);
  return bytes;
}

std::string ShortString(const std::string& text) {
  return "\x02"s + static_cast<char>(text.size() >> 8) + static_cast<char>(text.size()) + text;
}

std::string Name(const std::string& text) {
  return std::string{static_cast<char>(text.size() >> 8), static_cast<char>(text.size())} + text;
}

const std::string kEnd = "\x00\x00\x09"s;

int Decode(AMFObject& object, const std::string& bytes, bool names = false) {
  return VykC_AMF_Decode(&object, bytes.data(), static_cast<int>(bytes.size()), names);
}

std::string_view StringOf(const AMFObjectProperty* property) {
  AVal text;
  VykC_AMFProp_GetString(property, &text);
  return text.view();
}

TEST(Amf0, ObjectsEndAtTheirMarkerEvenWithoutNames) {
  AMFObject object;
  EXPECT_EQ(Decode(object, kEnd), 3);
  EXPECT_EQ(VykC_AMF_CountProp(&object), 0);
  EXPECT_EQ(Decode(object, ""), 0);

  const std::string command = ShortString("connect") + Number(1) + "\x05" + kEnd + ShortString("never read");
  EXPECT_EQ(Decode(object, command), static_cast<int>(command.size() - ShortString("never read").size()));
  ASSERT_EQ(VykC_AMF_CountProp(&object), 3);
  EXPECT_EQ(StringOf(VykC_AMF_GetProp(&object, nullptr, 0)), "connect");
  EXPECT_EQ(VykC_AMFProp_GetNumber(VykC_AMF_GetProp(&object, nullptr, 1)), 1.0);
  EXPECT_EQ(VykC_AMFProp_GetType(VykC_AMF_GetProp(&object, nullptr, 2)), AMF_NULL);
  EXPECT_FALSE(VykC_AMFProp_IsValid(VykC_AMF_GetProp(&object, nullptr, 3)));
  const AVal missing = AVC("missing");
  EXPECT_EQ(VykC_AMF_GetProp(&object, &missing, -1), &AMFProp_Invalid);

  VykC_AMF_Reset(&object);
  VykC_AMF_Reset(&object);
  EXPECT_EQ(VykC_AMF_CountProp(&object), 0);
}

TEST(Amf0, ADecodingErrorSkipsToTheNextEndMarker) {
  const std::string good = Name("code") + ShortString("ok");
  const std::string bad = Name("x") + "\x07\x00\x01";  // A reference, which is refused.
  AMFObject object;
  const std::string recovered = good + bad + "junk" + kEnd + "behind";
  EXPECT_EQ(Decode(object, recovered, true), static_cast<int>(recovered.size() - 6));
  ASSERT_EQ(VykC_AMF_CountProp(&object), 1);
  const AVal code = AVC("code");
  EXPECT_EQ(StringOf(VykC_AMF_GetProp(&object, &code, -1)), "ok");

  EXPECT_EQ(Decode(object, good + bad + "junk", true), -1);
  EXPECT_EQ(VykC_AMF_CountProp(&object), 1);
}

TEST(Amf0, ArraysLongStringsAndUndefinedTakeTheirStoredTypes) {
  const std::string ecma = Name("e") + "\x08\x00\x00\x00\x01"s + Name("k") + Number(2) + kEnd;
  const std::string strict = Name("s") + "\x0A\x00\x00\x00\x02"s + Number(3) + ShortString("four");
  const std::string long_string = Name("l") + "\x0C\x00\x00\x00\x03"s + "abc";
  const std::string undefined = Name("u") + "\x06";
  const std::string date = Name("d") + "\x0B"s + Number(5).substr(1) + "\xFF\xC4"s;
  AMFObject object;
  const std::string all = ecma + strict + long_string + undefined + date;
  ASSERT_EQ(Decode(object, all, true), static_cast<int>(all.size()));
  ASSERT_EQ(VykC_AMF_CountProp(&object), 5);
  const AMFObjectProperty& e = object.props[0];
  EXPECT_EQ(e.type, AMF_OBJECT);
  EXPECT_EQ(e.object.props.at(0).number, 2.0);
  const AMFObjectProperty& s = object.props[1];
  EXPECT_EQ(s.type, AMF_OBJECT);
  ASSERT_EQ(s.object.props.size(), 2u);
  EXPECT_EQ(StringOf(&s.object.props[1]), "four");
  EXPECT_EQ(StringOf(&object.props[2]), "abc");
  EXPECT_EQ(object.props[3].type, AMF_NULL);
  EXPECT_EQ(object.props[4].number, 5.0);
  EXPECT_EQ(object.props[4].time_zone_offset, -60);
}

TEST(Amf0, AValueOfTheWrongTypeReadsEmpty) {
  AMFObject object;
  const std::string bytes = Number(7) + ShortString("text");
  ASSERT_GT(Decode(object, bytes), 0);
  EXPECT_EQ(StringOf(&object.props[0]), "");
  EXPECT_EQ(VykC_AMF_CountProp(VykC_AMFProp_GetObject(&object.props[1])), 0);
  EXPECT_EQ(StringOf(&object.props[1]), "text");
}

TEST(Amf0, HostileInputIsRefusedWithinItsBounds) {
  AMFObject object;
  // Lengths that reach past the input.
  for (const std::string& bytes : {"\x02\x00\x05"s + "abc", "\x0C\x7F\xFF\xFF\xFF"s + "abc", "\x00\x01\x02"s}) {
    EXPECT_EQ(Decode(object, bytes), -1);
  }
  AMFObjectProperty property;
  EXPECT_EQ(VykC_AMFProp_Decode(&property,
                                "\x00\x09"
                                "ab",
                                4, true),
            -1);
  // Objects nested far deeper than any server sends.
  std::string nested;
  for (int i = 0; i < 2000; ++i) nested += "\x03"s + Name("a");
  EXPECT_EQ(Decode(object, nested.substr(3)), -1);
  std::string arrays;
  for (int i = 0; i < 2000; ++i) arrays += "\x0A\x00\x00\x00\x01"s;
  EXPECT_EQ(Decode(object, arrays), -1);
}

TEST(Amf0, EncodersNeedTheirRoomAndChooseTheStringForm) {
  char buffer[16];
  const AVal ten = AVC("0123456789");
  EXPECT_EQ(VykC_AMF_EncodeString(buffer, buffer + 14, &ten), nullptr);
  EXPECT_EQ(VykC_AMF_EncodeString(buffer, buffer + 15, &ten), buffer + 13);
  EXPECT_EQ(std::string(buffer, 13), ShortString("0123456789"));

  for (const auto& [size, marker] : {std::pair{65535, '\x02'}, std::pair{65536, '\x0C'}}) {
    const std::string text(static_cast<size_t>(size), 'x');
    std::string out(text.size() + 5, '\0');
    const AVal value = AVC(text);
    ASSERT_NE(VykC_AMF_EncodeString(out.data(), out.data() + out.size(), &value), nullptr);
    EXPECT_EQ(out[0], marker) << size;
  }

  AMFObject object;
  AMFObjectProperty null_property;
  null_property.name = AVC("n");
  null_property.type = AMF_NULL;
  VykC_AMF_AddProp(&object, null_property);
  AMFObjectProperty number;
  number.name = AVC("v");
  number.type = AMF_NUMBER;
  number.number = 1.5;
  VykC_AMF_AddProp(&object, number);
  std::string out(64, '\0');
  char* end = VykC_AMF_Encode(&object, out.data(), out.data() + out.size());
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(std::string(out.data(), end), "\x03\x05"s + Name("v") + Number(1.5) + kEnd);
}

int32_t U29(const std::string& bytes, int* used) {
  int32_t value = 0;
  *used = AMF3ReadInteger(bytes.data(), static_cast<int>(bytes.size()), &value);
  return value;
}

TEST(Amf3, IntegersUseUpToFourBytes) {
  const std::tuple<std::string, int32_t, int> cases[] = {
      {"\x7F"s, 127, 1},
      {"\x81\x00"s, 128, 2},
      {"\x80\x80\x80\x81"s, 129, 4},
      {"\xBF\xFF\xFF\xFF"s, (1 << 28) - 1, 4},
      {"\xC0\x80\x80\x00"s, -(1 << 28), 4},
  };
  for (const auto& [bytes, expected, size] : cases) {
    int used = 0;
    EXPECT_EQ(U29(bytes, &used), expected);
    EXPECT_EQ(used, size);
  }
  int used = 0;
  U29("\x81"s, &used);
  EXPECT_EQ(used, -1);
}

TEST(Amf3, ADynamicObjectEndsAtTheEmptyName) {
  // Traits inline, dynamic, no sealed members, empty class name; then "a" = 5, "s" = "hi", end; then more bytes.
  const std::string body = "\x0A\x0B\x01"s +
                           "\x03"
                           "a"
                           "\x04\x05"
                           "\x03"
                           "s"
                           "\x06\x05"
                           "hi"
                           "\x01"
                           "\x04\x07";
  AMFObject object;
  const int used = VykC_AMF3_Decode(&object, body.data(), static_cast<int>(body.size()), true);
  EXPECT_EQ(used, static_cast<int>(body.size() - 2));
  ASSERT_EQ(VykC_AMF_CountProp(&object), 2);
  EXPECT_EQ(object.props[0].name.view(), "a");
  EXPECT_EQ(object.props[0].number, 5.0);
  EXPECT_EQ(StringOf(&object.props[1]), "hi");

  // Through AMF0's switch to AMF3.
  AMFObject outer;
  const std::string wrapped = Name("o") + "\x11" + body.substr(0, body.size() - 2);
  ASSERT_EQ(Decode(outer, wrapped, true), static_cast<int>(wrapped.size()));
  EXPECT_EQ(outer.props.at(0).type, AMF_OBJECT);
  EXPECT_EQ(outer.props[0].object.props.size(), 2u);
}

TEST(Amf3, LengthsAndNestingAreBounded) {
  AMFObject object;
  // A string that claims more bytes than there are.
  const std::string long_claim = "\x0A\x0B\x01"s +
                                 "\x03"
                                 "a"
                                 "\x06\xFF\xFF\x7F"
                                 "hi";
  EXPECT_LE(VykC_AMF3_Decode(&object, long_claim.data(), static_cast<int>(long_claim.size()), true),
            static_cast<int>(long_claim.size()));
  EXPECT_TRUE(object.props.empty() || StringOf(&object.props[0]).size() <= 2);
  AMFObjectProperty property;
  EXPECT_EQ(VykC_AMF3Prop_Decode(&property,
                                 "\x06\x09"
                                 "ab",
                                 4, false),
            -1);

  // Objects inside objects, each the only dynamic member of the one around it.
  std::string nested = "\x0A\x0B\x01"s;
  for (int i = 0; i < 2000; ++i)
    nested +=
        "\x03"
        "a"
        "\x0A\x0B\x01"s;
  const int used = VykC_AMF3_Decode(&object, nested.data(), static_cast<int>(nested.size()), true);
  EXPECT_LE(used, static_cast<int>(nested.size()));
}

}  // namespace
