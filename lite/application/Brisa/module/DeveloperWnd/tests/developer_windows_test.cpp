#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <filesystem>

#include "lite/application/Brisa/interfaces/developer.h"
#include "lite/application/Brisa/interfaces/remote_log_fetch.h"
#include "lite/application/Brisa/module/DeveloperWnd/RemoteLogFetchWnd/download_address.h"
#include "lite/application/Brisa/tests/client/client_test.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/eduproto/proto/Cmd0x1000.pb.h"
#include "lite/application/eduproto/proto/Cmd0x510.pb.h"
#include "lite/application/eduproto/proto/NativeProto.pb.h"
#include "lite/application/eduproto/proto/zuz_class_msg.pb.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/service/delivery/class_messages.h"
#include "tests/service/delivery/log_relay.h"
#include "tests/service/delivery/object_storage.h"
#include "tests/support/home.h"
#include "tests/support/qt/application.h"
#include "tests/support/scoped_environment.h"

namespace {

namespace fs = std::filesystem;
namespace native = quillon::im::native;
namespace relay = quillon::im::cs::cmd0x1000;
namespace messages = quillon::zuz_class_msg;
namespace members = quillon::im::cs::subcmd0x510;
using test_support::WaitFor;

constexpr uint64_t kUser = 30001;

template <class T>
T* Child(QWidget* window, const char* name) {
  T* found = window ? window->findChild<T*>(name) : nullptr;
  EXPECT_TRUE(found) << name;
  return found;
}

class DeveloperWindows : public ClientTest {
 protected:
  DeveloperWindows() {
    test_support::WriteFile(test_support::Home() / "bin/xdg-open",
                            "#!/bin/sh\necho \"$1\" > ~/draft && mv ~/draft ~/opened\n");
    fs::permissions(test_support::Home() / "bin/xdg-open", fs::perms::owner_all);
  }

  template <class Interface>
  QWidget* Open() {
    QWidget* window = nullptr;
    Zuz::Core::CreateGFObjectInContext(CZuzContext::kGlobalID, Interface::xtml, &window);
    return window;
  }

  // The upload requests relayed so far, as protoc's classes read them.
  std::vector<native::UploadLogReq> Relayed() {
    std::vector<native::UploadLogReq> requests;
    for (const service::Call& call : commands_.Calls("0x1000")) {
      relay::ReqBody body;
      native::UploadLogReq request;
      if (!body.ParseFromString(call.body) || body.uint32_sub_cmd() != 1) continue;
      const auto& push = body.msg_subcmd0x1_req_sso_push();
      EXPECT_EQ(push.uint32_sub_cmd(), 3u);
      EXPECT_THAT(push.rpt_uint64_uin(), testing::ElementsAre(kUser));
      if (request.ParseFromString(push.bytes_push_data())) requests.push_back(request);
    }
    return requests;
  }

  static std::string Opened() {
    const fs::path file = test_support::Home() / "opened";
    return fs::exists(file) ? test_support::ReadFile(file) : std::string();
  }

  const test_support::ScopedEnvironment path_{"PATH", (test_support::Home() / "bin:").string() + std::getenv("PATH")};
  service::ObjectStorage& storage_ = service_.Use<service::ObjectStorage>();
  service::LogRelay& relay_ = service_.Use<service::LogRelay>();
  service::ClassMessages& messages_ = service_.Use<service::ClassMessages>();
};

TEST(DownloadAddress, OnlyHttpsAddressesOnTheStorageHostsGetTheSignature) {
  const struct {
    const char* address;
    const char* opened;
  } cases[] = {
      {"https://logs.storage.quillon.test/files/v2/a.zip", "https://logs.storage.quillon.test/files/v2/a.zip?sign=s"},
      {"https://courseware.storage.quillon.test/x", "https://courseware.storage.quillon.test/x?sign=s"},
      {"http://logs.storage.quillon.test/files/v2/a.zip", ""},
      {"https://evil.test/logs.storage.quillon.test", ""},
      {"https://logs.storage.quillon.test.evil.test/a", ""},
      {"https://me@logs.storage.quillon.test/a", ""},
      {"file:///etc/passwd", ""},
  };
  for (const auto& [address, opened] : cases)
    EXPECT_EQ(Zuz::Logs::SignedDownloadAddress(address, "?sign=s").toString().toStdString(), opened) << address;
}

TEST_F(DeveloperWindows, TheFetchWindowAsksAUserForLogsAndOpensTheSignedPackagesOfTheReply) {
  QWidget* window = Open<IUIRemoteLogFetchWndController>();
  ASSERT_TRUE(window);
  Global<IUIRemoteLogFetchWndController>().ShowWnd();
  // The signature comes at start.
  ASSERT_TRUE(WaitFor([&] { return !commands_.Calls("0x1000").empty(); }));
  Settle();

  auto* id = Child<QLineEdit>(window, "UinEdit");
  auto* count = Child<QLineEdit>(window, "LogCountEdit");
  auto* begin = Child<QLineEdit>(window, "LogBeginDateEdit");
  auto* end = Child<QLineEdit>(window, "LogEndDateEdit");
  auto* application = Child<QCheckBox>(window, "LogType_App");
  auto* messenger = Child<QCheckBox>(window, "LogType_parlo");
  auto* fetch = Child<QAbstractButton>(window, "Fetch");
  ASSERT_TRUE(id && count && begin && end && application && messenger && fetch);

  // Refused input sends nothing.
  id->setText("000");
  fetch->click();
  id->setText(QString::number(kUser));
  begin->setText("20240511");
  end->setText("20240510");
  fetch->click();
  application->setChecked(false);
  begin->clear();
  fetch->click();
  Settle();
  EXPECT_TRUE(Relayed().empty());

  // Both kinds, then only the messenger's with a date range, then only a begin date: no dates.
  application->setChecked(true);
  messenger->setChecked(true);
  count->setText("3");
  fetch->click();
  application->setChecked(false);
  begin->setText("20240501");
  end->setText("20240510");
  fetch->click();
  end->clear();
  fetch->click();
  Child<QAbstractButton>(window, "Query")->click();
  ASSERT_TRUE(WaitFor([&] { return Relayed().size() >= 4; }, std::chrono::seconds(5)))
      << Relayed().size() << " of " << commands_.Calls("0x1000").size();
  Settle();
  const std::vector<native::UploadLogReq> sent = Relayed();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].uint32_log_type(), 5u);
  EXPECT_EQ(sent[0].uint32_req_log_count(), 3u);
  EXPECT_FALSE(sent[0].has_uint32_req_log_begin_date());
  EXPECT_EQ(sent[1].uint32_log_type(), 4u);
  EXPECT_EQ(sent[1].uint32_req_log_begin_date(), 20240501u);
  EXPECT_EQ(sent[1].uint32_req_log_end_date(), 20240510u);
  EXPECT_FALSE(sent[2].has_uint32_req_log_begin_date());
  EXPECT_EQ(sent[3].uint32_log_type(), 0u);
  EXPECT_EQ(sent[3].uint32_req_log_count(), 0u);

  // The user's answer, as the relay brings it: the new upload first, then the history.
  native::UploadLogRsp reply;
  auto* fresh = reply.mutable_new_upload();
  fresh->set_uint64_operator_uin(service::Directory::kTeacher);
  fresh->set_str_extra_text("[ok]:30001(12KB;)");
  fresh->set_str_download_url("https://logs.storage.quillon.test/files/v2/1250000001/v4edulogs/a.zip");
  auto* forged = reply.add_history_logs();
  forged->set_str_extra_text("<b>old</b>");
  forged->set_str_download_url("https://evil.test/a.zip");
  reply.add_history_logs()->set_str_extra_text("no address");
  relay::SSOPush_0x210_1001 push;
  push.set_uint64_from_uin(kUser);
  push.set_uint32_sub_cmd(4);
  push.set_bytes_push_data(reply.SerializeAsString());
  commands_.Send(service::Directory::kTeacher, {.command = "0x1000", .body = push.SerializeAsString()});

  auto* list = Child<QTableView>(window, "logList");
  ASSERT_TRUE(list);
  QAbstractItemModel* rows = list->model();
  ASSERT_TRUE(WaitFor([&] { return rows->rowCount() == 3; }));
  EXPECT_EQ(rows->index(0, 0).data().toString(), QString::number(service::Directory::kTeacher));
  EXPECT_EQ(rows->index(0, 3).data().toString(), "[ok]:30001(12KB;)");
  EXPECT_EQ(rows->index(1, 3).data().toString(), "<b>old</b>");

  {
    relay::ReqBody body;
    ASSERT_TRUE(body.ParseFromString(commands_.Calls("0x1000").front().body));
    EXPECT_EQ(body.uint32_sub_cmd(), 2u);
    EXPECT_EQ(body.msg_subcmd0x2_req_pindle_sig().uint32_from(), 1u);
  }
  emit list->doubleClicked(rows->index(1, 0));
  emit list->doubleClicked(rows->index(2, 0));
  emit list->doubleClicked(rows->index(0, 0));
  ASSERT_TRUE(WaitFor([] { return !Opened().empty(); }));
  EXPECT_THAT(Opened(), testing::StartsWith(fresh->str_download_url() + "?sign="));
  const std::string sign = Opened().substr(fresh->str_download_url().size() + 6, 32);
  const auto lock = service_.Lock();
  EXPECT_TRUE(storage_.Redeem(sign.substr(0, sign.find('\n')))) << "a signature the storage handed out";
}

TEST_F(DeveloperWindows, TheDeveloperWindowRestoresItsSwitchesAndStoresWhatIsTicked) {
  BaseLib::Base::SetIntConfig("TestEvnParloAppid", 2, false);
  BaseLib::Base::SetIntConfig("int_forceSdkEnterRoom", 2, false);
  BaseLib::Base::SetIntConfig("AutoOpenDevWnd", 5, false);
  QWidget* window = Open<IUIDeveloperController>();
  ASSERT_TRUE(window);
  auto& developer = Global<IUIDeveloperController>();
  EXPECT_TRUE(developer.TestEventSettingRedEnd());
  EXPECT_EQ(Child<QComboBox>(window, "SelectParloAppID")->count(), 6);
  EXPECT_EQ(Child<QComboBox>(window, "SelectParloAppID")->currentIndex(), 2);
  EXPECT_EQ(Child<QComboBox>(window, "SelectSSOChanelType")->count(), 4);
  EXPECT_FALSE(Child<QCheckBox>(window, "forceSdkEnterRoom")->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(window, "AutoOpenDevWnd")->isChecked());

  const struct {
    const char* button;
    int codec;
  } codecs[] = {{"audio_code_4012", 4012}, {"audio_code_4219", 4219}, {"audio_code_csc", 0}};
  for (const auto& [button, codec] : codecs) {
    Child<QAbstractButton>(window, button)->click();
    EXPECT_EQ(developer.GetSpcAudioCodeType(), codec) << button;
  }
  Child<QAbstractButton>(window, "DisablePushAck")->click();
  EXPECT_TRUE(developer.IsButtonCheck(IUIDeveloperController::kDisablePushAck));
  EXPECT_FALSE(developer.IsButtonCheck(IUIDeveloperController::CheckButtonType(5)));

  // Logged in, a channel is still stored and applied.
  Child<QComboBox>(window, "SelectSSOChanelType")->setCurrentIndex(3);
  EXPECT_EQ(BaseLib::Base::IntConfigOr("SSOChanelEvn", -1, false), 3);
  EXPECT_EQ(Zuz::Core::GetTestEvnType(), Zuz::Core::TET_UatEvn_NormalSSOEvn);
  Child<QAbstractButton>(window, "openTinyWindow")->click();
  EXPECT_EQ(BaseLib::Base::IntConfigOr("OpenTinyWnd", 0, false), 1);
  Child<QAbstractButton>(window, "AutoOpenDevWnd")->click();
  EXPECT_EQ(BaseLib::Base::IntConfigOr("AutoOpenDevWnd", -1, false), 0);

  // A window built again shows the same rows, not more.
  window->close();
  test_support::ProcessEvents();
  window = Open<IUIDeveloperController>();
  EXPECT_EQ(Child<QComboBox>(window, "SelectParloAppID")->count(), 6);
  EXPECT_EQ(Child<QComboBox>(window, "SelectSSOChanelType")->currentIndex(), 3);
}

TEST_F(DeveloperWindows, MemberPagesAreFetchedUntilTheTotalAndAPageSizeOfNoneEndsThem) {
  QWidget* window = Open<IUIDeveloperController>();
  ASSERT_TRUE(window);
  Child<QLineEdit>(window, "TermID")->setText(QString::number(service::Directory::kTermId));
  const auto page = [](uint32_t total, uint32_t perPage) {
    members::RspBody reply;
    reply.set_uint32_sub_cmd(1);
    reply.mutable_msg_subcmd0x1_rsp_memberpage()->set_uint32_totalcount(total);
    reply.mutable_msg_subcmd0x1_rsp_memberpage()->set_uint32_count_per_page(perPage);
    return service::Reply::Of(reply);
  };
  const struct {
    uint32_t total, perPage;
    size_t pages;
  } cases[] = {{1000, 400, 3}, {800, 400, 3}, {5, 0, 1}};
  for (const auto& [total, perPage, pages] : cases) {
    commands_.ForgetCalls();
    commands_.Script("0x6ff_0x510", page(total, perPage), int(pages));
    Child<QAbstractButton>(window, "FetchClassRoomMenberBtn")->click();
    ASSERT_TRUE(WaitFor([&] { return commands_.Calls("0x6ff_0x510").size() >= pages; }));
    Settle();
    const auto calls = commands_.Calls("0x6ff_0x510");
    ASSERT_EQ(calls.size(), pages) << total << "/" << perPage;
    members::ReqBody first, last;
    ASSERT_TRUE(first.ParseFromString(calls.front().body) && last.ParseFromString(calls.back().body));
    EXPECT_EQ(first.msg_subcmd0x1_req_memberpage().uint32_page_operation(), 0u);
    EXPECT_EQ(first.msg_subcmd0x1_req_memberpage().uint32_per_page_count(), 400u);
    EXPECT_EQ(first.msg_subcmd0x1_req_memberpage().str_course_abs_id(), std::to_string(service::Directory::kTermId));
    if (pages > 1) {
      EXPECT_EQ(last.msg_subcmd0x1_req_memberpage().uint32_page_operation(), 3u);
    }
    EXPECT_THAT(Child<QLineEdit>(window, "ProtoDebugOutput")->text().toStdString(),
                testing::HasSubstr("uint32_totalcount: " + std::to_string(total)));
  }
}

TEST_F(DeveloperWindows, TheMessageTestsAcknowledgeInRunsOfTwentyAndListWhatIsStillKept) {
  QWidget* window = Open<IUIDeveloperController>();
  ASSERT_TRUE(window);
  auto* ack = Child<QAbstractButton>(window, "AckMsgTest");
  ack->click();
  EXPECT_EQ(ack->text(), "StopAckTest");
  ASSERT_TRUE(WaitFor([&] { return commands_.Calls("ClassMsgLogic.AckMsg").size() >= 40; }));
  ack->click();
  EXPECT_EQ(ack->text(), "AckMsgTest");
  Settle();
  const auto calls = commands_.Calls("ClassMsgLogic.AckMsg");
  ASSERT_EQ(calls.size() % 20, 0u);
  for (size_t i = 0; i < calls.size(); ++i) {
    messages::AckMsgReq request;
    ASSERT_TRUE(request.ParseFromString(calls[i].body));
    EXPECT_EQ(request.store_seq(), i + 1);
    EXPECT_EQ(request.target().biz_id(), 1u);
    EXPECT_EQ(request.target().object_id(), "0");
  }
  {
    const auto lock = service_.Lock();
    EXPECT_EQ(messages_.acknowledged[service::Directory::kTeacher].size(), calls.size());
  }

  // Two pushes that the client must acknowledge are lost on the way, so the store keeps them for the check.
  commands_.FilterPushes([](uint64_t, const auto&) { return std::vector<std::chrono::milliseconds>{}; });
  for (const uint64_t sequence : {uint64_t(7000001), uint64_t(7000002)})
    commands_.Send(service::Directory::kTeacher, {.command = "0x4d", .body = "x", .store_sequence = sequence});
  auto* check = Child<QAbstractButton>(window, "CheckMsgTest");
  check->click();
  ASSERT_TRUE(WaitFor([&] { return commands_.Calls("ClassMsgLogic.CheckUnAckMsg").size() >= 10; }));
  check->click();
  EXPECT_EQ(check->text(), "CheckMsgTest");
  Settle();
  EXPECT_GE(Traced("【Push Check测试】拉取到了2条unack的push"), 10);
}

}  // namespace
