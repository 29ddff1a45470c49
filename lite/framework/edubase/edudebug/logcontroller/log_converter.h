#pragma once

#include <QString>
#include <span>

class QIODevice;

namespace BaseLib::Private {

// Writes a log file as text to the same path with ".bak" appended.
void readLogFile(const QString& path);

// Writes one line for each record, up to the first that is damaged or has neither tag nor text.
void ConvertLogToText(std::span<const char> log, QIODevice& out);

}  // namespace BaseLib::Private
