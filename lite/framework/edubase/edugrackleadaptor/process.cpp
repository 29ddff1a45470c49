/*
 * Reports the command line and the ids of the running process and thread; without a URL-scheme
 * command, the line begins with the program itself.
 */
#include "lite/framework/edubase/edugrackleadaptor/process.h"

#include <QCoreApplication>
#include <QThread>

#include "lite/framework/edubase/platform/system_events.h"

QString ZuzGetCommandLine() {
  const QString command = BaseLib::PlatformUtil::GetUrlSchemesCmd();
  return command.isEmpty() ? QCoreApplication::arguments().join(' ') : command;
}

qint64 ZuzGetCurrentProcessId() { return QCoreApplication::applicationPid(); }

void* ZuzGetCurrentThreadId() { return QThread::currentThreadId(); }
