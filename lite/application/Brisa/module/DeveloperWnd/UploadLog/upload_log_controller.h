#pragma once

#include <QPointer>
#include <QStringList>
#include <QThread>

#include "lite/application/Brisa/interfaces/push_ext_info.h"
#include "lite/application/Brisa/interfaces/upload_log.h"
#include "lite/application/eduproto/proto/NativeProto.pb.h"
#include "lite/framework/edubase/context/core_controller_base.h"

namespace Zuz {
struct _tagPindleErrorMsg;
namespace Debug {
class CPackageFileToZipAfterMoveToThread;
}
}  // namespace Zuz

// Kinds of package, which say what is done with a package once it is ready.
inline const QString kstrPackageInfoJustPackage = "JustPackage";                    // The day's, at quit.
inline const QString kstrPackageInfoLastPackageToHistory = "LastPackageToHistory";  // The day's, for a history request.
inline const QString kstrPackageInfoUploadAfterPackage = "UploadAfterPackage";      // Uploaded when ready.

// Serves the log requests of support operators and of the user's own windows: packs the log files on a thread of its
// own, uploads the package to the object storage and answers with the record and the history of uploads. It also keeps
// the replies that other clients send to this one, and packs the day's logs when the application quits.
//
// Main thread, except the zip step. One request is served at a time; `state_` is the only guard.
class CUploadLogCoreController final : public CCoreControllerBase, public IUploadLogCoreController {
  Q_OBJECT

 public:
  CUploadLogCoreController();
  ~CUploadLogCoreController() override;

  void OnInitController() override;
  void OnUnInitController() override;
  void OnRecvUploadLogReq(quint64 uin, int logType, quint64 time, int count, const QString& text) override;

  // Of n records (n at least 3) the newest max(1, n / 3 × 2) stay.
  static void RemoveSomeRecord(quillon::im::native::UploadLogRsp& records);

  // Selection of files, public for the tests. Dates are numbers yyyymmdd.
  static void FilterTlgFileAndAppendToLst(const QString& unusedFolder, int n, QStringList& files);
  static QStringList GetParloAndUlvaLogsFilesNameForLastDays(int days);
  static QStringList GetWavoLogFileNamesForLastDays(int days);
  void InitPackHistoryLogs(QStringList& files, int beginDate, int endDate);
  static QString GetLogZipFileName(int daysAgo);
  static QString GenerateUploadLogPathInTemp();
  void UpdateLogFileInfo(const QStringList& files);

 signals:
  void startPackageing(const QStringList& files, const QString& zipPath, const QString& tag);

 public slots:
  void OnPackageComplete(const QString& zipPath, bool ok, const QString& tag);

 private:
  enum State : int { kAccepted = 0, kUploading = 1, kIdle = 3 };

  void OnRemotePush(const std::string& body, uint64_t seq, uint64_t storeSeq, const ZuzProtoParse::PushExtInfo& ext);
  void OnRecvUploadHistoryLogReq(quint64 uin, quint64 time, int beginDate, int endDate, const QString& text);
  bool SubActionForRecvReq(quint64 uin, const QString& text, quint64 time);
  void OnUploadComplete(const Zuz::_tagPindleErrorMsg& outcome);
  void ResponseResult(const QString& text, bool ok);
  void RepLogResultAndHistory(quint64 receiver, bool withRecord);
  void RefuseBusy(quint64 uin, quint64 time);
  void SendReply(quint64 receiver, quillon::im::native::UploadLogRsp reply);
  void UploadPackage(const QString& zipPath);
  void PackFailed();
  void FireUploadComplete(quint64 uin, const QString& url);
  void KeepReply(const quillon::im::native::UploadLogRsp_LogItem& record);

  // False when no package can be made; then no result will come.
  bool BackupLastLogsToPath(const QString& zipPath, const QString& tag, int count);
  void DoPackageInSubThread();
  void StartPackage(const QStringList& files, const QString& zipPath, const QString& tag);

  quillon::im::native::UploadLogRsp_LogItem m_curRecord;
  QPointer<Zuz::Debug::CPackageFileToZipAfterMoveToThread> m_worker;
  QThread m_packThread;
  int m_beginDate = 0;
  int m_endDate = 0;
  int state_ = kIdle;
  QString m_lastPackagePath;
  QString m_fileInfo;
  QString m_replyPrefix;
  // Tells a storage result of the request in progress from a late one of an earlier request.
  uint64_t request_number_ = 0;
};
