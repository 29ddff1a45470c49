#include <QFile>
#include <chrono>

#include "lite/application/Brisa/module/DiagnosisTools/diagnosis_task.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/system/settings.h"

namespace Zuz::DiagnosisTool {
namespace {

constexpr int kShownAddresses = 3;

QString Setting(const char* key, const char* fallback) {
  return QString::fromStdString(platform::system::SettingString(key, fallback));
}

QString RootDomain() { return Setting("diagnosis_root_domain", "quillon.test"); }

// A steady clock, so that a clock set meanwhile changes no duration.
quint32 Tick() {
  using namespace std::chrono;
  return static_cast<quint32>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

DiagnosisTask HostTask(const QString& host, const QString& shown) {
  return {kHost, false, kWaiting, host, {}, "域名(" + shown + ")连通情况"};
}

}  // namespace

std::vector<DiagnosisTask> CCheckNetWorkAfterMoveToThread::TasksOfThisClient() {
  std::vector<DiagnosisTask> tasks{{kLocalNetwork, false, kWaiting, RootDomain(), {}, "本地网络连通情况"}};
  const QString site = Core::IsAppForZuz() ? Hosts::CourseSite() : Hosts::TutoringSite();
  for (const QString& host : {site, Hosts::MessengerDomain(), Hosts::MessengerLoginHost(),
                              Setting("diagnosis_login_host", "login.course.quillon.test")}) {
    tasks.push_back(HostTask(host, host));
  }
  tasks.push_back(HostTask(Setting("diagnosis_upload_host", "upload.quillon.test"),
                           Setting("diagnosis_upload_name", "pictures.quillon.test")));
  const QString storage = Setting("diagnosis_storage_host", "files.storage.quillon.test");
  tasks.push_back(HostTask(storage, storage));
  if (Core::IsAppForD12Teacher()) {
    const QString regional = Setting("diagnosis_regional_storage_host", "files-region.storage.quillon.test");
    tasks.push_back(HostTask(regional, regional));
  }
  std::string lastRoom;
  if (BaseLib::Base::GetConfig("LastEnterRoomSucInterfaceIP", lastRoom, false) && !lastRoom.empty())
    tasks.push_back({kPing, false, kWaiting, {}, QString::fromStdString(lastRoom), "PING音视频服务器"});
  return tasks;
}

QStringList CCheckNetWorkAfterMoveToThread::SystemNameServers() {
  QFile file("/etc/resolv.conf");
  QStringList servers;
  if (!file.open(QIODevice::ReadOnly)) return servers;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.size() >= 2 && words[0] == "nameserver") servers << QString::fromLatin1(words[1]);
  }
  return servers;
}

void CCheckNetWorkAfterMoveToThread::OnCheckNetInSubThread() {
  const std::vector<DiagnosisTask> tasks = TasksOfThisClient();
  m_tasks.insert(m_tasks.end(), tasks.begin(), tasks.end());
  StartDiagnosisTask();
}

// This client sends no ping: a ping task stays running and is passed over. After the last task the system's name
// servers end the diagnosis.
void CCheckNetWorkAfterMoveToThread::StartDiagnosisTask() {
  for (DiagnosisTask& task : m_tasks) {
    if (task.state != kWaiting) continue;
    task.state = kRunning;
    if (task.connType == kLocalNetwork || task.connType == kHost) return Resolve(task.host);
    if (task.connType != kPing) ZUZ_LOG("Diagnosis", "Unexist connection type = {}", task.connType);
  }
  emit DnsCheckResult(SystemNameServers());
}

void CCheckNetWorkAfterMoveToThread::Resolve(const QString& host) {
  m_startTimes[host] = Tick();
  m_lookups[QHostInfo::lookupHost(host, this, &CCheckNetWorkAfterMoveToThread::onLookupHost)] = host;
}

void CCheckNetWorkAfterMoveToThread::onLookupHost(QHostInfo host) {
  const bool succeeded = host.error() == QHostInfo::NoError;
  const auto running = std::ranges::find_if(
      m_tasks, [](const DiagnosisTask& task) { return task.state == kRunning && task.connType != kPing; });
  // An answer names the host it found, which for an address is not the name asked for; the lookup's id tells.
  const auto asked = m_lookups.find(host.lookupId());
  const QString name = asked == m_lookups.end() ? host.hostName() : asked->second;
  if (asked != m_lookups.end()) m_lookups.erase(asked);
  const auto started = m_startTimes.find(name);
  if (!ZUZ_CHECK(running != m_tasks.end() && started != m_startTimes.end())) return StartDiagnosisTask();
  const int cost = static_cast<qint32>(Tick() - started->second);
  running->result = succeeded;
  running->state = kDone;
  if (name.compare(RootDomain(), Qt::CaseInsensitive) == 0) {
    emit NetworkConnectionResult(succeeded, cost);
  } else {
    QStringList addresses;
    for (const QHostAddress& address : host.addresses().mid(0, kShownAddresses)) addresses << address.toString();
    emit HostConnectionResult(succeeded, cost, addresses.join(';'), *running);
  }
  m_startTimes.erase(started);
  StartDiagnosisTask();
}

}  // namespace Zuz::DiagnosisTool
