// Does in a process of its own what can happen only once in a process, or has to outlast one.

#include <unistd.h>

#include <QCoreApplication>
#include <QRect>
#include <thread>
#include <vector>

#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/logcontroller/log_files.h"
#include "lite/framework/edubase/edudebug/logcontroller/log_writer.h"
#include "lite/framework/edubase/settings/settings.h"
#include "lite/framework/edubase/tests/test_host.h"

namespace {

using namespace BaseLib::Base;
using namespace BaseLib::Debug;

// The vector joins its threads as it is destroyed, so all 8 x 200 = 1600 ZUZ_LOG calls have
// returned before main goes on to SyncLogFile.
void LogFromEightThreads() {
  std::vector<std::jthread> threads;
  for (int thread = 0; thread < 8; ++thread) {
    threads.emplace_back([thread] {
      for (int i = 0; i < 200; ++i) ZUZ_LOG(QString("thread%1").arg(thread), "记录 {}", i);
    });
  }
}

void LogOddRecordsAndDie() {
  ZUZ_INFO("early");
  Init_RunInMainThread({});
  ZUZ_TRACE(ZUZ_LOG_REPORT, "for the collector only");
  ZUZ_TRACE(ZUZ_LOG_PROTO | ZUZ_LOG_WARNING, "combined");
  ZUZ_TRACE(ZUZ_LOG_SDK | ZUZ_LOG_WARNING, "sdk");
  ZUZ_LOG("", "no tag");
  ZuzWriteLogRaw("src/a/b", 12, "Init", LOG_LEVEL_INFO, "core", " x ");
  ZUZ_LOG(QString(300, 't'), "{}", QString(40'000, 'x'));
  SyncLogFile();
  NotifyAppNowExiting();
  ZUZ_LOG("core", "last");
  // _exit runs no static destructors or exit handlers, so "last", logged after the sync above,
  // gets no help from an orderly shutdown. For this job main never reaches its own SyncLogFile.
  _exit(0);
}

void RotateAfterTwo() {
  RotatingLogFile file(2);
  for (const std::string_view record : {"a", "b", "c"}) file.Append(record);
}

// Leaves the writing to the end of the process.
void WriteSettings(const QString& folder) {
  // No folder is set yet, which makes this a per-user value from before the login. Below the two
  // folder calls it would be an ordinary setting.
  SetIntConfig("before_login", 1, true);
  SetShareAppDataDir(folder);
  SetMyAppDataDir(folder + "/42/");
  SetIntConfig("volume", -7, true);
  SetStringConfig("nickname", "visible名字", false);
  // The length is passed because the text holds a null byte; std::string("a\0b") would stop after
  // "a".
  SetConfig("ticket", std::string("a\0b", 3), false);
  SetConfig("window", QVariantMap{{"area", QRect(1, 2, 3, 4)}, {"tabs", QStringList{"x", "y"}}}, false);
}

}  // namespace

// value() gives an empty string for a missing argument, so without a job the process just installs
// the host, syncs the log and returns 0.
int main(int argc, char** argv) {
  const QCoreApplication application(argc, argv);
  TestHost::Install();
  const QStringList arguments = QCoreApplication::arguments();
  const QString job = arguments.value(1);
  if (job == "threads") LogFromEightThreads();
  if (job == "odd-records") LogOddRecordsAndDie();
  if (job == "rotate") RotateAfterTwo();
  if (job == "settings") WriteSettings(arguments.value(2));
  SyncLogFile();
}
