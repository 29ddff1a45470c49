#include "lite/application/Brisa/util/PB2Json/pb2json.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <sstream>

#include "lite/application/Brisa/tests/protocol/fixtures.h"
#include "lite/application/Brisa/tests/protocol/sample.pb.h"
#include "lite/application/Brisa/util/debug/json_conversion.h"

namespace {

Json::Value Parse(const std::string& text) {
  Json::Value json;
  std::istringstream(text) >> json;
  return json;
}

TEST(PB2Json, WritesEachTypeAndReadsItBack) {
  const std::pair<const char*, const char*> cases[] = {
      {"i32: -5 u32: 4294967295", R"({"i32":-5,"u32":4294967295})"},
      {"i32: 7", R"({"i32":7})"},
      {"i64: -5 u64: 18446744073709551615", R"({"i64":"-5","u64":"18446744073709551615"})"},
      {"real: 5 single: 0.25", R"({"real":5.0,"single":0.25})"},
      {"flag: false colour: NONE", R"({"colour":-1,"flag":false})"},
      {R"(text: "abc" data: "\000\377")", R"({"data":"data:code/hex;00ff","text":"data:code/hex;616263"})"},
      {"child { u32: 1 }", R"({"child":{"u32":1}})"},
      {"i32s: [-1, 2] u32s: 3 i64s: -4 u64s: 5", R"({"i32s":[-1,2],"i64s":["-4"],"u32s":[3],"u64s":["5"]})"},
      {"reals: 1.5 singles: 2 flags: true colours: GREEN",
       R"({"colours":[2],"flags":[true],"reals":[1.5],"singles":[2.0]})"},
      {"texts: ['', 'A'] children { i32: 1 }",
       R"({"children":[{"i32":1}],"texts":["data:code/hex;","data:code/hex;41"]})"},
  };
  for (const auto& [text, expected] : cases) {
    const auto message = NewMessage("test.Sample", text);
    const std::string json = JsonOf(*message);
    EXPECT_EQ(json, expected);
    test::Sample back;
    EXPECT_EQ(PB2Json::ToPb(back, Parse(json)), 0) << json;
    EXPECT_EQ(back.ShortDebugString(), message->ShortDebugString());
  }
}

TEST(PB2Json, WritesEmptyMessagesAsNull) {
  EXPECT_EQ(JsonOf(test::Sample()), "null");
  EXPECT_EQ(JsonOf(*NewMessage("test.Sample", "child {} children {}")), R"({"child":null,"children":[null]})");
}

TEST(PB2Json, AddsToTheJsonItIsGiven) {
  Json::Value json = Parse(R"({"child":7,"kept":true,"u32s":[9]})");
  EXPECT_EQ(PB2Json::ToJsonObj(*NewMessage("test.Sample", "child { u32: 1 } u32s: 2"), json), 0);
  EXPECT_EQ(PB2Json::GetJsonOutputString(json).toStdString(), R"({"child":{"u32":1},"kept":true,"u32s":[2]})");
}

TEST(PB2Json, ConvertsWhatItCanAndCountsTheRest) {
  const struct {
    const char* json;
    const char* message;
    int failures;
  } cases[] = {
      {R"({"i32":"-12","u32":"12","i64":-3,"u64":4})", "i32: -12 u32: 12 i64: -3 u64: 4", 0},
      {R"({"i32":"12abc","u32":"-1","i64":"","u64":"99999999999999999999"})", "i32: 0 u32: 0 i64: 0 u64: 0", 0},
      {R"({"u64":-1})", "u64: 18446744073709551615", 0},
      {R"({"i32":2147483648,"u32":-1,"i64":9223372036854775808,"flag":true})", "flag: true", 3},
      {R"({"u64":18446744073709551615})", "", 1},
      {R"({"i32":1.5,"u32":2.0,"real":5,"single":"1.5","flag":1,"text":7})", "", 6},
      {R"({"colour":99})", "", 1},
      {R"({"colour":"RED"})", "", 1},
      {R"({"colour":4294967297})", "", 1},
      {R"({"text":"hello","data":"xdata:code/hex;41"})", R"(text: "hello" data: "xdata:code/hex;41")", 0},
      {R"({"text":"data:code/hex;4g1","data":"data:code/hex;14A"})", R"(text: "A" data: "\001J")", 0},
      {R"({"child":{}})", "child { }", 0},
      {R"({"child":null,"other":3})", "", 2},
      {R"({"child":{"i32":true,"u32":1}})", "child { u32: 1 }", 1},
      {R"({"i32":[1],"i32s":1,"u32s":[]})", "", 3},
      {R"({"i32s":[true,1]})", "", 1},
      {R"({"u32s":[1,{},-1,"2"]})", "u32s: 1 u32s: 2", 2},
      {R"({"reals":[1.5,"x",2.5],"texts":["a",[],"b"]})", R"(reals: 1.5 reals: 2.5 texts: "a" texts: "b")", 2},
      {R"({"colours":[1,99,2]})", "colours: RED", 1},
      {R"({"colours":[1,"x",2]})", "colours: RED colours: GREEN", 1},
      {R"({"children":[{"i32":1},7,{"i32":null}]})", "children { i32: 1 } children { }", 2},
      {"[1]", "", 1},
  };
  for (const auto& [json, expected, failures] : cases) {
    for (const auto convert : {PB2Json::ToPb, PB2Json::ToPb2}) {
      test::Sample message;
      EXPECT_EQ(convert(message, Parse(json)), failures) << json;
      EXPECT_EQ(message.ShortDebugString(), expected) << json;
    }
  }
}

TEST(PB2Json, OnlyToPb2CountsUnknownMembersAndBothMerge) {
  const Json::Value json = Parse(R"({"foo":1,"u32s":[4]})");
  test::Sample message;
  EXPECT_EQ(PB2Json::ToPb(message, json), 0);
  EXPECT_EQ(PB2Json::ToPb2(message, json), 1);
  EXPECT_EQ(message.ShortDebugString(), "u32s: 4 u32s: 4");
}

TEST(PB2Json, NameMapRenamesAFieldOfOneTypeAtAnyDepth) {
  const PB2Json::NameMap names = {{"Sample.u32", "count"}, {"Sample.children", "kids"}};
  const auto message = NewMessage("test.Sample", "u32: 1 child { u32: 2 } other { u32: 3 } children { u32: 4 }");
  Json::Value json;
  EXPECT_EQ(PB2Json::ToJsonObjMap(*message, json, names), 0);
  EXPECT_EQ(PB2Json::GetJsonOutputString(json).toStdString(),
            R"({"child":{"count":2},"count":1,"kids":[{"count":4}],"other":{"u32":3}})");
  test::Sample back;
  EXPECT_EQ(PB2Json::ToPbMap(back, json, names), 0);
  EXPECT_EQ(back.ShortDebugString(), message->ShortDebugString());
}

TEST(PB2Json, TextThatDoesNotParseSetsNothing) {
  const std::string deep = R"({"u32":1,"foo":)" + std::string(5000, '[') + std::string(5000, ']') + "}";
  for (const std::string& text : std::vector<std::string>{"", "null", "7", R"({"u32":1,"i32":)", deep}) {
    test::Sample message;
    Zuz::Debug::JsonToPb(text, message);
    EXPECT_EQ(message.ShortDebugString(), "") << text.substr(0, 20);
  }
}

}  // namespace
