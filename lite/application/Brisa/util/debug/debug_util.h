#pragma once

#include <QObject>
#include <QStringList>

class CCoreControllerBase;
class QWidget;

namespace Zuz::Debug {

QString GetCurrentComputerUserName();
inline QString GetCurrentComputerUserNameForDebug() { return {}; }
// " (term id-user id)".
QString GetCourseIDAndUinString(const CCoreControllerBase* controller);
QString GetSDKLogFileDir();
// The colour is 0xRRGGBB.
void SetFrameBKColor(QWidget* frame, quint32 colour);

// These have a meaning on Windows only.
inline void BackupLogs(bool) {}
inline void PrintProcressResUseState(const QString& /*tag*/) {}
inline void ShowCSCTestWnd() {}
inline void OnLoginComplete(CCoreControllerBase*) {}

// Its owner moves it to a thread of its own, so that packing does not hold up the main thread.
class CPackageFileToZipAfterMoveToThread : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  void resultReady(const QString& zipPath, bool ok, const QString& tag);

 public:
  void OnCPackageFileToZipInSubThread(const QStringList& files, const QString& zipPath, const QString& tag);
};

}  // namespace Zuz::Debug
