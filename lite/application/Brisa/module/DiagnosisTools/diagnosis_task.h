#pragma once

#include <QHostInfo>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace Zuz::DiagnosisTool {

enum DiagnosisConnType : qint32 { kLocalNetwork = 1, kHost = 2, kPing = 3 };
enum DiagnosisState : qint32 { kWaiting = 1, kRunning = 2, kDone = 3 };

struct _tagDiagnosisTask {
  qint32 connType = 0;
  bool result = false;
  qint32 state = kWaiting;
  QString host;
  QString address;  // For the ping check, which this client does not carry out.
  QString label;
};
using DiagnosisTask = _tagDiagnosisTask;

// Resolves the service's hosts one after another on the thread it is moved to, and reports each result and, at the
// end, the system's name servers. Its own thread only.
class CCheckNetWorkAfterMoveToThread : public QObject {
  Q_OBJECT

 public:
  explicit CCheckNetWorkAfterMoveToThread(QObject* parent = nullptr) : QObject(parent) {}

  // The tasks of this deployment, in the order they run.
  static std::vector<DiagnosisTask> TasksOfThisClient();
  // The servers that /etc/resolv.conf names.
  static QStringList SystemNameServers();

 signals:
  void NetworkConnectionResult(bool bConnection, int cost);
  void HostConnectionResult(bool bConnection, int cost, QString strIpLst, Zuz::DiagnosisTool::DiagnosisTask task);
  void PingIPResult(bool bConnection, int cost, Zuz::DiagnosisTool::DiagnosisTask task);
  void DnsCheckResult(QStringList lstDns);

 public slots:
  void OnCheckNetInSubThread();
  void onLookupHost(QHostInfo host);

 private:
  void StartDiagnosisTask();
  void Resolve(const QString& host);

  std::vector<DiagnosisTask> m_tasks;
  std::map<QString, quint32> m_startTimes;
  std::map<int, QString> m_lookups;  // The name each lookup asked for.
};

}  // namespace Zuz::DiagnosisTool

Q_DECLARE_METATYPE(Zuz::DiagnosisTool::DiagnosisTask)
