#include "tests/service/web/tiny_channel.h"

#include "lite/application/Brisa/module/core/CefInitAndTinyChannel/tiny_channel_controller.h"
#include "lite/application/Brisa/module/core/CefInitAndTinyChannel/tiny_dns_parse_controller.h"
#include "lite/application/Brisa/tests/pages/web_client_test.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x52.pb.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/service/core/text.h"
#include "tests/service/messaging/messenger.h"

namespace {

using service::ParseJson;
using test_support::WaitFor;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

constexpr char kPagePath[] = "/student/swInit-tiny-pc-sdk.html";

class TinyChannel : public WebClientTest {
 protected:
  TinyChannel() : WebClientTest(AppD12Student) {
    Commands().Handle("TerminalKick",
                      [](const service::Call& call) { return service::Reply{.body = call.body + '!'}; });
  }

  ~TinyChannel() override { messenger_.SetDown(false); }

  void LogIn() {
    tiny_.InitTinyWebview();
    StartLogin();
    ASSERT_TRUE(LogsIn());
  }

  std::pair<int, std::string> Send(std::string body) {
    std::optional<std::pair<int, std::string>> answer;
    Zuz::Net::SendCSRequestViaBuf(&tiny_, "TerminalKick", {}, body,
                                  [&](int code, const std::string&, const std::string& data) {
                                    answer = {code, data};
                                  });
    return WaitFor([&] { return answer.has_value(); }) ? *answer : throw std::runtime_error("no answer");
  }

  int Subscriptions() const {
    return std::ranges::count(server_.ApiCalls(kUin), R"({"func":"enableReliable","param":{"labels":)"
                                                      R"([{"key":"roomId","value":"77"}],"roomId":"77"}})");
  }

  service::Messenger& messenger_ = Service().Use<service::Messenger>();
  service::TinyChannel& server_ = Service().Use<service::TinyChannel>();
  CInitTinyChannelCoreController& tiny_ =
      dynamic_cast<CInitTinyChannelCoreController&>(*Zuz::Core::FindGlobalController<IInitTinyChannelCoreController>());
};

TEST_F(TinyChannel, CarriesCommandsAndPushesOfTheClientAndOfPages) {
  server_.Script("tiny.unifiedConn", ParseJson(R"({"channelCode": 5})"));
  LogIn();
  ASSERT_EQ(Login().TinyConnectedWhenLogin(), ILoginCoreController::kTinyConnected);
  const std::string bytes("a\0\xFF", 3);
  EXPECT_THAT(Send(bytes), Pair(0, bytes + '!'));

  struct Case {
    const char* rsp;
    int code;
    const char* data;
  };
  for (const auto& [rsp, code, data] : std::initializer_list<Case>{
           {R"({"channelCode": 5})", 0, "x!"},
           {R"({"channelCode": 5, "errCode": 1005, "errMsg": "no"})", 5, "no"},
           {R"({"errCode": 501003, "errMsg": 1})", 501003, ""},
           {R"({"channelCode": 572200})", 572200, ""},
           {R"([])", -3, "rsp no baseinfo"},
           {R"({"baseInfo": {"url": "u", "traceId": "t"}})", -5, "no appidno bizbody"},
           {R"({"baseInfo": {"appId": 1, "url": "u", "traceId": "t"}, "bizBody": {"bizBuff": 1}})", -4,
            "bizBuff error"},
       }) {
    server_.Script("pc.TerminalKick", ParseJson(rsp));
    EXPECT_THAT(Send("x"), Pair(code, data)) << rsp;
  }

  OpenPage();
  std::vector<std::pair<std::string, bool>> pushes;
  Zuz::Net::RegeditSCPushWithAllSeqAndTraceid(
      &tiny_, "0x210_0x52",
      [&](const std::string& body, auto, auto, auto& ext) { pushes.emplace_back(body, ext.fromTiny); });
  messenger_.SetDown(true);
  ASSERT_TRUE(WaitFor([&] { return !messenger_.IsLoggedIn(kUin); }));
  quillon::im::s2c::msgtype0x210::submsgtype0x52::MsgBody push;
  push.add_rpt_msg_entry()->mutable_msg_msg_head()->set_uint64_from_uin(1ULL << 60);
  Commands().Send(kUin, {"0x52", push.SerializeAsString()});
  EXPECT_THAT(Heard("CallJsClient_OnServerTinyPushArrived")[0].toStdString(), HasSubstr(R"("url":"82")"));
  ASSERT_TRUE(WaitFor([&] { return !pushes.empty(); }));
  EXPECT_THAT(pushes, ElementsAre(Pair(push.SerializeAsString(), true)));

  const QString request =
      R"({"callback":"f","seq":200000000,"data":{"baseInfo":{"url":"TerminalKick"},"bizBody":{"bizBuff":"YQ=="}}})";
  EXPECT_EQ(Call("ZuzSendTinyCsRequest", request), kSuccess);
  const Json::Value relayed = ParseJson(Heard("CallJsClient_OnTinyCsRequestRsp")[0].toStdString());
  EXPECT_EQ(relayed["seq"], 200000000);
  EXPECT_EQ(ParseJson(relayed["rsp"].asString())["rsp"]["bizBody"]["bizBuff"], "YSE=");
  EXPECT_THAT(Call("ZuzSendTinyCsRequest", request).toStdString(), HasSubstr("seq not valid"));

  static_cast<CTinyDnsParseCoreController*>(tiny_.FindController<ITinyDnsParseCoreController>())->GetTinyIpList();
  std::string addresses;
  EXPECT_TRUE(WaitFor([&] { return BaseLib::Base::GetConfig("tinyDoMainIpList", addresses, false); }));
  EXPECT_EQ(addresses, "tutoring.quillon.test_127.0.0.1");
}

TEST_F(TinyChannel, RecoversFromACutAndFromAStoppedHeartbeatAndSubscribesAgain) {
  LogIn();
  tiny_.NotifyClassRoomInfo(true, 77);
  ASSERT_TRUE(WaitFor([&] { return Subscriptions() == 1; }));
  server_.Disconnect(kUin);
  ASSERT_TRUE(WaitFor([&] { return !tiny_.TinyOk(); }));
  EXPECT_THAT(Send("waits"), Pair(0, "waits!"));
  EXPECT_TRUE(WaitFor([&] { return Subscriptions() == 2; }));

  const size_t loads = Service().http().Requests("*", kPagePath).size();
  server_.Freeze(kUin);
  Commands().Script("TerminalKick", service::Reply::Lost());
  EXPECT_THAT(Send("lost"), Pair(-3, "tiny reconnected"));
  EXPECT_EQ(Service().http().Requests("*", kPagePath).size(), loads + 1);
  EXPECT_TRUE(WaitFor([&] { return Subscriptions() == 3; }));
  EXPECT_THAT(Send("again"), Pair(0, "again!"));
}

TEST_F(TinyChannel, WithThePageDeadTheLoginGoesOnOverTheMessagingChannel) {
  Service().http().Script("*", kPagePath, service::Response::Status(404), 2);
  LogIn();
  EXPECT_EQ(Login().TinyConnectedWhenLogin(), ILoginCoreController::kTinyFailed);
  EXPECT_THAT(Send("x"), Pair(0, "x!"));
  EXPECT_FALSE(tiny_.TinyOk());
}

TEST_F(TinyChannel, AFatalLoginCodeGivesUpAtOnce) {
  server_.Script("tiny.unifiedConn", ParseJson(R"({"errCode": 572200})"));
  LogIn();
  EXPECT_EQ(Login().TinyConnectedWhenLogin(), ILoginCoreController::kTinyFailed);
  EXPECT_EQ(Traced("tiny登录rsp"), 1);
}

TEST(TinyToken, IsTheFirstKindThatTheKeysHold) {
  const auto token = [](const std::map<QString, QString>& keys) {
    const Json::Value token = Zuz::Tiny::UserToken(keys);
    return std::tuple(token["tokenType"].asInt(), token["zoqTokenType"].asInt(),
                      service::Base64Decoded(token["token"].asString()));
  };
  EXPECT_EQ(token({{"skey", "s"}, {"p_skey", "p"}, {"uid_a2", "a"}}), std::tuple(1, 2, "p"));
  EXPECT_EQ(token({{"uid_a2", "a"}, {"uid_type", "2"}}), std::tuple(2, 0, "a"));
  EXPECT_EQ(token({{"uid_a2", "a"}, {"uid_type", "1"}, {"uid_uin", "7"}, {"uid_origin_uid_type", "0"}}),
            std::tuple(0, 0, "uid_uin=7;uid_a2=a;uid_type=1;uid_origin_uid_type=0"));
}

}  // namespace
