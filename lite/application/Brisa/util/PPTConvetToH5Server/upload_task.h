#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "lite/application/Brisa/interfaces/cloud_pindle.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/framework/edubase/context/core_controller_base.h"

namespace Zuz::Server::PPTConvetToH5Server {

// One courseware folder's upload: the zip to the storage, then its address to the service. Each attempt has a number,
// so that a late answer to an attempt that has ended is dropped; the task reaches one outcome and then leaves the
// registry, which owns it. Main thread.
class CUploadPPTFileTask {
 public:
  static constexpr int kAttempts = 5;

  CUploadPPTFileTask(int loadingWindowId, quint32 termId, quint32 csid, QString folder, QString zipFile,
                     CCoreControllerBase* controller);

  // The running tasks, by serial number. A step of a task that has left it finds nothing and ends.
  static CUploadPPTFileTask* Running(quint64 serial);
  static bool AnyRunning();
  // Hands the task to the registry.
  static CUploadPPTFileTask* Register(std::unique_ptr<CUploadPPTFileTask> task);

  void StartUpload(bool removeZip);
  void SetFileUrlCGI();
  void OnRspSetPPTFileUrl(const Zuz::Net::NetErrorInfo& error, const QString& text);
  void OnPPTFileUploadProgress(unsigned unused, const QString& reply, quint64 done, quint64 total, int code,
                               const QString& message);
  // Empty for success.
  void CallCallBack(const QString& error);

 private:
  // A callable that runs the member with its arguments while this attempt is still the task's current one.
  template <class... Arguments>
  std::function<void(Arguments...)> ForThisAttempt(void (CUploadPPTFileTask::*member)(Arguments...));
  void Finish();

  int m_loadingWindowId;
  quint32 m_termId;
  quint32 m_csid;
  QString m_folder;
  QString m_zipFile;
  QPointer<CCoreControllerBase> m_controller;
  QString m_uploadedUrl;
  int m_triesLeft = kAttempts;
  bool m_removeZip = false;
  QString m_displayName = "H5-PPT";
  QString m_cgiUrl;
  int m_attempt = 0;
  quint64 m_serial = 0;
};

}  // namespace Zuz::Server::PPTConvetToH5Server
