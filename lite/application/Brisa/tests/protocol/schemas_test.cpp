#include <gtest/gtest.h>

#include <QByteArray>

#include "lite/application/Brisa/tests/protocol/fixtures.h"
#include "lite/application/pellixwrapper/protosrc/svccmd_im_open_relay.pb.h"

namespace {

namespace pb = google::protobuf;

struct Counts {
  int messages = 0;
  int enumerations = 0;

  void Add(const pb::Descriptor* message) {
    ++messages;
    enumerations += message->enum_type_count();
    for (int i = 0; i < message->nested_type_count(); ++i) Add(message->nested_type(i));
  }
};

TEST(Schemas, AreRegisteredAtLoad) {
  const auto rows = ReadTable("schemas.txt");
  ASSERT_EQ(rows.size(), 116u);
  for (const auto& row : rows) {
    const pb::FileDescriptor* file = pb::DescriptorPool::generated_pool()->FindFileByName(row[0]);
    ASSERT_NE(file, nullptr) << row[0];
    Counts counts{.enumerations = file->enum_type_count()};
    for (int i = 0; i < file->message_type_count(); ++i) counts.Add(file->message_type(i));
    std::vector<std::string> found = {file->name(), file->package().empty() ? "-" : file->package(),
                                      std::to_string(counts.messages), std::to_string(counts.enumerations)};
    for (int i = 0; i < file->dependency_count(); ++i) found.push_back(file->dependency(i)->name());
    EXPECT_EQ(found, row);
  }
}

TEST(Schemas, OfTheMessagingServiceWorkWithoutDescriptors) {
  for (const char* file : {"imsvc_common.proto", "imsvc_im_open_common.proto", "svccmd_im_open_relay.proto"}) {
    EXPECT_EQ(pb::DescriptorPool::generated_pool()->FindFileByName(file), nullptr) << file;
  }
  quillon::im::im_service::im_open::relay::ReqBody request;
  request.mutable_msg_sdk_data()->set_uint32_sdk_appid(5);
  request.set_bytes_body("hi");
  EXPECT_EQ(request.SerializeAsString(), "\x0a\x02\x08\x05\x12\x02hi");
}

TEST(Schemas, GiveTheKnownBytes) {
  const struct {
    const char* type;
    const char* text;
    const char* hex;
  } cases[] = {
      {"codec.QAppRequest", "trace_id: ''", "821000"},
      {"quillon.im.cs.subcmd0x504.ReqBody", "uint32_sub_cmd: 1 msg_subcmd0x1_req_all { uint32_seq: 0 }",
       "080112020800"},
      {"quillon.im.cs.subcmd0x50a.ReqBody", "msg_subcmd_0x50a_req_body {}", "d25000"},
      {"quillon.im.cs.subcmd0x52b.SubCmd0x1ReqGetForbidSpeechInfo", "str_course_abs_id: 12345", "08b960"},
      {"quillon.im.cs.cmd0x6ff.subcmd0x505.SubCmd0x2RspCourseInfo", "uint32_update_ts: 1", "800101"},
      {"quillon.im.cs.cmd0x6ff.subcmd0x52a.QuestionInfo",
       "uint32_seq: 1 uint32_mode: 2 str_question: '' uint32_role: 3", "a00601a80602b20600b80603"},
      {"quillon.im.cs.cmd0x3a0.SubCmd0xfReqLeaveRoom", "uint32_uid_type: 0", "1800"},
      {"quillon.im.cs.cmd0x3a4.Attr", "sint32_code_page: -1", "0801"},
      {"quillon.im.cs.cmd0x3b3.ReqBody", "msg_subcmd_0x2_req_setroleidlist {}", "1a00"},
      {"quillon.im.cs.cmd0x40f.SubCmd0x4ReqClassStatus", "uint32_status: 0 uint64_timestamp: 1", "08002801"},
      {"quillon.im.cs.cmd0x410.SubCmd0x1ReqHeartBeat", "labels {}", "3a00"},
      {"quillon.im.cs.cmd0x410.SubCmd0x3ReqEnterRoom", "labels {}", "3200"},
      {"quillon.im.cs.cmd0x414.Education", "rpt_sub_termid: [1, 2]", "20012002"},
      {"nexo.pelt_zuz_media_service.go_zuz_userlist_event.ExportUserListReq",
       "head_info { srv_appid: 201 } term_id: 12345", "0a0308c90110b960"},
      {"zuz_handup.HandupExt_State", "mic_state: DEV_NO", "08ffffffffffffffffff01"},
  };
  for (const auto& [type, text, hex] : cases) {
    EXPECT_EQ(QByteArray::fromStdString(NewMessage(type, text)->SerializeAsString()).toHex().toStdString(), hex)
        << type;
  }
}

}  // namespace
