/*
 * Starts courseware tasks and cancels them. A start builds a task, gives it its inputs and its
 * first state, and then calls StartNextStep; the setters have to come before that call, because it
 * may already carry the task to its outcome. Callers get no task back, so cancelling finds the
 * tasks by lesson id in the registry.
 */
#include "lite/application/Brisa/util/PPTConvetToH5Server/conversion.h"

#include "lite/framework/edubase/edudebug/trace.h"

namespace Zuz::Server::PPTConvetToH5Server {

namespace {

// The task owns itself from here on.
CPPTUploadAndDownloadTask* NewTask(CCoreControllerBase* controller, const LessonInfo& lesson,
                                   ConvertTaskCallback callback) {
  return new CPPTUploadAndDownloadTask(controller, lesson, std::move(callback));
}

}  // namespace

void StartUploadAndDownloadPPTToH5File(CCoreControllerBase* controller, const QString& path, LessonInfo lesson,
                                       ConvertTaskCallback callback) {
  auto* task = NewTask(controller, lesson, std::move(callback));
  task->SetState(CheckLocalFile);
  task->SetLocalFilePath(path);
  task->StartNextStep();
  ZUZ_INFO("[pptconver]StartUploadAndDownloadPPTToH5File {} {} {}", lesson.termId, lesson.csid, path);
}

void StartDownloadPPT(LessonInfo& lesson, CCoreControllerBase* controller, ConvertTaskCallback callback) {
  auto* task = NewTask(controller, lesson, std::move(callback));
  task->SetDownloadOnly(true);
  if (!lesson.h5PPTUrl.isEmpty()) {
    task->SetPackageUrl(lesson.h5PPTUrl);
    task->SetState(Download);
  } else {
    task->SetState(QueryLessonPPT);
  }
  task->StartNextStep();
  ZUZ_INFO("[pptconver]StartDownloadPPT {} {}", lesson.termId, lesson.csid);
}

void StartDownloadPPTByUrl(LessonInfo& lesson, const QString& url, CCoreControllerBase* controller,
                           ConvertTaskCallback callback) {
  // Written before the task is built, since the task keeps its own copy of the lesson and picks
  // its unpack folder from that copy.
  lesson.h5PPTUrl = url;
  auto* task = NewTask(controller, lesson, std::move(callback));
  task->SetDownloadOnly(true);
  task->SetState(Download);
  task->SetPackageUrl(url);
  task->StartNextStep();
  ZUZ_INFO("[pptconver]StartDownloadPPTByUrl {}", url);
}

void DownloadRawPPTFileUseBrowser(LessonInfo& lesson, CCoreControllerBase* controller) {
  // The empty callback is what makes CallCallback show the task's messages as toasts.
  auto* task = NewTask(controller, lesson, {});
  task->SetDownloadOnly(true);
  task->SetOpenInBrowser(true);
  task->SetState(QueryLessonPPT);
  task->StartNextStep();
}

bool CancelUploadAndDownloadPPTToH5File(const QString& id) {
  bool found = false;
  for (CPPTUploadAndDownloadTask* task : CPPTUploadAndDownloadTask::Running()) {
    if (task->Lesson().id != id) continue;
    // Cancel only sets a flag and leaves the registry alone, so the loop's iterators stay valid;
    // the task notices the flag at its next StartNextStep.
    task->Cancel();
    found = true;
  }
  return found;
}

}  // namespace Zuz::Server::PPTConvetToH5Server
