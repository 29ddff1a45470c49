#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "lite/application/Brisa/tests/protocol/fixtures.h"
#include "lite/application/Brisa/util/debug/json_conversion.h"
#include "lite/framework/edubase/base/runtime.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace {

namespace pb = google::protobuf;
using namespace Zuz::ProtoDef;
using Field = pb::FieldDescriptor;

// Sets every field, the repeated ones twice, to values that differ and that need the field's whole width. Messages
// without fields are left out, as they do not come back from JSON.
void Fill(pb::Message& message, uint32_t& serial) {
  const pb::Reflection* reflection = message.GetReflection();
  for (int i = 0; i < message.GetDescriptor()->field_count(); ++i) {
    const Field* field = message.GetDescriptor()->field(i);
    const auto put = [&](auto set, auto add, auto value) {
      (reflection->*(field->is_repeated() ? add : set))(&message, field, value);
    };
    for (int copy = 0; copy < (field->is_repeated() ? 2 : 1); ++copy) {
      using R = pb::Reflection;
      const uint32_t n = ++serial;
      switch (field->cpp_type()) {
        case Field::CPPTYPE_INT32:
          put(&R::SetInt32, &R::AddInt32, INT32_MIN + int32_t(n));
          break;
        case Field::CPPTYPE_UINT32:
          put(&R::SetUInt32, &R::AddUInt32, UINT32_MAX - n);
          break;
        case Field::CPPTYPE_INT64:
          put(&R::SetInt64, &R::AddInt64, INT64_MIN + n);
          break;
        case Field::CPPTYPE_UINT64:
          put(&R::SetUInt64, &R::AddUInt64, UINT64_MAX - n);
          break;
        case Field::CPPTYPE_DOUBLE:
          put(&R::SetDouble, &R::AddDouble, n / 3.0);
          break;
        case Field::CPPTYPE_FLOAT:
          put(&R::SetFloat, &R::AddFloat, n / 3.0f);
          break;
        case Field::CPPTYPE_BOOL:
          put(&R::SetBool, &R::AddBool, n % 2 == 0);
          break;
        case Field::CPPTYPE_ENUM:
          put(&R::SetEnum, &R::AddEnum, field->enum_type()->value(n % field->enum_type()->value_count()));
          break;
        case Field::CPPTYPE_STRING:
          put(&R::SetString, &R::AddString, "课" + std::string(1, '\0') + std::to_string(n));
          break;
        case Field::CPPTYPE_MESSAGE:
          if (field->message_type()->field_count() == 0) break;
          Fill(*(field->is_repeated() ? reflection->AddMessage(&message, field)
                                      : reflection->MutableMessage(&message, field)),
               serial);
          if (!field->is_repeated() && reflection->GetMessage(message, field).ByteSizeLong() == 0) {
            reflection->ClearField(&message, field);
          }
          break;
      }
    }
  }
}

struct Sample {
  std::string bytes;
  std::string json;
};

Sample FullSample(const std::string& type) {
  const auto message = NewMessage(type);
  uint32_t serial = 0;
  Fill(*message, serial);
  const Sample sample{.bytes = message->SerializeAsString(), .json = JsonOf(*message)};

  message->Clear();
  Zuz::Debug::JsonToPb(sample.json, *message);
  EXPECT_TRUE(message->SerializeAsString() == sample.bytes) << type << " does not survive " << sample.json;
  return sample;
}

void ExpectTypes(const std::string& name, const std::string& request_type, const std::string& reply_type) {
  const Sample request = FullSample(request_type);
  const Sample reply = FullSample(reply_type);
  EXPECT_TRUE(Convert(Record(name).jsonToPb, request.json) == request.bytes) << name;
  EXPECT_EQ(Convert(Record(name).pbToJson, reply.bytes), reply.json) << name;
}

// One test, because the general edition's change to the table cannot be undone.
TEST(CommandTable, HoldsEveryCommandAndRepointsTwoPushesInTheGeneralEditionOnly) {
  const std::map<std::string, ProtoKind> kinds = {
      {"Normal", ProtoKind::Normal}, {"BigData", ProtoKind::BigData}, {"Push", ProtoKind::Push}};
  const std::map<std::string, ProtoUsageLimit> editions = {
      {"ForZUZ", ForZUZ}, {"ForD12", ForD12}, {"ForBoth", ForBoth}};
  ZuzRuntime::Instance()->SetRunType(nullptr, AppD12Student);
  DynamicRegistePBToMap();

  const auto rows = ReadTable("commands.txt");
  ASSERT_EQ(rows.size(), 136u);
  for (const auto& row : rows) {
    SCOPED_TRACE(row[0]);
    const CZuzProtoDef record = Record(row[0]);
    EXPECT_EQ(record.cmd, row[0]);
    EXPECT_EQ(record.kind, kinds.at(row[1]));
    EXPECT_EQ(record.usageLimit, editions.at(row[2]));
    EXPECT_EQ(record.printReq == nullptr, record.kind == ProtoKind::Push);
    EXPECT_NE(record.printRsp, nullptr);
    ExpectTypes(row[0], row[3], row[4]);
  }

  const CZuzProtoDef before = Record("0x210_0x103");
  ZuzRuntime::Instance()->SetRunType(nullptr, AppZuz);
  DynamicRegistePBToMap();
  const std::string lottery = "quillon.im.s2c.msgtype0x210.submsgtype0x103.MsgBodyForTarnLottery";
  ExpectTypes("0x210_0x103", lottery, lottery);
  ExpectTypes("0x210_0x102", "quillon.zuz.nimbo.PushMsgBody", "quillon.zuz.nimbo.PushMsgBody");
  EXPECT_NE(Record("0x210_0x103").printRsp, before.printRsp);
  EXPECT_STREQ(Record("0x210_0x103").desc, before.desc);
}

TEST(CommandTable, KeepsTheOnlineListRecordOfTheCommandWithTwoMeanings) {
  EXPECT_STREQ(Record("0x6ff_0x529").desc, "获取在线列表");
}

TEST(CommandTable, LeavesTheRecordAloneForAnUnknownName) {
  for (const char* name : {"", "0x3A0", "0x3a0 ", "0x6ff_0x507"}) {
    CZuzProtoDef record{.desc = "fallback"};
    EXPECT_FALSE(GetProtoDef(name, record)) << name;
    EXPECT_STREQ(record.desc, "fallback");
  }
}

// Runs protoc's --encode or --decode.
std::string Protoc(const std::string& operation, const std::string& type, const std::string& input) {
  const std::string folder = test_support::SourcePath("lite/application/eduproto/proto");
  return test_support::OutputOf({"protoc", "-I" + folder, "-I" + folder + "/common", operation + "=" + type,
                                 NewMessage(type)->GetDescriptor()->file()->name()},
                                {.input = input});
}

TEST(Converters, AgreeWithProtoc) {
  const struct {
    const char* type;
    const char* request_of;  // The record that makes this type, if any.
    const char* reply_of;    // The record that reads it, if any.
    const char* text;
    const char* json;
  } cases[] = {
      {"quillon.im.cs.cmd0x3a4.ReqBody", "0x3a4", nullptr,
       "msg_body { msg_rich_text { msg_attr { sint32_code_page: -1 } rpt_msg_elems { msg_text { bytes_str: '你好' } } "
       "} }",
       R"({"msg_body":{"msg_rich_text":{"msg_attr":{"sint32_code_page":-1},)"
       R"("rpt_msg_elems":[{"msg_text":{"bytes_str":"data:code/hex;e4bda0e5a5bd"}}]}}})"},
      {"zuz_handup.ZuzRoomHandupPushMsgBody", "0x210_0x32c8", "0x210_0x32c8",
       "subcmd0x3_user_ctlinfo { roomid: 9007199254740993 user_ctlinfo { user_nexthandup_state: UHS_SPEAKING } } "
       "push_time: '17'",
       R"({"push_time":"data:code/hex;3137",)"
       R"("subcmd0x3_user_ctlinfo":{"roomid":"9007199254740993","user_ctlinfo":{"user_nexthandup_state":4}}})"},
      {"zuz_classroom_heartbeat.LiveHeartbeatRsp", nullptr, "LiveHeartbeat",
       "header { code: -3 } next_latency: 30 room_state { business_infos { data_version: -1 } }",
       R"({"header":{"code":-3},"next_latency":30,"room_state":{"business_infos":[{"data_version":"-1"}]}})"},
      {"codec.QAppRequest", nullptr, nullptr, R"(version: 50209 seq: 8 body: '\000\377' trace_id: '')",
       R"({"body":"data:code/hex;00ff","seq":"8","trace_id":"data:code/hex;","version":50209})"},
  };
  for (const auto& [type, request_of, reply_of, text, json] : cases) {
    SCOPED_TRACE(type);
    const std::string bytes = Protoc("--encode", type, text);
    const auto message = NewMessage(type);
    Zuz::Debug::JsonToPb(json, *message);
    EXPECT_EQ(message->SerializeAsString(), bytes);
    EXPECT_EQ(Protoc("--decode", type, message->SerializeAsString()), NewMessage(type, text)->DebugString());
    EXPECT_EQ(JsonOf(*message), json);
    if (request_of) {
      EXPECT_EQ(Convert(Record(request_of).jsonToPb, json), bytes);
    }
    if (reply_of) {
      EXPECT_EQ(Convert(Record(reply_of).pbToJson, bytes), json);
    }
  }
}

TEST(Converters, KeepOnlyTheCompleteFieldsOfACutBody) {
  const Converter to_json = Record("0x6ff_0x504").pbToJson;
  std::string whole;
  std::string whole_json = "null";
  for (const char* text :
       {"uint32_sub_cmd: 300", "int32_result: -1", "msg_subcmd0x1_rsp_all { uint32_seq: 70000 str_all: 'courses' }"}) {
    const std::string field = NewMessage("quillon.im.cs.subcmd0x504.RspBody", text)->SerializeAsString();
    for (size_t length = 0; length < field.size(); ++length) {
      EXPECT_EQ(Convert(to_json, whole + field.substr(0, length)), whole_json) << text << " cut at " << length;
    }
    whole += field;
    whole_json = Convert(to_json, whole);
  }
  EXPECT_THAT(whole_json, testing::HasSubstr("70000"));

  // Here the sub-message has its full length, and the fault lies inside it.
  EXPECT_EQ(Convert(to_json, "\x08\x01\x1a\x02\x08\x80\x10\x05"), R"({"uint32_sub_cmd":1})");
}

TEST(Converters, DoWithoutRequiredFields) {
  EXPECT_EQ(
      Convert(Record("0x1001").jsonToPb, R"({"msg_subcmd0x1_req_get_term_blacklist":{"uint32_video_room_id":3}})"),
      "\x12\x02\x10\x03");
  EXPECT_EQ(Convert(Record("UserLoginCheck").pbToJson, "\x0a\x02\x30\x04"), R"({"info":{"platform":4}})");
}

}  // namespace
