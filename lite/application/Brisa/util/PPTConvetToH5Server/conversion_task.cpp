/*
 * Drives one lesson's courseware through a step machine: StartNextStep runs the step that m_state
 * names, and the reply handlers store what they got, move m_state on and call StartNextStep again.
 * A conversion goes from RequestConvert through PollConvert, Download and Unzip to Finish; a
 * download enters at Download or at QueryLessonPPT. The poll timer calls StartNextStep too, so it
 * repeats whatever state is current and has to be stopped before a polled state is left. Failures,
 * progress and success pass through CallCallback, where a done report ends the task and schedules
 * its deletion.
 */
#include "lite/application/Brisa/util/PPTConvetToH5Server/conversion_task.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
#include <cstdlib>

#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/misc/zip_mgr.h"
#include "lite/application/Brisa/util/net/download.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/edugrackleadaptor/file_system.h"
#include "platform/base/json.h"

namespace Zuz::Server::PPTConvetToH5Server {

namespace {

// The conversion's answers for "result"."state".
constexpr int kQueued = 1;
constexpr int kConverting = 2;
constexpr int kConverted = 3;
constexpr int kQueueTooLong = 5;
// A fixed figure told while the conversion runs, not a measured one.
constexpr int kConvertingProgress = 50;

// Holds plain pointers without owning them: the constructor inserts the task and OnAllDone erases
// it.
std::set<CPPTUploadAndDownloadTask*> g_vecUploadAndDownloadTask;

// The context has to match the one in the translation catalogue; a text without a translation
// comes back unchanged.
QString Translated(const char* text) { return QCoreApplication::translate("CPPTUploadAndDownloadTask", text); }

// A URL as the service expects it: parsed tolerantly and printed back decoded.
QString Normalised(const QString& text) { return QUrl(text, QUrl::TolerantMode).toString(); }

// A form value, percent-encoded, so that "&", "=" or "+" in it stay inside the value.
QString FormValue(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// The fields in their order, each value encoded.
QString Form(std::initializer_list<std::pair<const char*, QString>> fields) {
  // For example, id "a&b" and is_query "1" give "id=a%26b&is_query=1". Names are not encoded, so
  // they must be plain ASCII words.
  QStringList parts;
  for (const auto& [name, value] : fields) parts << QString::fromLatin1(name) + '=' + FormValue(value);
  return parts.join('&');
}

// Text that does not parse and JSON that is not an object, such as an array, both give nullopt, so
// callers have one failure to test.
std::optional<Json::Value> ParseObject(const QString& text) {
  auto parsed = platform::ParseJson(text.toStdString());
  if (!parsed || !parsed->isObject()) return std::nullopt;
  return *parsed;
}

// The type is tested before the value is read, so the text "0" and the boolean false do not pass
// for zero.
bool IsIntegerZero(const Json::Value& value) { return value.isIntegral() && !value.isBool() && value.asInt64() == 0; }

// A reply that parsed and says "retcode" 0, an integer.
bool Succeeded(const std::optional<Json::Value>& root) {
  return root && IsIntegerZero(platform::JsonMember(*root, "retcode"));
}

// A member of a member; null wherever a reply holds something other than an object, so that no reply can throw.
const Json::Value& Member(const Json::Value& root, std::string_view outer, std::string_view inner) {
  return platform::JsonMember(platform::JsonMember(root, outer), inner);
}

// Anything but a string becomes an empty QString, which the callers treat as a missing result.
QString StringOf(const Json::Value& value) {
  return value.isString() ? QString::fromStdString(value.asString()) : QString();
}

// A number or its decimal text; nothing for anything else.
std::optional<quint32> UnsignedOf(const Json::Value& value) {
  // Both the number 12 and the text "12" give 12; the text "12x" gives nullopt, because toUInt
  // clears ok.
  if (value.isUInt()) return value.asUInt();
  if (!value.isString()) return std::nullopt;
  bool ok = false;
  const quint32 number = QString::fromStdString(value.asString()).toUInt(&ok);
  return ok ? std::optional(number) : std::nullopt;
}

}  // namespace

CPPTUploadAndDownloadTask::CPPTUploadAndDownloadTask(CCoreControllerBase* controller, LessonInfo lesson,
                                                     ConvertTaskCallback callback)
    : m_lessonInfo(std::move(lesson)),
      m_controller(controller),
      m_callback(std::move(callback)),
      m_dwStartTime(Zuz::Core::GetServerTimeInSecondAsquint32()) {
  // Made of the user's id, the start second and a random number. The conversion request and its
  // polls send the same id, which is how a poll names the conversion it asks about.
  m_strTaskId = QString("%1_%2_%3").arg(Zuz::Core::GetSelfTinyID()).arg(m_dwStartTime).arg(std::rand());
  g_vecUploadAndDownloadTask.insert(this);
  m_pollTimer.setInterval(kPollIntervalMs);
  // A tick runs the current state's step again, which is what turns PollConvert and QueryLessonPPT
  // into polls.
  connect(&m_pollTimer, &QTimer::timeout, this, &CPPTUploadAndDownloadTask::StartNextStep);
  // Without its controller no request of the task would be answered, so the task ends with it, silently.
  if (controller) connect(controller, &QObject::destroyed, this, [this] { Fail(kFailed, "controller gone"); });
}

// Covers a task deleted without an outcome, so that the registry keeps no pointer to it. After a
// normal end this is a harmless repeat.
CPPTUploadAndDownloadTask::~CPPTUploadAndDownloadTask() { OnAllDone(); }

const std::set<CPPTUploadAndDownloadTask*>& CPPTUploadAndDownloadTask::Running() { return g_vecUploadAndDownloadTask; }

void CPPTUploadAndDownloadTask::SetUploadedPresentation(const QString& url, const QString& md5) {
  m_strPPTUrl = url;
  m_strPPTMD5 = md5;
  // A checksum that the lesson already has is kept; only an empty one is filled in.
  if (m_lessonInfo.pptMD5.isEmpty()) m_lessonInfo.pptMD5 = md5;
}

// May run twice, from CallCallback and again from the destructor: erasing an absent pointer and
// stopping a stopped timer do nothing.
void CPPTUploadAndDownloadTask::OnAllDone() {
  g_vecUploadAndDownloadTask.erase(this);
  m_pollTimer.stop();
  m_bEnded = true;
}

// The single way out for reports. With done false it only tells progress; with done true it also
// reports a nonzero code, takes the task out of the registry and schedules its deletion, so
// callers should return right after it.
void CPPTUploadAndDownloadTask::CallCallback(int progress, int code, const QString& message, bool done) {
  if (m_bEnded) return;
  // Only the milestones are logged, which keeps the frequent download percentages out of the log.
  if (progress == -1 || progress == 0 || progress == kConvertingProgress || progress == 99 || progress == 100) {
    ZUZ_INFO("[pptconver] id:{} state:{} progress:{} code:{} err:{} canceled:{}", m_lessonInfo.id, int(m_state),
             progress, code, message, m_bCancelled ? 1 : 0);
  }
  // A cancelled task tells its caller nothing, not even that it ended. When the controller is
  // destroyed, the QPointer is already null by the time its signal arrives, so that ending is
  // silent too.
  if (m_controller && !m_bCancelled) {
    if (m_callback)
      m_callback(m_lessonInfo.id, m_state, progress, code, message, done);
    else if (!message.isEmpty())
      Zuz::UIUtil::ShowToast(message, 0);
  }
  if (!done) return;
  if (code != 0) {
    Zuz::DataReport::CReport("PPT2H5Srv")
        .Str(1, message)
        .Val(1, code)
        .Val(2, m_state)
        .Val(3, m_lessonInfo.termId)
        .Val(4, m_lessonInfo.csid)
        .Submit(m_controller);
  }
  OnAllDone();
  ZUZ_INFO("[pptconver] ALL DONE!");
  // Deletion waits for the event loop, because the methods that led here, and often a timer or
  // reply callback below them, are still running on this object.
  deleteLater();
}

// Returns what the request layer returns; callers take false to mean that no reply will come and
// end the task themselves.
bool CPPTUploadAndDownloadTask::PostForm(const char* path, const QString& form,
                                         void (CPPTUploadAndDownloadTask::*handler)(const Zuz::Net::NetErrorInfo&,
                                                                                    const QString&)) {
  // The reply can arrive after the task is deleted, so the lambda holds a QPointer and not this.
  // The m_bEnded test covers the time between the outcome and the deletion.
  const QPointer<CPPTUploadAndDownloadTask> self(this);
  return Zuz::Net::CallWebCGIPostVersion(
      m_controller, "https://" + Zuz::Hosts::CourseSite() + path, form,
      [self, handler](Zuz::Net::NetErrorInfo error, const QString& reply) {
        if (self && !self->m_bEnded) (self.data()->*handler)(error, reply);
      },
      true, true, true);
}

// Starting a running timer restarts it, so the interval counts from the latest request sent, not
// from its reply.
void CPPTUploadAndDownloadTask::ArmPollTimer() { m_pollTimer.start(); }

void CPPTUploadAndDownloadTask::StopPollTimer() { m_pollTimer.stop(); }

// Runs the step for m_state. Entries, reply handlers and the poll timer all come through here, so
// the checks for an ended task, a cancelled one and a lost controller stand before every step.
void CPPTUploadAndDownloadTask::StartNextStep() {
  if (m_bEnded) return;
  if (m_bCancelled) return Fail(kCancelled, "canceled");
  if (!m_controller) return Fail(kFailed, "controller gone");
  switch (m_state) {
    case CheckLocalFile:
      // An existing file goes on to UploadFile; an empty path or a missing file leads to the file
      // dialog instead.
      m_state = !m_strLocalFilePath.isEmpty() && QFileInfo::exists(m_strLocalFilePath) ? UploadFile : SelectFile;
      return StartNextStep();
    case SelectFile:
      return SelectPPTFile();
    case UploadFile:
      ZUZ_REPORT(AssertCheck, "0");
      return Fail(kUploadStep, Translated("读取PPT文件失败，请重试(042-111.3)"));
    case RequestConvert: {
      // Starting a conversion and polling it use the same address and the same handler. The
      // service tells them apart by is_query, 0 here and 1 in the poll, and the handler by
      // m_state.
      const QString form = Form({{"termid", QString::number(m_lessonInfo.termId)},
                                 {"csid", QString::number(m_lessonInfo.csid)},
                                 {"id", m_strTaskId},
                                 {"is_query", "0"},
                                 {"file_url", Normalised(m_strPPTUrl)},
                                 {"file_md5", m_strPPTMD5},
                                 {"ext_info", Normalised(R"({"nouse":1})")},
                                 {"file_name", Normalised(QFileInfo(m_strLocalFilePath).fileName())}});
      if (!PostForm("/cgi-bin/convertProxy", form, &CPPTUploadAndDownloadTask::OnRspConverPPTToH5))
        Fail(kFailed, "请求转换PPT文件失败的CallWebCGI失败");
      return;
    }
    case PollConvert:
      // The timer is armed only once the request is accepted; its tick comes back to this case and
      // sends the next poll.
      if (PostForm("/cgi-bin/convertProxy", Form({{"id", m_strTaskId}, {"is_query", "1"}}),
                   &CPPTUploadAndDownloadTask::OnRspConverPPTToH5)) {
        ArmPollTimer();
      } else {
        Fail(kFailed, "轮询转换状态CallWebCGI(convertProxy)失败");
      }
      return;
    case Download:
      return StepDownload();
    case Unzip:
      return StepUnzip();
    case Finish:
      return StepFinish();
    case QueryLessonPPT: {
      QString form = Form({{"term_id", QString::number(m_lessonInfo.termId)}});
      // A zero csid is left out of the form, so the query then names the term alone.
      if (m_lessonInfo.csid) form += '&' + Form({{"csid", QString::number(m_lessonInfo.csid)}});
      if (PostForm("/cgi-bin/queryTermPPTInfo", form, &CPPTUploadAndDownloadTask::OnRspQueryTermPPTInfo)) {
        ArmPollTimer();
      } else {
        Fail(kFailed, "轮询转换状态CallWebCGI(convertProxy)失败");
      }
      return;
    }
  }
  // Each listed state returns from the switch, so only a value outside the enum gets here.
  ZUZ_REPORT(AssertCheck, "0");
}

void CPPTUploadAndDownloadTask::SelectPPTFile() {
  // The patterns are separated by blanks, which is how the file dialog reads a filter.
  const QString path =
      QFileDialog::getOpenFileName(nullptr, "选择文件", QString(), "图像文件(*.ppt *.pptx *.dps *.pps);;");
  if (m_bEnded) return;
  if (path.isEmpty()) return Fail(kNoFileChosen, "用户取消选择PPT文件");
  m_strLocalFilePath = path;
  m_state = UploadFile;
  // The state is moved before telling, because the callback also receives m_state: the caller sees
  // the file name together with UploadFile.
  Tell(0, QFileInfo(path).fileName());
  StartNextStep();
}

// Runs twice for one download. The first pass finds no sign and only requests it;
// OnRspGetDownloadSign stores the sign and calls StartNextStep, and the second pass then uses it.
void CPPTUploadAndDownloadTask::StepDownload() {
  if (m_strDownloadSign.isEmpty()) {
    const QPointer<CPPTUploadAndDownloadTask> self(this);
    // A refused request would leave the task waiting for nothing.
    if (!Zuz::Net::CallWebCGI(
            m_controller, "https://" + Zuz::Hosts::CourseSite() + "/cgi-bin/getSignature",
            [self](Zuz::Net::NetErrorInfo error, const QString& reply) {
              if (self && !self->m_bEnded) self->OnRspGetDownloadSign(error, reply);
            },
            false, true)) {
      Fail(kFailed, Translated("下载转换文件拉取sign失败，请稍后重试(042-111.21)"));
    }
    return;
  }
  if (m_strH5Url.isEmpty()) {
    ZUZ_REPORT(AssertCheck, "0");
    return Fail(kFailed, Translated("下载压缩包失败,\u00A0URL为空，请稍后重试(042-111.25)"));
  }
  // The sign is encoded because it may hold characters with a meaning in a query: "a+b" becomes
  // "?sign=a%2Bb".
  const QString url = m_strH5Url + "?sign=" + FormValue(m_strDownloadSign);
  // Here m_strH5Url may hold the source presentation's address, put there by
  // OnRspQueryTermPPTInfo. Handing it to the browser is the whole job, so the task ends with code
  // 0 and nothing is unpacked.
  if (m_bOpenInBrowser) {
    Zuz::Misc::OpenUrlRaw(QUrl(url));
    return CallCallback(0, 0, "正在使用浏览器下载", true);
  }
  if (m_bDownloading) return (void)ZUZ_REPORT(AssertCheck, "0");
  ZUZ_INFO("[pptconver]开始下载H5 ZIP文件{}", m_strH5Url);
  // Set before the request, so that coming through this step again can't start a second download;
  // a refused request clears it.
  m_bDownloading = true;
  if (!Zuz::Net::DownLoadFileToPath(
          url, QString(),
          {this, [this](int code, const QString& path, const QString& error) { OnDownloadResult(code, path, error); }},
          {this, [this](qint64 received, qint64 total) { OnDownloadProgress(received, total); }})) {
    m_bDownloading = false;
    Fail(kFailed, "下载压缩包失败");
  }
}

void CPPTUploadAndDownloadTask::StepUnzip() {
  const QString folder = GetPPTConverDir(m_lessonInfo);
  FS::CreateDirectory(folder);
  ZUZ_INFO("[pptconver]开始解压ZIP文件[{}] to [{}] size:[{}]", m_strPackageFile, folder,
           QFileInfo(m_strPackageFile).size());
  // The unzip runs on the pool and may outlast the task, so its callback checks the pointer before
  // touching any member.
  const QPointer<CPPTUploadAndDownloadTask> self(this);
  Zuz::Misc::ExtractZipFile(m_strPackageFile, folder, true, m_controller, [self](int result) {
    if (!self || self->m_bEnded) return;
    // Removed before the result is looked at, so the archive goes after a failed unzip as well as
    // after a good one.
    QFile::remove(self->m_strPackageFile);
    if (result != 0) {
      return self->Fail(
          kFailed,
          QString("解压已下载压缩包失败,\u00A0请检查C盘空间是否充足%1(042-111.4)").arg(self->m_strPackageFile));
    }
    self->m_state = Finish;
    self->StartNextStep();
  });
}

// A download-only task is complete once the package is unpacked. A conversion still has to store
// its addresses with the lesson, and its outcome then comes from OnRspSetLessonPPTResult.
void CPPTUploadAndDownloadTask::StepFinish() {
  if (m_bDownloadOnly) return CallCallback(0, 0, "转换成功", true);
  // The service files the result under both ids, so a zero in either one ends the task before
  // anything is sent.
  if (!m_lessonInfo.termId || !m_lessonInfo.csid) return Fail(kFailed, "没有termid或者lessonid，无法完成设置课程信息");
  const QString form = Form({{"csid", QString::number(m_lessonInfo.csid)},
                             {"term_id", QString::number(m_lessonInfo.termId)},
                             {"ppt_url", Normalised(m_strPPTUrl)},
                             {"h5_url", Normalised(m_strH5Url)},
                             {"pdf_url", Normalised(m_strPdfUrl)},
                             {"ppt_md5", m_strPPTMD5},
                             {"pdf_name", Normalised(m_strPdfName)},
                             {"pdf_size", QString::number(m_dwPdfSize)}});
  if (!PostForm("/cgi-bin/setLessonPPT", form, &CPPTUploadAndDownloadTask::OnRspSetLessonPPTResult))
    Fail(kFailed, "设置转换信息CallWebCGI失败");
}

bool CPPTUploadAndDownloadTask::checkIsTimeOut() {
  const quint32 elapsed = Zuz::Core::GetServerTimeInSecondAsquint32() - m_dwStartTime;
  // The limit itself still counts as in time: started at 1000, a task passes at 601000 and times
  // out at 601001.
  if (elapsed <= kTimeOutSeconds) return false;
  Fail(kFailed, "转换超时");
  return true;
}

// Takes the replies of both the conversion request and its polls. The age check comes first and
// may end the task, in which case the reply is not read.
void CPPTUploadAndDownloadTask::OnRspConverPPTToH5(const Zuz::Net::NetErrorInfo& error, const QString& text) {
  if (checkIsTimeOut()) return;
  if (error.errorCode != 0) {
    // One outcome: the reply of a failed request is not read.
    if (m_state == PollConvert) return Fail(error.errorCode, Translated("轮询转换文件失败，请重试(042-111.14)"));
    if (m_state == RequestConvert) return Fail(error.errorCode, Translated("请求转换PPT文件失败，请重试(042-111.13)"));
    return Fail(error.errorCode, Translated("转换文件失败，请重试(042-111.15)") + text);
  }
  const auto root = ParseObject(text);
  ZUZ_INFO("[pptconver]convertProxy cgi ret {}", text);
  if (m_state == RequestConvert) {
    if (!Succeeded(root)) return Fail(kFailed, "转换文件失败" + text);
    // The service took the presentation; the poll follows its conversion.
    m_state = PollConvert;
    Tell(0, "转换中" + text);
    // The first poll goes out at once, without waiting for an interval; that step then arms the
    // timer for the later ones.
    return StartNextStep();
  }
  // The timer may have sent the next poll already; an answer that comes after the task moved on is not read.
  if (m_state != PollConvert) return;
  if (!Succeeded(root)) return Fail(kFailed, "轮询转换文件失败" + text);
  const Json::Value& state = Member(*root, "result", "state");
  // A missing or non-integer state becomes 0, which matches no case and so ends in the default
  // failure.
  const int converting = state.isInt() ? state.asInt() : 0;
  switch (converting) {
    // Queued and converting only tell progress. The timer is still running, and its next tick asks
    // again.
    case kQueued:
      return Tell(0, "轮询-队列中" + text);
    case kConverting:
      return Tell(kConvertingProgress, "轮询-转换中" + text);
    case kConverted:
      return StepConvertPolled(text);
    case kQueueTooLong:
      return Fail(kFailed, Translated("转换PPT失败，当前转换队列过长，请稍后重试(042-111.17)") + text);
    default:
      return Fail(kFailed, "转换文件失败" + text);
  }
}

void CPPTUploadAndDownloadTask::StepConvertPolled(const QString& text) {
  // Kept as a copy on purpose: the parsed reply is a temporary that is gone after this statement,
  // and a reference into it would dangle.
  const Json::Value convert = Member(ParseObject(text).value_or(Json::Value()), "result", "convert_result");
  const auto field = [&convert](std::string_view name) -> const Json::Value& {
    return platform::JsonMember(convert, name);
  };
  const int node = field("state").isInt() ? field("state").asInt() : 0;
  // A result replaces the stored one only when it comes as text, the size included: "2048" gives
  // 2048, and text that is no number gives 0.
  if (field("pdf_url").isString()) m_strPdfUrl = StringOf(field("pdf_url"));
  if (field("h5_url").isString()) m_strH5Url = StringOf(field("h5_url"));
  if (field("pdf_name").isString()) m_strPdfName = StringOf(field("pdf_name"));
  if (field("pdf_size").isString()) m_dwPdfSize = UnsignedOf(field("pdf_size")).value_or(0);
  // The conversion step has a state of its own, so an overall "converted" can still carry a
  // failure here. Zero, or no integer at all, lets the task go on.
  if (node != 0) return Fail(kFailed, QString("转换PPT失败，node\u00A0code:%1，请稍后重试(042-111.18)").arg(node));
  if (m_strPdfUrl.isEmpty() || m_strH5Url.isEmpty())
    return Fail(kFailed, Translated("服务返回转换成功，但是没有转换结果！请重试(042-111.16)"));
  // Without this the next tick would run the Download step instead of a poll.
  StopPollTimer();
  // The package is unpacked into the folder that its address names.
  m_lessonInfo.h5PPTUrl = m_strH5Url;
  m_state = Download;
  Tell(0, QString());
  StartNextStep();
}

void CPPTUploadAndDownloadTask::OnRspGetDownloadSign(const Zuz::Net::NetErrorInfo& error, const QString& text) {
  const QString failed = Translated("下载转换文件拉取sign失败，请稍后重试(042-111.21)");
  if (error.errorCode != 0) return Fail(error.errorCode, failed + error.errorString + QString::number(error.errorCode));
  const auto root = ParseObject(text);
  if (!Succeeded(root)) return Fail(kFailed, failed);
  m_strDownloadSign = StringOf(Member(*root, "result", "sign"));
  // An empty sign has to end the task, because StepDownload reads it as "not requested yet" and
  // would ask for it again and again.
  if (m_strDownloadSign.isEmpty()) return Fail(kFailed, Translated("下载转换文件拉取sign为空，请稍后重试(042-111.20)"));
  m_state = Download;
  StartNextStep();
}

// The last reply of a full conversion. Either way it ends the task, and the callback sees the
// state Finish.
void CPPTUploadAndDownloadTask::OnRspSetLessonPPTResult(const Zuz::Net::NetErrorInfo& error, const QString& text) {
  const QString failed = Translated("设置课程转换结果失败，请稍后重试(042-111.22)");
  if (error.errorCode != 0) return Fail(error.errorCode, failed);
  if (!Succeeded(ParseObject(text))) return Fail(kFailed, failed);
  CallCallback(0, 0, "转换成功", true);
}

void CPPTUploadAndDownloadTask::OnRspQueryTermPPTInfo(const Zuz::Net::NetErrorInfo& error, const QString& text) {
  // The timer may have asked again meanwhile; the first answer moves the task on, and later ones find it elsewhere.
  if (m_state != QueryLessonPPT) return;
  // A failed query ends the task at once; the timer only repeats a query whose answer is slow, not
  // one that failed.
  if (error.errorCode != 0) return Fail(kFailed, Translated("查询课程PPT列表失败，请稍后重试(042-111.23)"));
  // Cleared so that a list without this lesson is recognised below by the empty address.
  m_strH5Url.clear();
  const auto root = ParseObject(text);
  const Json::Value lessons = root ? Member(*root, "result", "rpt_lesson_list") : Json::Value();
  bool fromPackage = false;
  if (lessons.isArray()) {
    for (const Json::Value& lesson : lessons) {
      // Compares an optional with a number: an entry whose csid is missing or unreadable matches
      // nothing, not even a lesson with csid 0.
      if (UnsignedOf(platform::JsonMember(lesson, "csid")) != m_lessonInfo.csid) continue;
      // The browser gets the source presentation, a download gets the converted package; from here
      // on both travel in m_strH5Url.
      m_strH5Url = StringOf(platform::JsonMember(lesson, m_bOpenInBrowser ? "ppt_url" : "h5_url"));
      fromPackage = !m_bOpenInBrowser;
      break;
    }
  }
  if (m_strH5Url.isEmpty()) return Fail(kFailed, QString("查询课程PPT列表失败%1，请稍后重试(042-111.24)").arg(text));
  StopPollTimer();
  // Only a package address belongs in the lesson, since the unpack folder is derived from it; the
  // presentation's address stays out.
  if (fromPackage) m_lessonInfo.h5PPTUrl = m_strH5Url;
  m_state = Download;
  StartNextStep();
}

void CPPTUploadAndDownloadTask::OnDownloadResult(int code, const QString& path, const QString& error) {
  if (m_bEnded || m_state != Download) return;
  if (code != 0) {
    m_bDownloading = false;
    return Fail(code, "下载压缩包失败" + error);
  }
  // Code 0 without a path changes nothing: the task stays in Download and still counts as
  // downloading.
  if (path.isEmpty()) return;
  m_bDownloading = false;
  m_strPackageFile = path;
  ZUZ_INFO("下载压缩包成功:{}", path);
  m_state = Unzip;
  StartNextStep();
}

void CPPTUploadAndDownloadTask::OnDownloadProgress(qint64 received, qint64 total) {
  if (m_bEnded || m_state != Download) return;
  // A report of 0 bytes out of 0 is taken as a failed download, unlike an unknown total with bytes
  // received, which is merely skipped.
  if (received == 0 && total == 0) {
    m_bDownloading = false;
    return Fail(kFailed, "下载压缩包失败");
  }
  // Without a total there is no percentage to tell.
  if (total <= 0) return;
  const quint64 now = Util::Time::GetTickCount64();
  // Exactly 200 ms since the last report is still too soon. Skipped reports are dropped and not
  // kept for later, so the last one told may be below 100.
  if (now - m_llLastProgressTick <= kProgressIntervalMs) return;
  m_llLastProgressTick = now;
  // Multiplied before dividing, because the division drops the fraction: 512 of 2048 gives 51200 /
  // 2048 = 25, while dividing first would give 0.
  Tell(static_cast<int>(received * 100 / total), QString());
}

}  // namespace Zuz::Server::PPTConvetToH5Server
