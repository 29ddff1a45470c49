#include "lite/framework/edubase/edugrackleadaptor/process.h"

#include <QCoreApplication>
#include <QThread>

QString ZuzGetCommandLine() { return QCoreApplication::arguments().join(' '); }

qint64 ZuzGetCurrentProcessId() { return QCoreApplication::applicationPid(); }

void* ZuzGetCurrentThreadId() { return QThread::currentThreadId(); }
