/*
 * Drives the log uploader against a local service on a test clock, with a fresh uploader for each
 * simulated run. Lines are logged, an upload is requested, and time is advanced until the service
 * has recorded it; the test then unpacks the archive and looks at the report and at what is left
 * in the upload folder. The record file in that folder carries statistics and failed uploads from
 * one run to the next, and some tests write it themselves.
 */
#include "platform/base/json.h"
#include "rtc/mistra_base/log_upload/log_uploader.h"
#include "rtc/mistra_base/tests/support.h"
#include "tests/service/sdk_base/sdk_logs.h"

namespace mistra::test {
namespace {

class LogUpload : public testing::Test {
 protected:
  // Ends the last run and starts one that logs a line.
  void Run(const std::string& line, uint32_t uploads_per_day = 10, uint32_t max_size = 1 << 20) {
    uploader_.emplace().Initialize(folder_);
    uploader_->SetUploadConfig(true, uploads_per_day, max_size);
    uploader_->Log(line, LogSeverity::kInfo);
  }
  void Upload(const std::string& user = "ann") { uploader_->StartUploading({7, "room", user, "Anchor"}); }

  bool AwaitUploads(size_t count) {
    // Ends as soon as the count is reached and gives up after three minutes of test time, so it
    // costs little real time.
    return clock_.AdvanceUntil([&] { return logs_.Uploads().size() == count; }, 3min);
  }
  // An attempt begins by asking for a signature, so these requests also count attempts that fail
  // later.
  size_t Attempts() { return service_.http().Requests("*", "/log/appsign").size(); }

  std::string UploadedText() {
    WriteFile(Home() / "uploaded.zip", logs_.Uploads().back().archive);
    // The target folder is not emptied, so a second call in one test would also read files left
    // from the first.
    OutputOf({"unzip", "-o", "uploaded.zip", "-d", "unzipped"});
    return LogText(Home() / "unzipped");
  }

  task::TestClock clock_;
  service::TestService service_;
  service::SdkLogs& logs_ = service_.Use<service::SdkLogs>();
  const fs::path folder_ = Home() / "sdk" / "log";
  std::optional<LogUploader> uploader_;
};

TEST_F(LogUpload, SendsThisRunsFilesAndLeavesOnlyItsRecord) {
  WriteFile(folder_ / "Mistra_R_20200101.clog", "of an earlier run\n");
  // An hour of age places the file before this run, so its text must be missing from the archive.
  MakeOlder(folder_ / "Mistra_R_20200101.clog", 1h);
  Run("hello\n");
  Upload();
  ASSERT_TRUE(AwaitUploads(1));
  EXPECT_EQ(UploadedText(), "hello\n");
  const auto upload = logs_.Uploads()[0];
  EXPECT_THAT(upload.archive_name, testing::MatchesRegex("7_room_ann_[0-9]{8}_[0-9]{6}_mac.zip"));
  EXPECT_THAT(upload.report["data"]["file_list"].asString(),
              testing::MatchesRegex("Mistra_C_[0-9]{8}_[0-9]{6}_7_room_ann_1.clog"));
  EXPECT_THAT(upload.report["data"]["desc"].asString(), HasSubstr("platform:mac, sdkverion:10.3.0.12238, role:Anchor"));
  // The service knows of the upload before the uploader has removed its copies, which takes this
  // moment more.
  clock_.Advance(1s);
  EXPECT_THAT(NamesIn(folder_ / "upload"), ElementsAre("uploadlog.json"));

  Run("next run\n");
  clock_.RunUntilIdle();
  const auto statistics = uploader_->GetUploadStats();
  ASSERT_EQ(statistics.size(), 1u);
  EXPECT_EQ(statistics[0].success_upload_counts, 1u);
  EXPECT_EQ(statistics[0].upload_file_size, upload.archive.size());
  // Reading the statistics also clears them, so a second call finds none.
  EXPECT_THAT(uploader_->GetUploadStats(), IsEmpty());
}

TEST_F(LogUpload, GivesUpAfterFourAttemptsAndTheNextRunResends) {
  // Each of the four attempts fails at another point: the signature is refused, the upload is
  // answered with 204, the connection drops, and the report gets an answer that is not accepted.
  service_.http().Script("*", "/log/appsign", service::Response::Status(200, R"({"retcode":1})"));
  service_.http().Script("*", "/", service::Response::Status(204));
  service_.http().Script("*", "/", service::Response::Hangup());
  service_.http().Script("*", "/log/report", service::Response::Status(200, R"({"retcode":0})"));
  Run("precious\n");
  Upload();
  clock_.Advance(10min);
  EXPECT_EQ(Attempts(), 4u);
  EXPECT_THAT(logs_.Uploads(), IsEmpty());

  // A limit of one byte in this run does not stop the resend of what an earlier run left.
  Run("next run\n", 10, /*max_size=*/1);
  uploader_->UploadLastFailedLogFile(2000);
  ASSERT_TRUE(AwaitUploads(1));
  EXPECT_EQ(UploadedText(), "precious\n");
  clock_.Advance(1s);
  EXPECT_THAT(NamesIn(folder_ / "upload"), ElementsAre("uploadlog.json"));
}

TEST_F(LogUpload, KeepsToOneStartAMinuteAndToItsLimits) {
  // Starting at midnight keeps the first uploads within one day, so the daily count cannot restart
  // between them.
  clock_.SetWallTime(std::chrono::floor<std::chrono::days>(task::WallNow()));
  Run("line\n", /*uploads_per_day=*/2);
  // The first request starts at once. The second waits for the minute to pass and is replaced by
  // the third, so bob's is the second upload.
  for (const char* user : {"ann", "replaced", "bob"}) Upload(user);
  clock_.Advance(59s);
  EXPECT_EQ(logs_.Uploads().size(), 1u);
  ASSERT_TRUE(AwaitUploads(2));
  EXPECT_EQ(logs_.Uploads()[1].report["data"]["userid"], "bob");

  // Both uploads of the day are used up, so this one is dropped and not kept for the next day, as
  // the unchanged count of attempts shows.
  Upload("one too many");
  clock_.Advance(24h);
  EXPECT_EQ(Attempts(), 2u);
  // On the new day an archive over 10 bytes fails four times, which takes the attempts from 2 to 6
  // and adds no upload.
  uploader_->SetUploadConfig(true, 2, /*max_archive_size=*/10);
  Upload("too large");
  clock_.Advance(5min);
  EXPECT_EQ(Attempts(), 6u);
  EXPECT_EQ(logs_.Uploads().size(), 2u);
}

TEST_F(LogUpload, HostileIdsAndRecordsTouchNothingOutside) {
  const fs::path victim = Home() / "sdk" / "victim" / "file";
  WriteFile(victim, "untouched");
  Json::Value record;
  // One path is plainly outside the folder, while the other begins inside it and climbs out to the
  // same file.
  for (const fs::path& path : {victim, folder_ / "upload/a/../../../victim/file"}) {
    record["uploadFileList"].append({})["fullpath"] = path.string();
  }
  // Entries of the wrong type must be passed over without stopping the upload that follows.
  record["uploadFileList"].append(5);
  record["uploadStatisticsList"] = "no list";
  WriteFile(folder_ / "upload/uploadlog.json", platform::WriteJson(record));

  const std::string user = "\"\r\n/../../../victim";
  Run("line\n");
  Upload(user);
  ASSERT_TRUE(AwaitUploads(1));
  clock_.Advance(1s);
  // The id reaches the report unchanged, although it cannot serve as a file name as it stands.
  EXPECT_EQ(logs_.Uploads()[0].report["data"]["userid"], user);
  EXPECT_EQ(UploadedText(), "line\n");
  EXPECT_EQ(ReadFile(victim), "untouched");
  EXPECT_THAT(NamesIn(victim.parent_path()), ElementsAre("file"));
}

TEST_F(LogUpload, AResendTakesTheNewestCopiesThatFit) {
  Json::Value record;
  record["maxLogSize"] = 3;
  // Entries run from the oldest to the newest, so taking them in the record's order would pick the
  // wrong ones.
  for (int i = 8; i > 0; --i) {
    const fs::path copy = folder_ / "upload" / std::to_string(i) / ("Mistra_R_" + std::to_string(i));
    WriteFile(copy, std::to_string(i));
    MakeOlder(copy, i * 1min);
    Json::Value& entry = record["uploadFileList"].append({});
    entry["fullpath"] = copy.string();
    entry["subKey"] = "u" + std::to_string(i);
  }
  WriteFile(folder_ / "upload/uploadlog.json", platform::WriteJson(record));
  Run("line\n");
  uploader_->UploadLastFailedLogFile(0);
  ASSERT_TRUE(AwaitUploads(1));
  // With a recorded limit of 3, the six newest of the eight one-byte copies are sent, while the
  // joined user ids stop after five.
  EXPECT_EQ(UploadedText(), "123456");
  EXPECT_EQ(logs_.Uploads()[0].report["data"]["userid"], "u1|u2|u3|u4|u5");
  clock_.Advance(1s);
  // The two copies that did not fit are removed as well.
  EXPECT_THAT(NamesIn(folder_ / "upload"), ElementsAre("uploadlog.json"));
}

}  // namespace
}  // namespace mistra::test
