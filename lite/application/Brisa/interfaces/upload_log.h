#pragma once

#include <QString>

#include "lite/framework/edubase/context/event.h"

// Packs and uploads the client's logs when asked, in the global context. Main thread.
class IUploadLogCoreController {
 public:
  // Kinds of logs, added together by a requester: 5 asks for both.
  enum LogType : int { LogType_HistoryOnly = 0, LogType_App = 1, LogType_Parlo = 4 };

  // After every result of a request, in the controller's context. The address is empty after a failure.
  struct Evt_LogUploadComplete : ZuzEvent<"Evt_LogUploadComplete"> {
    quint64 uUin = 0;
    QString strDownloadUrl;
  };

  // Packs the newest 2 × `count` of the client's own log files (0: today's) and uploads them for `uin`, who asked at
  // `time` (seconds since the epoch). `text` leads the result text. Type 0 answers with the history alone.
  virtual void OnRecvUploadLogReq(quint64 uin, int logType, quint64 time, int count, const QString& text) = 0;

 protected:
  ~IUploadLogCoreController() = default;
};
