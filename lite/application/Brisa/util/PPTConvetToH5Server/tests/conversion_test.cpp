/*
 * Runs conversion tasks against a test service and judges them by the reports their callback
 * receives. A test places a presentation or scripts replies, starts a task, and waits until the
 * last report is marked done. The fixture's report list is shared by all tasks of a test, so it is
 * cleared before another outcome is awaited. The tests also check that ended tasks leave the list
 * of running ones.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include "lite/application/Brisa/tests/client/client_test.h"
#include "lite/application/Brisa/util/PPTConvetToH5Server/conversion.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "platform/base/json.h"
#include "tests/service/accounts/site_reply.h"
#include "tests/service/courseware/courseware_conversion.h"
#include "tests/service/courseware/sample_presentation.h"
#include "tests/service/delivery/object_storage.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/qt/application.h"
#include "tests/support/wait.h"

using namespace Zuz::Server::PPTConvetToH5Server;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::Home;
using test_support::WaitFor;

// LibreOffice makes a profile of its own for the conversion, which takes a while on a busy machine.
constexpr auto kConversionPatience = 5min;

// One call of the task's callback. The id is checked on arrival and not kept.
struct Report {
  TaskState state;
  int progress;
  int code;
  QString message;
  bool done;
};

class Conversion : public ClientTest {
 protected:
  // The callback holds the fixture's address, so a task must not report after its test is over. It
  // also expects kLessonId, so each task that uses it has to be started under that id.
  ConvertTaskCallback Recorder() {
    return [this](const QString& id, TaskState state, int progress, int code, const QString& message, bool done) {
      EXPECT_EQ(id, kLessonId);
      reports_.push_back({state, progress, code, message, done});
    };
  }

  // Looks at the last report only. A done report left from an earlier task would end the wait at
  // once.
  bool Ended(std::chrono::milliseconds limit = test_support::kPatience) {
    return WaitFor([this] { return !reports_.empty() && reports_.back().done; }, limit);
  }

  // A presentation as the upload leaves it: an object of the storage, with its address and MD5.
  QString Upload(const std::string& contents) {
    const auto lock = service_.Lock();
    storage_.objects["/files/v2/lesson/函数.pptx"] = contents;
    // Kept for StartConversion() and Lesson(), which put it into the task. Before an upload it is
    // empty.
    md5_ = QCryptographicHash::hash(QByteArray::fromStdString(contents), QCryptographicHash::Md5).toHex();
    return "https://" + Zuz::Hosts::CourseSite() + "/files/v2/lesson/函数.pptx";
  }

  // A conversion task that starts after the upload.
  CPPTUploadAndDownloadTask* StartConversion(const QString& url) {
    // The task is not deleted here. A task that ends takes itself out of Running(), which the
    // tests check.
    auto* task =
        new CPPTUploadAndDownloadTask(room_, {kLessonId, service::Directory::kTermId, kCsid, {}, {}}, Recorder());
    task->SetUploadedPresentation(url, md5_);
    task->SetLocalFilePath("/home/teacher/函数.pptx");
    // The state chooses what StartNextStep() does, so it is set first. Starting at RequestConvert
    // skips choosing and uploading a file.
    task->SetState(RequestConvert);
    task->StartNextStep();
    return task;
  }

  // Has no package address, so a download started with it must look the lesson up in the term's
  // list.
  LessonInfo Lesson() const { return {kLessonId, service::Directory::kTermId, kCsid, md5_, {}}; }

  static inline const QString kLessonId = "课件-1";
  static constexpr quint32 kCsid = 66;
  CCoreControllerBase* room_ = OpenClassRoom();
  service::ObjectStorage& storage_ = service_.Use<service::ObjectStorage>();
  service::CoursewareConversion& conversion_ = service_.Use<service::CoursewareConversion>();
  std::vector<Report> reports_;
  QString md5_;
};

// A teacher's PPTX is converted by the service, polled, downloaded with a signature, unpacked into the folder of its
// address and stored with the lesson; the lesson's package then comes again by the term's list.
TEST_F(Conversion, ConvertsPollsDownloadsUnpacksAndStoresTheLesson) {
  // Three pages with different notes: one with an ampersand and a line break, which must survive
  // the XML of the presentation, one empty, and one plain.
  const fs::path pptx = service::WriteSamplePptx(
      Home() / "函数.pptx", {{"#C04030", "开场 & 问候\n第二行"}, {"#309050", ""}, {"#3050B0", "小结"}});
  // Upload() runs before the body of StartConversion(), so the MD5 is already set when the task is
  // given it.
  StartConversion(Upload(test_support::ReadFile(pptx)));
  ASSERT_TRUE(Ended(kConversionPatience));
  const Report& last = reports_.back();
  EXPECT_EQ(last.code, 0) << last.message.toStdString();
  EXPECT_EQ(last.state, Finish);
  EXPECT_EQ(last.message, "转换成功");
  EXPECT_TRUE(CPPTUploadAndDownloadTask::Running().empty());

  // The accepted conversion was polled until it ended.
  ASSERT_GE(reports_.size(), 3u);
  EXPECT_EQ(reports_[0].state, PollConvert);
  EXPECT_TRUE(reports_[0].message.startsWith("转换中"));
  EXPECT_FALSE(reports_[0].done);
  // The request and its polls go to the same path, so two requests mean at least one poll.
  EXPECT_GE(service_.http().Requests("*", "/cgi-bin/convertProxy").size(), 2u);
  EXPECT_EQ(std::ranges::count_if(reports_, [](const Report& report) { return report.done; }), 1);

  std::string packageUrl;
  {
    // Held only in this block, so that it is free again when the download below asks the service.
    const auto lock = service_.Lock();
    ASSERT_EQ(conversion_.terms[std::to_string(service::Directory::kTermId)].size(), 1u);
    const auto& stored = conversion_.terms[std::to_string(service::Directory::kTermId)]["66"];
    packageUrl = stored.packageUrl;
    EXPECT_EQ(stored.pdfName, "函数.pdf");
    EXPECT_NE(stored.pdfSize, "0");
  }
  // GetPPTConverDir asserts both an MD5 and an address. The address the service stored is filled
  // in because its hash names the folder.
  LessonInfo lesson = Lesson();
  lesson.h5PPTUrl = QString::fromStdString(packageUrl);
  const fs::path folder = GetPPTConverDir(lesson).toStdString();
  for (const char* file : {"index.html", "ids.js", "info.json", "extension.js", "slides.js"})
    EXPECT_TRUE(fs::exists(folder / file)) << file;
  // Page numbers count from 1, while the ids count from 1001. The ids name the notes and the
  // images checked below.
  EXPECT_EQ(test_support::ReadFile(folder / "ids.js"), R"(window.IDS = {"1":1001,"2":1002,"3":1003})");
  EXPECT_EQ(GetH5PPTVersion(QString::fromStdString(folder.string())), 2);
  std::string slides = test_support::ReadFile(folder / "slides.js");
  // The file is a script, not bare JSON, so parsing begins at its first brace.
  const auto pages = platform::ParseJson(slides.substr(slides.find('{')));
  ASSERT_TRUE(pages);
  EXPECT_EQ((*pages)["1001"]["note"].asString(), "开场 & 问候\n第二行");
  EXPECT_EQ((*pages)["1002"]["note"].asString(), "");
  EXPECT_EQ((*pages)["1003"]["note"].asString(), "小结");
  // The thumbnails are drawn smaller than the pages, in the same proportions.
  const QImage page(QString::fromStdString((folder / "data" / "slide1001.png").string()));
  const QImage thumbnail(QString::fromStdString((folder / "data" / "thmb1001.png").string()));
  EXPECT_EQ(page.width(), 1280);
  EXPECT_EQ(thumbnail.width(), 200);
  // A page 960 high gives 960 * 200 / 1280 = 150. One pixel of difference is allowed for rounding.
  EXPECT_NEAR(thumbnail.height(), page.height() * 200 / 1280, 1);
  // Both samples are the same point of the first page: 640 * 200 / 1280 = 100 and 480 * 200 / 1280
  // = 75. The colour is the one given to that page above.
  EXPECT_EQ(QColor(page.pixel(640, 480)), QColor("#C04030"));
  EXPECT_EQ(QColor(thumbnail.pixel(100, 75)), QColor("#C04030"));

  // Without its address the lesson's package is found in the term's list, and comes whole again.
  fs::remove_all(folder);
  // The done report of the conversion has to go, or Ended() would return before the download has
  // run.
  reports_.clear();
  LessonInfo byList = Lesson();
  StartDownloadPPT(byList, room_, Recorder());
  ASSERT_TRUE(Ended());
  EXPECT_EQ(reports_.back().code, 0) << reports_.back().message.toStdString();
  EXPECT_EQ(reports_.back().message, "转换成功");
  // The folder was removed above, so this file can only come from the second download.
  EXPECT_TRUE(fs::exists(folder / "index.html"));
  const auto queries = service_.http().Requests("*", "/cgi-bin/queryTermPPTInfo");
  ASSERT_FALSE(queries.empty());
  EXPECT_EQ(queries.back().Parameter("csid"), "66");
}

// The outcome of a task that fails at each step: its step, its code and its message, told once.
TEST_F(Conversion, EndsOnceWithTheCodeOfEachFailure) {
  // The contents do not matter here, because scripted replies decide how each conversion goes.
  const QString url = Upload("not a presentation");
  // Retcode 0 is an accepted request. The refused case passes 1, and the task still reports -1.
  const auto site = [](Json::Value result, int retcode = 0) { return service::SiteResult(std::move(result), retcode); };
  Json::Value queued;
  // In a poll reply, state 1 is a queued conversion and 5 a queue that is too long. State 3 is an
  // ended one, whose convert_result then holds its own state: 0 for success, or a node's code such
  // as 1001.
  queued["state"] = 1;
  Json::Value tooLong;
  tooLong["state"] = 5;
  Json::Value failedNode;
  failedNode["state"] = 3;
  failedNode["convert_result"]["state"] = 1001;
  Json::Value noResult;
  noResult["state"] = 3;
  noResult["convert_result"]["state"] = 0;
  noResult["convert_result"]["pdf_url"] = "https://x.test/a.pdf";
  Json::Value emptySign;
  emptySign["sign"] = "";

  // Replies for one path are used in the order listed: the first answers the conversion request,
  // the later ones the polls. A case with a single reply therefore fails at the request itself.
  const struct {
    const char* name;
    std::vector<std::pair<const char*, service::Response>> scripts;
    TaskState state;
    int code;
    QString message;  // Its beginning.
  } cases[] = {
      {"refused", {{"/cgi-bin/convertProxy", site({}, 1)}}, RequestConvert, -1, "转换文件失败{"},
      {"server error",
       {{"/cgi-bin/convertProxy", service::Response::Status(500)}},
       RequestConvert,
       50000,
       "请求转换PPT文件失败，请重试(042-111.13)"},
      {"poll fails",
       {{"/cgi-bin/convertProxy", site({})}, {"/cgi-bin/convertProxy", service::Response::Status(502)}},
       PollConvert,
       50200,
       "轮询转换文件失败，请重试(042-111.14)"},
      {"queue too long",
       {{"/cgi-bin/convertProxy", site({})}, {"/cgi-bin/convertProxy", site(tooLong)}},
       PollConvert,
       -1,
       "转换PPT失败，当前转换队列过长，请稍后重试(042-111.17)"},
      {"node code",
       {{"/cgi-bin/convertProxy", site({})},
        {"/cgi-bin/convertProxy", site(queued)},
        {"/cgi-bin/convertProxy", site(failedNode)}},
       PollConvert,
       -1,
       QString::fromUtf8("转换PPT失败，node\u00A0code:1001，请稍后重试(042-111.18)")},
      {"no result",
       {{"/cgi-bin/convertProxy", site({})}, {"/cgi-bin/convertProxy", site(noResult)}},
       PollConvert,
       -1,
       "服务返回转换成功，但是没有转换结果！请重试(042-111.16)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reports_.clear();
    // Scripted before the task starts, so that its first request already meets them.
    for (const auto& [path, response] : c.scripts) service_.http().Script("*", path, response);
    StartConversion(url);
    ASSERT_TRUE(Ended());
    const Report& last = reports_.back();
    EXPECT_EQ(last.state, c.state);
    // An HTTP failure is told as its status times 100: 500 gives 50000 and 502 gives 50200.
    // Failures told inside a proper reply give -1.
    EXPECT_EQ(last.code, c.code);
    // Only the beginning is compared, since the message of a refusal goes on with the reply.
    EXPECT_TRUE(last.message.startsWith(c.message)) << last.message.toStdString();
    EXPECT_EQ(std::ranges::count_if(reports_, [](const Report& report) { return report.done; }), 1);
    // No task is left over that could report into the next case.
    EXPECT_TRUE(CPPTUploadAndDownloadTask::Running().empty());
  }

  // A download first asks for a signature and then fetches the package. The last case scripts only
  // the package, so its signature request gets the service's usual answer.
  const struct {
    const char* name;
    const char* path;
    service::Response response;
    int code;
    QString message;
  } downloads[] = {
      {"empty sign", "/cgi-bin/getSignature", site(emptySign), -1, "下载转换文件拉取sign为空，请稍后重试(042-111.20)"},
      {"sign without retcode", "/cgi-bin/getSignature", service::Response::Json(Json::Value(Json::objectValue)), -1,
       "下载转换文件拉取sign失败，请稍后重试(042-111.21)"},
      // The download tells of nothing received before its result, which ends the task.
      {"no such package", "/h5ppt/none.zip", service::Response::Status(404), -1, "下载压缩包失败"},
  };
  for (const auto& c : downloads) {
    SCOPED_TRACE(c.name);
    reports_.clear();
    service_.http().Script("*", c.path, c.response);
    LessonInfo lesson = Lesson();
    StartDownloadPPTByUrl(lesson, "https://" + Zuz::Hosts::CourseSite() + "/h5ppt/none.zip", room_, Recorder());
    // The address is written into the caller's lesson by the call itself, before the outcome is
    // known.
    EXPECT_EQ(lesson.h5PPTUrl, "https://" + Zuz::Hosts::CourseSite() + "/h5ppt/none.zip");
    ASSERT_TRUE(Ended());
    // Failing to get a signature counts as the download step too; it has no state of its own.
    EXPECT_EQ(reports_.back().state, Download);
    EXPECT_EQ(reports_.back().code, c.code);
    EXPECT_TRUE(reports_.back().message.startsWith(c.message)) << reports_.back().message.toStdString();
  }

  // A lesson that the term's list does not hold: the message quotes the reply.
  reports_.clear();
  // Nothing was converted in this test, so the term's list has no entry for the lesson.
  LessonInfo missing = Lesson();
  StartDownloadPPT(missing, room_, Recorder());
  ASSERT_TRUE(Ended());
  EXPECT_EQ(reports_.back().state, QueryLessonPPT);
  EXPECT_EQ(reports_.back().code, -1);
  EXPECT_TRUE(reports_.back().message.startsWith("查询课程PPT列表失败{")) << reports_.back().message.toStdString();
  EXPECT_TRUE(reports_.back().message.endsWith("，请稍后重试(042-111.24)"));
}

// Download progress is told as a percentage at most every 200 ms, and only with a total to count against.
TEST_F(Conversion, TellsDownloadProgressWithATotalOnly) {
  // The task is never started. Its state is set by hand and the progress calls are made directly,
  // so no request is involved.
  auto* task = new CPPTUploadAndDownloadTask(room_, Lesson(), Recorder());
  task->SetState(Download);
  // Bytes have come but the total is unknown, so no percentage can be told.
  task->OnDownloadProgress(50, 0);
  task->OnDownloadProgress(25, 100);
  // Comes right after the report of 25 percent, within the 200 ms, and is dropped. That leaves one
  // report.
  task->OnDownloadProgress(50, 100);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].progress, 25);
  EXPECT_FALSE(reports_[0].done);
  // Nothing received and no total ends the task, unlike the 50 bytes without a total above.
  task->OnDownloadProgress(0, 0);
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_EQ(reports_[1].code, -1);
  EXPECT_TRUE(reports_[1].done);
  EXPECT_TRUE(CPPTUploadAndDownloadTask::Running().empty());
}

// A conversion reply more than 600000 seconds after the task began ends it; one within does not.
TEST_F(Conversion, TimesOutOnlyAfterSixHundredThousandSeconds) {
  const quint32 now = Zuz::Core::GetServerTimeInSecondAsquint32();
  auto* young = new CPPTUploadAndDownloadTask(room_, Lesson(), Recorder());
  // Both ages lie ten seconds from the limit, so a second passing during the test does not change
  // the answer.
  young->SetStartTime(now - 599990);
  EXPECT_FALSE(young->checkIsTimeOut());
  EXPECT_TRUE(reports_.empty());
  // This task has not ended, so the test must delete it. The old one below ends by its timeout and
  // leaves Running() by itself.
  delete young;
  auto* old = new CPPTUploadAndDownloadTask(room_, Lesson(), Recorder());
  old->SetStartTime(now - 600010);
  EXPECT_TRUE(old->checkIsTimeOut());
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].code, -1);
  EXPECT_EQ(reports_[0].message, "转换超时");
  EXPECT_TRUE(CPPTUploadAndDownloadTask::Running().empty());
}

// A lesson query that is not answered is asked again every two seconds, and the first answer decides alone.
TEST_F(Conversion, AsksForTheLessonAgainUntilAnswered) {
  // Only the first query is left hanging. The repeated one gets the usual answer, which lacks this
  // lesson, so the task ends with the message for a failed query.
  service_.http().Script("*", "/cgi-bin/queryTermPPTInfo", service::Response::Stall());
  LessonInfo lesson = Lesson();
  StartDownloadPPT(lesson, room_, Recorder());
  ASSERT_TRUE(Ended());
  EXPECT_GE(service_.http().Requests("*", "/cgi-bin/queryTermPPTInfo").size(), 2u);
  EXPECT_EQ(reports_.back().state, QueryLessonPPT);
  EXPECT_TRUE(reports_.back().message.endsWith("(042-111.24)"));
  EXPECT_EQ(std::ranges::count_if(reports_, [](const Report& report) { return report.done; }), 1);
}

// Both endings happen inside the starting call, so the reports are checked without waiting.
TEST_F(Conversion, TheUploadStepAndTheFileDialogEndTheTask) {
  const fs::path file = Home() / "lesson.pptx";
  test_support::WriteFile(file, "pptx");
  // The file exists, so no dialog is needed and the task gets as far as the upload step, where it
  // ends with code 104.
  StartUploadAndDownloadPPTToH5File(room_, QString::fromStdString(file.string()), Lesson(), Recorder());
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].state, UploadFile);
  EXPECT_EQ(reports_[0].code, 104);
  EXPECT_TRUE(reports_[0].done);
  EXPECT_TRUE(CPPTUploadAndDownloadTask::Running().empty());

  // Without a file the teacher is asked for one; a dialog that is cancelled ends the task.
  reports_.clear();
  // The dialog keeps the starting call from returning, so the answer has to come from a timer
  // started beforehand. It fires every 50 ms and does nothing until a file dialog is the active
  // modal window.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  answer.start(50);
  StartUploadAndDownloadPPTToH5File(room_, {}, Lesson(), Recorder());
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].state, SelectFile);
  // Cancelling has a code of its own, apart from the 104 of the upload step.
  EXPECT_EQ(reports_[0].code, 101);
  EXPECT_EQ(reports_[0].message, "用户取消选择PPT文件");
}

// A cancelled task says nothing more to its caller and leaves at its next step; a task whose controller is gone
// reports nothing and leaves too.
TEST_F(Conversion, CancelledTasksAndTasksWithoutTheirControllerLeaveSilently) {
  Json::Value queued;
  queued["state"] = 1;
  service_.http().Script("*", "/cgi-bin/convertProxy", service::SiteResult({}));
  // Enough queued replies to keep the task polling until it is cancelled.
  service_.http().Script("*", "/cgi-bin/convertProxy", service::SiteResult(queued), 100);
  StartConversion(Upload("pptx"));
  ASSERT_TRUE(WaitFor([&] {
    return std::ranges::any_of(reports_, [](const Report& r) { return r.message.startsWith("轮询-队列中"); });
  })) << "a queued conversion is told and polled again";
  // An id that no task runs under cancels nothing.
  EXPECT_FALSE(CancelUploadAndDownloadPPTToH5File("another"));
  EXPECT_TRUE(CancelUploadAndDownloadPPTToH5File(kLessonId));
  // The cancelled task stays in the running list until its next step, so a second cancel still
  // finds it.
  EXPECT_TRUE(CancelUploadAndDownloadPPTToH5File(kLessonId));
  // Counted after the cancel. The list is not cleared again, so the same count also serves the
  // second half.
  const size_t told = reports_.size();
  ASSERT_TRUE(WaitFor([] { return CPPTUploadAndDownloadTask::Running().empty(); }));
  EXPECT_EQ(reports_.size(), told);

  // A controller of its own in another term, so that deleting it leaves the fixture's room alone.
  auto* doomed = OpenClassRoom(CZuzContext::kCourse | CZuzContext::kTeacherOrMgr, service::Directory::kTermId + 1);
  LessonInfo lesson = Lesson();
  lesson.h5PPTUrl = "https://" + Zuz::Hosts::CourseSite() + "/h5ppt/none.zip";
  StartDownloadPPT(lesson, doomed, Recorder());
  // Deleted right after the start, while the task still waits for its first answer.
  delete doomed;
  ASSERT_TRUE(WaitFor([] { return CPPTUploadAndDownloadTask::Running().empty(); }));
  // Lets callbacks that are still queued run, so that a late report would show in the count.
  test_support::ProcessEvents();
  EXPECT_EQ(reports_.size(), told);
}

}  // namespace
