#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>

#include "lite/application/Brisa/tests/protocol/fixtures.h"
#include "lite/application/Brisa/util/PB2Json/pb2json.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "tests/support/qt/application.h"

namespace {

using namespace Zuz::ProtoDef;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::Pair;

class Traces : public testing::Test {
 protected:
  Traces() {
    test_support::StartQtOffscreen();
    static std::once_flag started;
    std::call_once(started, BaseLib::Debug::Init_RunInMainThread, nullptr);
    BaseLib::Debug::detail::ExchangeErrorCollector(
        [this](ZUZ_LOG_TYPE type, const QString& text) { traces_.emplace_back(type, text.toStdString()); });
  }
  ~Traces() override { BaseLib::Debug::detail::ExchangeErrorCollector(nullptr); }

  std::vector<std::pair<ZUZ_LOG_TYPE, std::string>> traces_;
};

TEST_F(Traces, APrinterWritesOneReadableLine) {
  const CZuzProtoDef chat = Record("0x3a4");
  const std::string body =
      NewMessage("quillon.im.cs.cmd0x3a4.ReqBody", "uint32_msg_seq: 3 str_remark: '小明{}'")->SerializeAsString();
  chat.printReq("<[SendData]", chat.usageLimit, (std::string(chat.cmd) + chat.desc).c_str(), body);
  chat.printReq("cut", ForD12, "t", body.substr(0, body.size() - 1));
  chat.printRsp("empty", ProtoUsageLimit(5), "t", "");
  EXPECT_THAT(
      traces_,
      ElementsAre(
          Pair(ZUZ_LOG_PROTO, "<[SendData] [0x3a4发送聊天消息][ForZUZ]: uint32_msg_seq: 3\nstr_remark: \"小明{}\"\n"),
          Pair(ZUZ_LOG_PROTO, "cut [t][ForD12]: uint32_msg_seq: 3\n"), Pair(ZUZ_LOG_PROTO, "empty [t][ForBoth]: ")));
}

TEST_F(Traces, APrinterShowsOnlyTheLengthOfSecrets) {
  const std::string body = NewMessage("nexo.zuz_auth.EnterRoomAuthRsp", R"(
      user_sign { sign: "SECRET-1" privilege_map_encrypt: "SECRET-22" }
      live_info { group_room_info { room_name: "one" privilege_map_encrypt: "SECRET-333" } }
      live_auth_token { auth_token: "SECRET-4444" token_ttl: 60 })")
                               ->SerializeAsString();
  Record("EnterRoomAuth").printRsp("", ForBoth, "", body);
  EXPECT_THAT(traces_,
              ElementsAre(Pair(ZUZ_LOG_PROTO, AllOf(Not(HasSubstr("SECRET")), HasSubstr("sign: \"<8 bytes>\""),
                                                    HasSubstr("room_name: \"one\""), HasSubstr("token_ttl: 60")))));

  traces_.clear();
  for (size_t length = 0; length < body.size(); ++length) {
    Record("EnterRoomAuth").printRsp("", ForBoth, "", body.substr(0, length));
  }
  EXPECT_THAT(traces_, testing::Each(Pair(ZUZ_LOG_PROTO, Not(HasSubstr("SECRET")))));
}

TEST_F(Traces, AnIntegerGetterReportsWhatItRefuses) {
  int32_t value = 0;
  EXPECT_TRUE(PB2Json::GetIntFromJsonValue(4.0, value));
  EXPECT_FALSE(PB2Json::GetIntFromJsonValue(1.5, value));
  EXPECT_EQ(value, 4);
  EXPECT_THAT(
      traces_,
      ElementsAre(Pair(ZUZ_LOG_ERROR, "GetIntFromJsonValue: Json value(1.5) should be int, uint or string type"),
                  Pair(ZUZ_LOG_ERROR, HasSubstr("!\"Json value should be int, uint or string type\""))));
}

}  // namespace
