#pragma once

#include <QString>

// Packs and uploads the client's logs when asked, in the global context. Main thread.
class IUploadLogCoreController {
 public:
  // `logType` 1 is the client's own logs; `count` of them, the newest up to `time` (seconds since the epoch).
  virtual void OnRecvUploadLogReq(quint64 uin, int logType, quint64 time, int count, const QString& text) = 0;

 protected:
  ~IUploadLogCoreController() = default;
};
