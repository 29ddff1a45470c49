// The first byte chooses the step whose reply the rest is: a conversion request, a conversion poll, the download
// signature, the lesson's storage or the term's courseware list. Whatever it holds, the task ends once at most and
// nothing throws.

#include <QApplication>
#include <QPointer>

#include "lite/application/Brisa/util/PPTConvetToH5Server/conversion_task.h"

using namespace Zuz::Server::PPTConvetToH5Server;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char* argv[] = {program_invocation_name, nullptr};
  // The client's own application: the task's helpers take it for a widget application.
  [[maybe_unused]] static QApplication* application = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  if (size == 0) return 0;
  const QString reply = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size) - 1);
  int ends = 0;
  QPointer<CPPTUploadAndDownloadTask> task = new CPPTUploadAndDownloadTask(
      nullptr, {"fuzz", 1, 2, "md5", {}},
      [&ends](const QString&, TaskState, int, int, const QString&, bool done) { ends += done; });
  const Zuz::Net::NetErrorInfo fine;
  switch (data[0] % 5) {
    case 0:
      task->SetState(RequestConvert);
      task->OnRspConverPPTToH5(fine, reply);
      break;
    case 1:
      task->SetState(PollConvert);
      task->OnRspConverPPTToH5(fine, reply);
      break;
    case 2:
      task->SetState(Download);
      task->OnRspGetDownloadSign(fine, reply);
      break;
    case 3:
      task->SetState(Finish);
      task->OnRspSetLessonPPTResult(fine, reply);
      break;
    default:
      task->SetState(QueryLessonPPT);
      task->OnRspQueryTermPPTInfo(fine, reply);
      break;
  }
  if (ends > 1) abort();
  // A task that ended deletes itself later; one that waits for more is dropped here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete task.data();
  if (!CPPTUploadAndDownloadTask::Running().empty()) abort();
  return 0;
}
