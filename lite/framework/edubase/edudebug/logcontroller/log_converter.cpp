/*
 * Turns a binary log into lines of time, tag and text. The span that TakeLogRecord shortens is the
 * only reading position, so each pass of the loop sees the next record.
 */
#include "lite/framework/edubase/edudebug/logcontroller/log_converter.h"

#include <QDateTime>
#include <QFile>

#include "lite/framework/edubase/edudebug/logcontroller/log_record.h"
#include "lite/framework/edubase/util/private_file.h"

namespace BaseLib::Private {
namespace {

constexpr uint64_t kEndOfYear9999Ms = 253'402'214'400'000;

QString TimeText(uint64_t time_ms) {
  // From the limit on the time stays empty, which also keeps the cast to a signed value in range.
  return time_ms < kEndOfYear9999Ms ? QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(time_ms)).toString()
                                    : QString();
}

}  // namespace

void ConvertLogToText(std::span<const char> log, QIODevice& out) {
  while (const auto record = Debug::TakeLogRecord(log)) {
    if (record->tag.isEmpty() && record->text.isEmpty()) break;
    out.write((TimeText(record->time_ms) + record->tag + '\t' + record->text + "\r\n").toUtf8());
  }
}

void readLogFile(const QString& path) {
  QFile in(path);
  QFile out(path + ".bak");
  // The log is opened first, so a missing one leaves no empty .bak behind.
  if (!in.open(QFile::ReadOnly) || !BaseUtil::EnsurePrivateFile(out.fileName()) || !out.open(QFile::WriteOnly)) return;
  const QByteArray log = in.readAll();
  ConvertLogToText({log.constData(), static_cast<size_t>(log.size())}, out);
}

}  // namespace BaseLib::Private
