#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/course_list.h"
#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/module/core/login/account_mark.h"
#include "lite/application/Brisa/tests/client/client_test.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/eduproto/proto/Cmd0x504.pb.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/service/messaging/logins.h"

namespace {

namespace Base = BaseLib::Base;
using namespace std::chrono_literals;
using service::Directory;
using service::Response;
using test_support::WaitFor;
using testing::ElementsAre;
using testing::FieldsAre;

class BeforeLogin : public ClientTest {
 protected:
  BeforeLogin() : ClientTest(0) {}

  static void Age(std::chrono::minutes age) {
    QVariantMap record;
    Base::GetConfig("login_mrlLoginInfo", record, false);
    record["time"] = Util::Time::GetRegulatedMilliTimeAsquint64() - age / 1ms;
    Base::SetConfig("login_mrlLoginInfo", record, false);
  }

  ILoginCoreController& login_ = Global<ILoginCoreController>();
};

TEST_F(BeforeLogin, AStoredLoginLastsAsLongAsItsKeys) {
  const struct {
    const char* key;
    std::chrono::minutes age;
    quint64 user;
  } cases[] = {{"p_skey", 29min, 123}, {"p_skey", 31min, 0}, {"uid_a2", 359h, 123}, {"p_lskey", 360h, 0}};
  for (const auto& [key, age, user] : cases) {
    login_.SaveLoginKeysInfo({}, {{"p_luin", "o00123"}, {key, "secret"}});
    Age(age);
    // The same keys again do not make it younger.
    login_.SaveLoginKeysInfo({}, {{"p_luin", "o00123"}, {key, "secret"}});
    EXPECT_EQ(login_.CanDirectLoginLastUser(), user) << key;
  }
  EXPECT_FALSE(QFile::permissions(Base::GetCommonConfigPath()) & (QFile::ReadGroup | QFile::ReadOther));

  login_.SaveLoginKeysInfo({}, {{"uid", "5"}, {"uid_a2", "other"}});
  EXPECT_FALSE(login_.TryDirectLoginUser(6));
  EXPECT_EQ(login_.CanDirectLoginLastUser(), 0u);
}

TEST_F(BeforeLogin, AWebLoginFollowsLoginUserOnceAndNotForAMarkedAccount) {
  EXPECT_FALSE(login_.Login({"123"}));
  {
    const AccountMark mark("123");
    EXPECT_FALSE(login_.Login({"123", "password"}));
  }
  EXPECT_TRUE(login_.Login({"123", "password"}));
  const ILoginCoreController::LoginKeys cookies = {{"skey", "k"}, {"p_uin", ""}, {"p_luin", "o0123"}};
  EXPECT_TRUE(login_.OnWebUserLogin(cookies, {}, true));
  EXPECT_EQ(login_.GetCurrentLoginUin(), 123u);
  EXPECT_EQ(login_.GetCurrentLoginType(), ILoginCoreController::ZoqLogin);
  EXPECT_FALSE(login_.GetWebSKey(false).contains("p_uin"));
  EXPECT_FALSE(login_.OnWebUserLogin(cookies, {}, true));
}

TEST_F(BeforeLogin, TheSignatureIsAskedForFiveTimesOverHttps) {
  service_.http().Script("*", "*/get_login_sig", Response::Status(503), 4);
  const QString ticket = service_.Use<service::Logins>().IssueTicket(Directory::kTeacher).c_str();
  login_.OnMrlUserLogin({{"uid_uin", "20001"}, {"uid_a2", ticket}}, "no JSON");
  EXPECT_EQ(login_.GetCurrentLoginNickName(), "Murmel登录");

  ASSERT_TRUE(WaitFor([this] { return login_.GetParloTinyId() == messenger_.TinyIdOf(Directory::kTeacher); }));
  const auto requests = service_.http().Requests("*", "*/get_login_sig");
  EXPECT_EQ(std::ranges::count(requests, true, &service::Request::tls), 5);
  EXPECT_TRUE(WaitFor([this] { return QFile::exists(login_.GetHeadImageFile(0)); }));
  EXPECT_EQ(login_.GetCurrentLoginNickName(), "林老师");
  login_.LogOut();
  EXPECT_TRUE(WaitFor([this] { return !messenger_.IsLoggedIn(Directory::kTeacher); }));
}

class Messaging : public ClientTest {
 protected:
  void Send(int retries) {
    std::string body = "ping";
    Zuz::Net::SendCSRequestViaBuf(room_, "echo", {}, body, Collect(), false, true, retries);
  }

  CCoreControllerBase* room_ = OpenClassRoom();
};

TEST_F(Messaging, ACutConnectionFailsItsRequestsAndRecovers) {
  std::vector<int> states;
  Zuz::Core::GetGoloableController()->Listen<IJorumCoreController::Evt_ConnectStateChange>(
      [&](const IJorumCoreController::Evt_ConnectStateChange& event) { states.push_back(event.connected); });
  commands_.Handle("echo", [](const service::Call& call) { return service::Reply{.body = call.body}; });
  commands_.Script("echo", {.delay = 1h});
  Send(0);
  Settle();
  messenger_.SetDown(true);
  EXPECT_EQ(NextAnswer().code, 9519);
  Send(0);
  EXPECT_EQ(NextAnswer().code, 9508);

  Send(30);
  messenger_.SetDown(false);
  EXPECT_THAT(NextAnswer(), FieldsAre(0, "ping"));
  EXPECT_THAT(states, ElementsAre(0, 1));
  EXPECT_GE(Global<IJorumCoreController>().GetProtoSuccessStateNumInTwoMinutes().errorCount, 2);
}

TEST_F(Messaging, AStoredPushIsHandledAndAcknowledgedOnce) {
  std::string seen;
  std::vector<uint64_t> acknowledged;
  Zuz::Net::RegeditSCPush(room_, "0x210_0x4", [&](const std::string& body) { seen += body; });
  room_->Listen<IJorumCoreController::Evt_PushAck>(
      [&](const IJorumCoreController::Evt_PushAck& event) { acknowledged.push_back(event.storeSeq); });
  Global<IJorumCoreController>().DispathPushFromTiny("no frame");
  for (const service::Push& push : {service::Push{"0x4", "a", 7}, {"0x4", "a", 7}, {"0x4", "b"}, {"0x4", "b"}})
    commands_.Send(Directory::kTeacher, push);
  ASSERT_TRUE(WaitFor([&] { return seen.ends_with("bb"); }));
  EXPECT_EQ(seen, "abb");
  EXPECT_THAT(acknowledged, ElementsAre(7));
  EXPECT_EQ(Traced("SCPush decode error"), 1);
}

class CourseList : public ClientTest {
 protected:
  void Fetch(unsigned seq, const std::string& folders) {
    quillon::im::cs::subcmd0x504::RspBody reply;
    reply.mutable_msg_subcmd0x1_rsp_all()->set_uint32_seq(seq);
    reply.mutable_msg_subcmd0x1_rsp_all()->set_str_all(folders);
    commands_.Script("0x6ff_0x504", service::Reply::Of(reply));
    courses_.FetchCourseListInc();
    ASSERT_TRUE(WaitFor([this] { return !courses_.IsFetchingList(); }));
  }

  ICourseListCoreController& courses_ = Global<ICourseListCoreController>();
};

TEST_F(CourseList, MergesUsableRepliesOnly) {
  Fetch(8, R"({"folders": 3})");
  Fetch(9, R"({"folders": [7, {"list": [{"name": "no id"}, {"course_id": "200", "folder_id": 5, "rank": "x"}]}]})");
  EXPECT_EQ(commands_.Calls("0x6ff_0x504").at(0).body, commands_.Calls("0x6ff_0x504").at(1).body);

  QVector<ICourseListCoreController::CourseInfo> list;
  courses_.GetCourseList(list);
  EXPECT_EQ(list.size(), 2);
  courses_.GetMyAttentCourseList(list);
  EXPECT_EQ(list.value(0).course_id, 200u);
  courses_.GetMyTeachingCourseList(list);
  EXPECT_EQ(list.value(0).course_short_old_ID, Directory::kCourseId);
  EXPECT_EQ(Base::IntConfigOr("UinHaveRightToBeginClass", 0, true), 1);

  {
    // The client keeps asking the service for other things meanwhile.
    const auto lock = service_.Lock();
    service_.directory().courses.push_back({7, 70, "代数", 1, {}});
  }
  EXPECT_FALSE(courses_.GetCourseInfo(70));
  ASSERT_TRUE(WaitFor([this] { return courses_.GetCourseInfo(70); }));
  EXPECT_EQ(courses_.GetCourseInfo(70)->name, "代数");
}

TEST_F(CourseList, TheHistoryHoldsEachCourseOnceNewestFirst) {
  courses_.AddResentCourseHistory(7, "A");
  courses_.AddResentCourseHistory(8, "B");
  courses_.AddResentCourseHistory(7, "C");
  QVariant stored;
  Base::GetConfig("CourseHistory", stored, true);
  EXPECT_EQ(stored.toByteArray(), QByteArray::fromHex("00000002 00000007 00000002 0043 00000008 00000002 0042"));
}

}  // namespace
