#include <QDate>

#include "lite/application/Brisa/interfaces/upload_log.h"
#include "lite/application/Brisa/tests/client/client_test.h"
#include "lite/application/Brisa/util/core/data_folders.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/debug/debug_util.h"
#include "lite/application/eduproto/proto/Cmd0x1000.pb.h"
#include "lite/application/eduproto/proto/NativeProto.pb.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/system/settings.h"
#include "tests/service/core/text.h"
#include "tests/service/delivery/log_relay.h"
#include "tests/service/delivery/object_storage.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
namespace native = quillon::im::native;
namespace relay = quillon::im::cs::cmd0x1000;
using namespace test_support;

constexpr uint64_t kOperator = 90001;
constexpr uint64_t kListedOperator = 90002;
constexpr uint64_t kStranger = 30001;
constexpr uint32_t kRequest = 3;
constexpr uint32_t kReply = 4;

std::string DayOf(int daysAgo) { return QDate::currentDate().addDays(-daysAgo).toString("yyyyMMdd").toStdString(); }

// Too old, of yesterday, or of no SDK.
std::vector<std::string> LeftOut() {
  return {"Mistra_C_" + DayOf(9) + ".clog", "parlo_" + DayOf(1) + ".log", "other.clog"};
}

// The user's client, teacher 20001, with log files of the real-time and the messaging SDK in its log folder.
class LogRequests : public ClientTest {
 protected:
  LogRequests() {
    const fs::path logs = Zuz::Debug::GetSDKLogFileDir().toStdString();
    for (const std::string& name :
         {"Mistra_C_" + DayOf(0) + ".clog", "Mistra_R_" + DayOf(2) + "_01.clog", "parlo_" + DayOf(0) + ".log"}) {
      WriteFile(logs / name, service::RandomBytes(3000) + name);
      packed_.push_back(name);
    }
    for (const std::string& name : LeftOut()) WriteFile(logs / name, name);
    // The request layer's rate record of "0x1000" lasts the whole process: without this, the replies of earlier
    // cases count against a later case's signature fetch, which is then dropped unanswered.
    SetCommonPairs(R"({"net_request_check": "0", "UploadLogTo": ")" + std::to_string(kListedOperator) + R"("})");
  }

  // As the relay delivers it.
  void Push(uint64_t sender, uint32_t command, const google::protobuf::MessageLite& payload) {
    Push(sender, command, payload.SerializeAsString());
  }
  void Push(uint64_t sender, uint32_t command, const std::string& payload) {
    relay::SSOPush_0x210_1001 push;
    push.set_uint64_from_uin(sender);
    push.set_uint32_sub_cmd(command);
    push.set_bytes_push_data(payload);
    commands_.Send(service::Directory::kTeacher, {.command = "0x1000", .body = push.SerializeAsString()});
  }

  void Ask(uint64_t sender, uint32_t type, uint32_t count = 0) {
    native::UploadLogReq request;
    request.set_uint32_log_type(type);
    request.set_uint32_req_log_count(count);
    request.set_uint64_req_time(1'700'000'000);
    Push(sender, kRequest, request);
  }

  // The relayed replies so far, decoded by protoc.
  std::vector<relay::ReqBody> Replies() {
    std::vector<relay::ReqBody> replies;
    for (const service::Call& call : commands_.Calls("0x1000")) {
      relay::ReqBody body;
      if (body.ParseFromString(call.body) && body.uint32_sub_cmd() == 1) replies.push_back(body);
    }
    return replies;
  }

  // The files of the package that a reply points to, unpacked into the folder.
  fs::path Fetch(const native::UploadLogRsp& reply, const std::string& folder) {
    const std::string url = reply.new_upload().str_download_url();
    EXPECT_TRUE(url.starts_with("https://logs.storage.quillon.test/files/v2/")) << reply.DebugString();
    {
      const auto lock = service_.Lock();
      WriteFile(Home() / (folder + ".zip"), storage_.objects.at(url.substr(url.find("/files/"))));
    }
    OutputOf({"unzip", "-q", folder + ".zip", "-d", folder}, {.directory = Home()});
    return Home() / folder;
  }

  relay::ReqBody NextReply() {
    const size_t seen = replies_seen_;
    EXPECT_TRUE(WaitFor([&] { return Replies().size() > seen; }));
    return Replies().at(replies_seen_++);
  }

  static std::string Decoded(const std::string& bytes, const std::string& type) {
    return OutputOf({"protoc", "-I" + SourcePath("lite/application/eduproto/proto").string(), "--decode=" + type,
                     "NativeProto.proto"},
                    {.input = bytes});
  }

  platform::system::ScopedSetting operators_{"log_operators", [] {
                                               Json::Value list(Json::arrayValue);
                                               list.append(std::to_string(kOperator));
                                               return list;
                                             }()};
  service::ObjectStorage& storage_ = service_.Use<service::ObjectStorage>();
  service::LogRelay& relay_ = service_.Use<service::LogRelay>();
  std::vector<std::string> packed_;
  size_t replies_seen_ = 0;
};

TEST_F(LogRequests, AnOperatorGetsThePackedFilesByteForByteAndTheHistory) {
  Ask(kOperator, IUploadLogCoreController::LogType_App, 3);
  const relay::ReqBody reply = NextReply();
  const relay::SubCmd0x1ReqSSOPush& sent = reply.msg_subcmd0x1_req_sso_push();
  EXPECT_EQ(sent.uint32_sub_cmd(), kReply);
  EXPECT_THAT(sent.rpt_uint64_uin(), testing::ElementsAre(kOperator, kOperator, kListedOperator));

  const std::string text = Decoded(sent.bytes_push_data(), "quillon.im.native.UploadLogRsp");
  EXPECT_THAT(text, testing::HasSubstr("uint64_operator_uin: 90001"));
  EXPECT_THAT(text, testing::HasSubstr("uint64_req_time: 1700000000"));
  native::UploadLogRsp rsp;
  ASSERT_TRUE(rsp.ParseFromString(sent.bytes_push_data()));
  const std::string url = rsp.new_upload().str_download_url();
  ASSERT_TRUE(url.starts_with("https://logs.storage.quillon.test/files/v2/")) << text;
  EXPECT_THAT(rsp.new_upload().str_extra_text(), testing::StartsWith("[ok]:20001("));
  EXPECT_THAT(rsp.new_upload().str_extra_text(), testing::HasSubstr("KB;["));
  EXPECT_EQ(rsp.history_logs_size(), 1);

  Fetch(rsp, "fetched");
  const fs::path logs = Zuz::Debug::GetSDKLogFileDir().toStdString();
  for (const std::string& name : packed_) EXPECT_EQ(ReadFile(Home() / "fetched" / name), ReadFile(logs / name)) << name;
  for (const std::string& name : LeftOut()) EXPECT_FALSE(fs::exists(Home() / "fetched" / name)) << name;

  // A history query answers with the stored upload and no new record.
  Ask(kListedOperator, IUploadLogCoreController::LogType_HistoryOnly);
  native::UploadLogRsp history;
  ASSERT_TRUE(history.ParseFromString(NextReply().msg_subcmd0x1_req_sso_push().bytes_push_data()));
  EXPECT_FALSE(history.has_new_upload());
  ASSERT_EQ(history.history_logs_size(), 1);
  EXPECT_EQ(history.history_logs(0).str_download_url(), url);
}

TEST_F(LogRequests, AHistoryRequestPacksTheDailyPackagesOfItsRange) {
  const fs::path history = Zuz::Core::GetHistorylogsDir().toStdString();
  const auto daily = [](int daysAgo) {
    return Zuz::Core::Ver_GetAppShortName().toStdString() + "_" + DayOf(daysAgo) + ".log.zip";
  };
  for (const int daysAgo : {1, 2, 3, 10}) WriteFile(history / daily(daysAgo), service::RandomBytes(500));
  WriteFile(history / daily(0), "an older package of today");

  native::UploadLogReq request;
  request.set_uint32_req_log_begin_date(std::stoul(DayOf(3)));
  request.set_uint32_req_log_end_date(std::stoul(DayOf(1)));
  Push(kOperator, kRequest, request);
  native::UploadLogRsp reply;
  ASSERT_TRUE(reply.ParseFromString(NextReply().msg_subcmd0x1_req_sso_push().bytes_push_data()));
  const fs::path fetched = Fetch(reply, "history");

  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(fetched)) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{daily(1), daily(2), daily(3)}));
  for (const std::string& name : names) EXPECT_EQ(ReadFile(fetched / name), ReadFile(history / name)) << name;
  // Today's package was replaced by a whole one, with the logs of the day.
  OutputOf({"unzip", "-q", (history / daily(0)).string(), "-d", "today"}, {.directory = Home()});
  EXPECT_EQ(ReadFile(Home() / "today" / packed_[0]),
            ReadFile(fs::path(Zuz::Debug::GetSDKLogFileDir().toStdString()) / packed_[0]));
}

TEST_F(LogRequests, TheUsersOwnUploadRepliesToTheUserAndTheOperators) {
  Global<IUploadLogCoreController>().OnRecvUploadLogReq(service::Directory::kTeacher,
                                                        IUploadLogCoreController::LogType_App, 1'700'000'000, 3, {});
  const relay::SubCmd0x1ReqSSOPush sent = NextReply().msg_subcmd0x1_req_sso_push();
  EXPECT_THAT(sent.rpt_uint64_uin(), testing::ElementsAre(service::Directory::kTeacher, kOperator, kListedOperator));
  native::UploadLogRsp reply;
  ASSERT_TRUE(reply.ParseFromString(sent.bytes_push_data()));
  const fs::path fetched = Fetch(reply, "own");
  for (const std::string& name : packed_) EXPECT_TRUE(fs::exists(fetched / name)) << name;
}

TEST_F(LogRequests, AStrangerGetsNothing) {
  for (const uint32_t type : {0u, 1u, 5u}) Ask(kStranger, type);
  Push(kOperator, kRequest, std::string("\x08\xff", 2));
  Push(kOperator, 7, native::UploadLogReq());
  Ask(kOperator, IUploadLogCoreController::LogType_HistoryOnly);
  native::UploadLogRsp history;
  ASSERT_TRUE(history.ParseFromString(NextReply().msg_subcmd0x1_req_sso_push().bytes_push_data()));
  EXPECT_EQ(history.new_upload().str_extra_text(), "local log record is empty");
  Settle();
  EXPECT_EQ(Replies().size(), 1u);
  EXPECT_TRUE(storage_.objects.empty());
}

TEST_F(LogRequests, ABusyRefusalReachesTheRefusedRequesterAndTheUploadGoesOn) {
  Ask(kOperator, IUploadLogCoreController::LogType_App, 1);
  Ask(kListedOperator, IUploadLogCoreController::LogType_App, 1);
  std::map<uint64_t, std::string> outcomes;
  for (int i = 0; i < 2; ++i) {
    native::UploadLogRsp rsp;
    ASSERT_TRUE(rsp.ParseFromString(NextReply().msg_subcmd0x1_req_sso_push().bytes_push_data()));
    outcomes[rsp.new_upload().uint64_operator_uin()] = rsp.new_upload().str_extra_text();
  }
  EXPECT_EQ(outcomes[kListedOperator], "[ERROR]:current is uploading log, try later");
  EXPECT_THAT(outcomes[kOperator], testing::StartsWith("[ok]:"));
}

TEST_F(LogRequests, AReplyFromAnotherClientIsKeptAndCutAtItsLimit) {
  native::UploadLogRsp reply;
  for (int i = 0; i < 152; ++i) {
    reply.mutable_new_upload()->set_uint64_req_time(i);
    Push(kStranger, kReply, reply);
  }
  Settle();
  EXPECT_TRUE(WaitFor([] {
    std::string stored;
    native::UploadLogRsp kept;
    return BaseLib::Base::GetConfig("ResponseLogHistory", stored, true) && kept.ParseFromString(stored) &&
           kept.history_logs_size() == 101 && kept.history_logs(100).uint64_req_time() == 151;
  }));
}

}  // namespace
