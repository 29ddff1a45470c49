#pragma once

#include <QString>

// The command that arrived through the URL scheme if there is one, else the arguments joined with spaces.
QString ZuzGetCommandLine();

qint64 ZuzGetCurrentProcessId();
void* ZuzGetCurrentThreadId();

// The client has no text tables: every text is its default.
inline QString VykLoadString(const QString& /*id*/, const QString& fallback) { return fallback; }
