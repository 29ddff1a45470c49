#pragma once

// A lesson's courseware fetched as a web-courseware package into the lesson's folder, or its source presentation
// opened in the browser. Each entry starts a task that runs by itself on the main thread and reports to the callback
// until its one outcome; see conversion_task.h.

#include "lite/application/Brisa/util/PPTConvetToH5Server/conversion_task.h"

namespace Zuz::Server::PPTConvetToH5Server {

// Asks for a file when the path names none. The upload itself is not made on this system: the task ends there.
void StartUploadAndDownloadPPTToH5File(CCoreControllerBase* controller, const QString& path, LessonInfo lesson,
                                       ConvertTaskCallback callback);
// The lesson's package, by its address or else by the term's courseware list.
void StartDownloadPPT(LessonInfo& lesson, CCoreControllerBase* controller, ConvertTaskCallback callback);
// Writes the address into the lesson first.
void StartDownloadPPTByUrl(LessonInfo& lesson, const QString& url, CCoreControllerBase* controller,
                           ConvertTaskCallback callback);
// Tells by toasts.
void DownloadRawPPTFileUseBrowser(LessonInfo& lesson, CCoreControllerBase* controller);
// Marks the running tasks of the lesson id; they end at their next step, without another word to the caller.
bool CancelUploadAndDownloadPPTToH5File(const QString& id);

}  // namespace Zuz::Server::PPTConvetToH5Server
