#include <QProgressBar>

#include "lite/application/Brisa/interfaces/cloud_pindle.h"
#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/interfaces/plugin_manage.h"
#include "lite/application/Brisa/tests/client/client_test.h"
#include "tests/service/core/text.h"
#include "tests/service/delivery/object_storage.h"
#include "tests/service/delivery/plugins.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;
using service::Response;
using testing::ElementsAre;
using testing::FieldsAre;

class Plugin : public ClientTest {
 protected:
  Plugin() {
    WriteFile(Home() / "source/lib/viewer.so", service::RandomBytes(100'000));
    WriteFile(Home() / "source/说明.txt", "text");
    OutputOf({"zip", "-qr", "../plugin.zip", "."}, {.directory = Home() / "source"});
    archive_ = ReadFile(Home() / "plugin.zip");
  }

  Json::Value& Publish(const std::string& name) { return service_.Use<service::Plugins>().Publish(name, 12, archive_); }
  static void FetchList() { Zuz::Core::GetGoloableController()->FireEvent(IJorumCoreController::Evt_LogIn()); }

  // The last state, and its text or message.
  Answer Install(const std::string& name) {
    const auto collect = [this](ZuzPluginState state, const QString& text, int code, const QString& message) {
      if (state == PluginState_Downloading) showed_progress_ |= parent_.findChild<QProgressBar*>() != nullptr;
      if (code != 0 || plugins_.IsPluginReady(state)) answers_.push_back({state, (text + message).toStdString()});
      return true;
    };
    EXPECT_TRUE(plugins_.CheckAndDownloadPluginIfNeed({&parent_, collect}, name, true, &parent_));
    return NextAnswer();
  }

  IPluginManageCoreController& plugins_ = Global<IPluginManageCoreController>();
  std::string archive_;
  QWidget parent_;
  bool showed_progress_ = false;
};

TEST_F(Plugin, IsVerifiedAndUnpackedAfterACorruptDownloadWasRefused) {
  const fs::path folder = Home() / "shared/Viewer/12/";
  WriteFile(Home() / "shared/Viewer/1/old.so", "old");
  EXPECT_EQ(Publish("Viewer")["MD5Expected"], OutputOf({"md5sum", "plugin.zip"}).substr(0, 32));
  service_.http().Script("*", "/plugins/*", Response::Content("application/zip", archive_ + "x"));
  FetchList();
  EXPECT_THAT(Install("Viewer"), FieldsAre(PluginState_VerifyFailed, "文件校验失败"));
  EXPECT_TRUE(fs::is_empty(folder));

  EXPECT_THAT(Install("Viewer"), FieldsAre(PluginState_Installed, folder.string()));
  OutputOf({"unzip", "-q", "plugin.zip", "-d", "expected"});
  EXPECT_EQ(RunCommand({"diff", "-r", "-x", "Viewer.zip", "expected", folder}).status, 0);
  EXPECT_FALSE(fs::exists(Home() / "shared/Viewer/1"));
  EXPECT_TRUE(showed_progress_);
  EXPECT_FALSE(parent_.findChild<QProgressBar*>());
  EXPECT_THAT(Install("Viewer"), FieldsAre(PluginState_Current, folder.string()));
}

TEST_F(Plugin, AnUnsafeEntryIsNotInstalled) {
  Json::Value& unchecked = Publish("Unchecked");
  unchecked["MD5Expected"] = "";
  unchecked["DownloadUrl"] = "http:" + unchecked["DownloadUrl"].asString();
  for (const char* name : {"Automatic", "../Outside"}) {
    Json::Value& entry = Publish(name);
    entry["TeacherAutoDownload"] = entry["StudentAutoDownload"] = 1;
  }
  FetchList();
  EXPECT_THAT(Install("Unchecked"), FieldsAre(PluginState_DownloadFailed, "CreateDownloadTaskFail"));
  EXPECT_TRUE(WaitFor([] { return fs::exists(Home() / "shared/Automatic/12/lib/viewer.so"); }));
  EXPECT_FALSE(fs::exists(Home() / "Outside"));
}

class Upload : public ClientTest {
 protected:
  void Queue(Bucket_Type bucket, const std::string& name) {
    Global<IZuzCloudPindleCoreController>().UploadCloudPindleFile(
        room_, bucket, QString::fromStdString(Home() / name), [this](const Zuz::_tagPindleErrorMsg& outcome) {
          const QString text = outcome.strAccessUrl.isEmpty() ? outcome.strMessage : QUrl(outcome.strAccessUrl).path();
          answers_.push_back({outcome.nErrCode, text.toStdString()});
        });
  }

  // Fails that many requests for the second slice, and records the form of each request.
  void FailSecondSlice(int times) {
    // The service may still answer the client while this fixture is taken apart, so the record is shared.
    service::HttpServer& http = service_.http();
    http.Route("logs.*", "/files/v2/*", [&http, times, seen = requests_](service::Request request) mutable {
      auto parts = request.FormParts();
      seen->push_back(parts["op"].contents + ' ' + parts["offset"].contents);
      if (parts["offset"].contents == "5242880" && times-- > 0) return Response::Status(503);
      request.host = "storage.test";
      return http.Answer(request);
    });
  }

  std::vector<std::string> RecordedRequests() {
    const auto lock = service_.Lock();
    return *requests_;
  }

  CCoreControllerBase* room_ = OpenClassRoom();
  service::ObjectStorage& storage_ = service_.Use<service::ObjectStorage>();
  std::shared_ptr<std::vector<std::string>> requests_ = std::make_shared<std::vector<std::string>>();
};

TEST_F(Upload, LargeFilesArriveByteForByteThoughASliceFailsTwice) {
  FailSecondSlice(2);
  for (const size_t size : {20 << 20, (20 << 20) + 1}) {
    const std::string contents = service::RandomBytes(size);
    WriteFile(Home() / "logs.zip", contents);
    Queue(Bucket_Log, "logs.zip");
    const Answer answer = NextAnswer();
    EXPECT_THAT(answer, FieldsAre(0, "/files/v2/1250000001/v4edulogs/pc_zuz_log/logs.zip"));
    const auto lock = service_.Lock();
    EXPECT_TRUE(storage_.objects[answer.body] == contents) << size;
  }
  EXPECT_THAT(RecordedRequests(),
              ElementsAre("upload ", "upload_slice_init ", "upload_slice_data 0", "upload_slice_data 5242880",
                          "upload_slice_data 5242880", "upload_slice_data 5242880", "upload_slice_data 10485760",
                          "upload_slice_data 15728640", "upload_slice_data 20971520", "upload_slice_finish "));

  FailSecondSlice(3);
  Queue(Bucket_Log, "logs.zip");
  EXPECT_EQ(NextAnswer().code, 50300);
}

TEST_F(Upload, EveryItemOfTheQueueGetsARecord) {
  const std::string odd = "a \"b\"\r\n#?.wav";
  WriteFile(Home() / odd, "speech");
  WriteFile(Home() / "abc", "slides");
  commands_.Script("0x1000", {.code = 1}, 3);
  Queue(Bucket_Log, "abc");
  Queue(Bucket_Log, "missing");
  Queue(Bucket_SpeechWav, odd);
  Queue(Bucket_H5PPT, "abc");
  EXPECT_THAT(NextAnswer(), FieldsAre(-1, "Fetch Upload Sign failed!"));
  EXPECT_THAT(NextAnswer(), FieldsAre(-1, "The upload could not be started."));
  EXPECT_THAT(NextAnswer(), FieldsAre(0, "/files/v2/1250000001/d12-speech/pc/20001/" + odd));
  EXPECT_THAT(NextAnswer(), FieldsAre(0, "/files/v2/1250000002/drovikedu/900150983cd24fb0d6963f7d28e17f72/abc"));
}

}  // namespace
