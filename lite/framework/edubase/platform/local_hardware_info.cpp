/*
 * Builds display texts about the computer from what the platform layer reports. The process advice
 * flows through two overloads: the one without arguments gathers resident memory by name, the
 * other matches those names against a fixed table and writes an HTML entry for each match, then a
 * remark on the size of the map. isFindProcessAndRetIndex stands apart and searches records that
 * its caller supplies.
 */
#include "lite/framework/edubase/platform/local_hardware_info.h"

#include <QObject>

#include "lite/framework/edubase/edudebug/format.h"
#include "lite/framework/edubase/platform/process_util.h"
#include "platform/system/machine.h"
#include "platform/system/process.h"

namespace {

constexpr uint64_t kMebibyte = 1 << 20;

// Display names by a part of the process name.
QMap<QString, QString> HeavyApplications() {
  // A QMap iterates by key, so the order of these lines has no effect on the output, where "360se"
  // comes first.
  return {
      {"OUTLOOK", QObject::tr("OUTLOOK 邮件")},
      {"MrlWork", QObject::tr("企业Murmel")},
      {"360se", QObject::tr("360安全卫士")},
      {"wpp", QObject::tr("WPS金山PPT")},
      {"et", QObject::tr("WPS金山表格")},
      {"DingTalk", QObject::tr("钉钉")},
      {"POWERPNT", QObject::tr("PowerPoint")},
      {"chrome", QObject::tr("Chrome浏览器")},
      {"ZoqBrowser", QObject::tr("Zoq浏览器")},
      {"ChromeCore", QObject::tr("双核浏览器")},
      {"TSBrowser", QObject::tr("急速浏览器")},
      {"MicrosoftEdge", QObject::tr("MicrosoftEdge")},
      {"devenv", QObject::tr("VisualStudio IDE")},
      {"Murmel", QObject::tr("Murmel")},
      {"Zoq", QObject::tr("Zoq")},
      {"yyanchor", QObject::tr("YY直播")},
      {"YY", QObject::tr("YY语音")},
      {"ZoqMusic", QObject::tr("Zoq音乐")},
      {"cloudmusic", QObject::tr("网易云音乐")},
      {"KuGou", QObject::tr("酷狗音乐")},
      {"QyFragment", QObject::tr("爱奇艺后台进程")},
  };
}

QString Entry(const QString& application, uint64_t bytes) {
  constexpr uint64_t kRedAbove = 900 * kMebibyte;
  // The colour goes by bytes while the figure is rounded down, so 900.5 MiB is red yet shows
  // 900MB.
  return zuzSprintfSafeFmt("<span{}>&nbsp;&nbsp;&nbsp;&nbsp;{}({}MB)&nbsp;&nbsp;</span>;",
                           bytes > kRedAbove ? " style=\"color:#FF4444;\"" : "", application, bytes / kMebibyte);
}

QString CommentOn(int processCount) {
  constexpr int kMany = 121;
  constexpr int kTooMany = 141;
  // The higher limit has to be tested first: 120 gets the plain text, 121 to 140 the middle one,
  // 141 and up the strongest.
  const QString comment = processCount >= kTooMany ? QObject::tr("<p>当前系统共{}个进程，电脑压力山大！</p>")
                          : processCount >= kMany ? QObject::tr("<p>当前系统共{}个进程，进程数有点多</p>")
                                                  : QObject::tr("<p>当前系统共{}个进程</p>");
  return zuzSprintfSafeFmt(comment, processCount);
}

}  // namespace

QString CLocalHardwareInfo::GetCPUName() { return QString::fromStdString(platform::system::ProcessorName()); }

QString CLocalHardwareInfo::GetComputerProductName() { return QString::fromStdString(platform::system::OsName()); }

QString CLocalHardwareInfo::GetMemoryInfo() {
  uint64_t total = 0;
  uint64_t used = 0;
  uint64_t free = 0;
  if (!BaseLib::PlatformUtil::GetComputerMemoryInfo(total, used, free)) return {};
  return QString("当前总内存：%1MB，已使用%2MB，剩余可用：%3MB")
      .arg(total / kMebibyte)
      .arg(used / kMebibyte)
      .arg(free / kMebibyte);
}

QString CLocalHardwareInfo::GetProcressSuggset() {
  QMap<QString, uint64_t> processes;
  for (const auto& process : platform::system::ListProcesses()) {
    // The kernel's own threads, which have no memory, would make every computer look overloaded.
    if (process.resident_bytes == 0) continue;
    // The key is the part before the first space, so "chrome --type=gpu" becomes "chrome". A later
    // process with the same key replaces the earlier figure.
    processes[QString::fromStdString(process.name).section(' ', 0, 0)] = process.resident_bytes;
  }
  return GetProcressSuggset(processes);
}

QString CLocalHardwareInfo::GetProcressSuggset(const QMap<QString, uint64_t>& processes) {
  constexpr int kEntriesPerLine = 2;
  const QMap<QString, QString> applications = HeavyApplications();
  QString html;
  int entries = 0;
  for (auto application = applications.begin(); application != applications.end(); ++application) {
    for (auto process = processes.begin(); process != processes.end(); ++process) {
      // Case counts, and the key may stand anywhere in the name: "ZoqMusic" fits both "Zoq" and
      // "ZoqMusic" and gives two entries.
      if (!process.key().contains(application.key())) continue;
      // The break goes before the third, fifth and later odd entries, so the list does not end in
      // one.
      if (entries > 0 && entries % kEntriesPerLine == 0) html += "<br />";
      html += Entry(application.value(), process.value());
      ++entries;
    }
  }
  return (entries > 0 ? html : "无") + CommentOn(processes.size());
}

QString CLocalHardwareInfo::QueryLocalMachineRegeditKey(const QString&, const QString&) { return {}; }

std::optional<ProcressInfo> isFindProcressAndRetIndex(const QMap<QString, ProcressInfo>& processes,
                                                      const QString& name) {
  constexpr uint64_t kWorthMentioning = 30 * kMebibyte;
  for (const ProcressInfo& process : processes) {
    // Only the argument is lowered, so record names must already be in lower case. The first match
    // in key order decides: if it uses 10 MiB, a later one with 500 MiB is not looked at.
    if (!process.name.startsWith(name.toLower())) continue;
    return process.memoryBytes >= kWorthMentioning ? std::optional(process) : std::nullopt;
  }
  return std::nullopt;
}
