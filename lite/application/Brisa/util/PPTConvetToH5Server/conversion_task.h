#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <set>

#include "lite/application/Brisa/util/PPTConvetToH5Server/package_folders.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/framework/edubase/context/core_controller_base.h"

namespace Zuz::Server::PPTConvetToH5Server {

// The steps of a conversion task; the caller's callback receives the number.
enum TaskState : int {
  CheckLocalFile = -1,
  SelectFile = 0,
  UploadFile = 1,
  RequestConvert = 2,
  PollConvert = 3,
  Download = 4,
  Unzip = 5,
  Finish = 6,
  QueryLessonPPT = 10,
};

// (lesson id, state, progress 0 to 100, code 0 for no failure, message, done)
using ConvertTaskCallback = std::function<void(const QString&, TaskState, int, int, const QString&, bool)>;

// One lesson's courseware on its way between the service and the lesson's package folder: the conversion of an
// uploaded presentation, its poll, the package's signed download and its unzip, or the lesson's source presentation
// opened in the browser. A small step machine over the service's CGIs. The task owns itself: it is in the registry
// from its construction to its one outcome, after which it deletes itself, and nothing that arrives later reaches
// it. Main thread; only the unzip runs on the pool.
class CPPTUploadAndDownloadTask : public QObject {
 public:
  // Codes of the outcomes besides the request layer's own.
  static constexpr int kFailed = -1;
  static constexpr int kCancelled = 1;
  static constexpr int kNoFileChosen = 101;
  static constexpr int kUploadStep = 104;
  // Between two conversion polls, and between two lesson queries.
  static constexpr int kPollIntervalMs = 2000;
  // A task older than this, in seconds, has timed out.
  static constexpr quint32 kTimeOutSeconds = 600000;
  // Download progress is told at most this often.
  static constexpr quint64 kProgressIntervalMs = 200;

  CPPTUploadAndDownloadTask(CCoreControllerBase* controller, LessonInfo lesson, ConvertTaskCallback callback);
  ~CPPTUploadAndDownloadTask() override;

  // The running tasks.
  static const std::set<CPPTUploadAndDownloadTask*>& Running();

  void StartNextStep();
  void SelectPPTFile();
  void CallCallback(int progress, int code, const QString& message, bool done);
  // True, and the task has ended, when it is too old.
  bool checkIsTimeOut();
  void OnAllDone();

  void OnRspConverPPTToH5(const Zuz::Net::NetErrorInfo& error, const QString& text);
  void OnRspGetDownloadSign(const Zuz::Net::NetErrorInfo& error, const QString& text);
  void OnRspSetLessonPPTResult(const Zuz::Net::NetErrorInfo& error, const QString& text);
  void OnRspQueryTermPPTInfo(const Zuz::Net::NetErrorInfo& error, const QString& text);
  void OnDownloadResult(int code, const QString& path, const QString& error);
  void OnDownloadProgress(qint64 received, qint64 total);

  // What the entries set before the first step.
  void SetState(TaskState state) { m_state = state; }
  TaskState State() const { return m_state; }
  void SetLocalFilePath(const QString& path) { m_strLocalFilePath = path; }
  void SetPackageUrl(const QString& url) { m_strH5Url = url; }
  void SetDownloadOnly(bool on) { m_bDownloadOnly = on; }
  void SetOpenInBrowser(bool on) { m_bOpenInBrowser = on; }
  void Cancel() { m_bCancelled = true; }
  const LessonInfo& Lesson() const { return m_lessonInfo; }
  const QString& TaskId() const { return m_strTaskId; }
  // The uploaded presentation that a conversion starts from.
  void SetUploadedPresentation(const QString& url, const QString& md5);
  // The conversion's results.
  const QString& PackageUrl() const { return m_strH5Url; }
  const QString& PdfUrl() const { return m_strPdfUrl; }
  const QString& PdfName() const { return m_strPdfName; }
  quint32 PdfSize() const { return m_dwPdfSize; }
  quint32 StartTime() const { return m_dwStartTime; }
  void SetStartTime(quint32 seconds) { m_dwStartTime = seconds; }

 private:
  bool PostForm(const char* path, const QString& form,
                void (CPPTUploadAndDownloadTask::*handler)(const Zuz::Net::NetErrorInfo&, const QString&));
  void ArmPollTimer();
  void StopPollTimer();
  void Fail(int code, const QString& message) { CallCallback(0, code, message, true); }
  void Tell(int progress, const QString& message) { CallCallback(progress, 0, message, false); }
  void StepConvertPolled(const QString& text);
  void StepDownload();
  void StepUnzip();
  void StepFinish();

  QString m_strLocalFilePath;
  QString m_strPPTUrl;
  QString m_strH5Url;
  QString m_strPdfUrl;
  QString m_strPackageFile;
  quint32 m_dwPdfSize = 0;
  QString m_strPdfName;
  QString m_strTaskId;
  bool m_bDownloadOnly = false;
  bool m_bOpenInBrowser = false;
  bool m_bCancelled = false;
  LessonInfo m_lessonInfo;
  QPointer<CCoreControllerBase> m_controller;
  // The task's own, so that it stops with the task and never outlives it.
  QTimer m_pollTimer;
  ConvertTaskCallback m_callback;
  TaskState m_state = CheckLocalFile;
  quint32 m_dwStartTime = 0;
  QString m_strPPTMD5;
  quint64 m_llLastProgressTick = 0;
  QString m_strDownloadSign;
  bool m_bDownloading = false;
  // Set by the one outcome; from then on nothing runs.
  bool m_bEnded = false;
};

}  // namespace Zuz::Server::PPTConvetToH5Server
