/*
 * Takes records from any thread and writes them one at a time. ZuzWriteLogRaw builds the record on
 * the calling thread, and Submit queues it on a serial thread, where WriteLogSync encodes it into
 * the shared buffer and appends it to the file. Once the application is exiting, Submit writes on
 * the calling thread instead, after giving the queue time to empty.
 */
#include "lite/framework/edubase/edudebug/logcontroller/log_writer.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QScopedValueRollback>
#include <atomic>
#include <future>
#include <mutex>

#include "lite/framework/edubase/base/async_task.h"
#include "lite/framework/edubase/edudebug/log.h"
#include "lite/framework/edubase/edudebug/logcontroller/focus_keywords.h"
#include "lite/framework/edubase/edudebug/logcontroller/log_files.h"
#include "lite/framework/edubase/edudebug/logcontroller/log_record.h"

namespace BaseLib::Debug {
namespace {

constexpr std::chrono::milliseconds kExitWait(2000);

std::atomic<bool> g_appExiting = false;
std::atomic<uint32_t> g_AllLogDataLength = 0;

class LogWriter {
 public:
  // Never destroyed, as destructors of statics log too.
  static LogWriter& Instance() {
    static auto& writer = *new LogWriter;
    return writer;
  }

  void Submit(LogRecord record) {
    // A check that fails while a record is written logs in turn; that record has to queue.
    if (g_appExiting && !writing_) {
      // Waiting first keeps queued records ahead of this one; the limit lets the exit go on if the
      // queue is stuck.
      Drained().wait_for(kExitWait);
      WriteLogSync(record);
    } else {
      thread_.Post([this, record = std::move(record)] { WriteLogSync(record); });
    }
  }

  // The serial thread reaches the posted task after those queued before it, so the future is ready
  // once they have run.
  std::future<void> Drained() {
    auto drained = std::make_shared<std::promise<void>>();
    thread_.Post([drained] { drained->set_value(); });
    return drained->get_future();
  }

 private:
  LogWriter() {
    // Qt runs this while the application object is destroyed, which gives queued records up to two
    // seconds.
    qAddPostRoutine([] { Instance().Drained().wait_for(kExitWait); });
  }

  void WriteLogSync(const LogRecord& record) {
    const QScopedValueRollback writing(writing_, true);
    // Covers encoding and appending together, since `bytes` points into the shared buffer.
    const std::scoped_lock lock(mutex_);
    const std::span bytes = EncodeLogRecord(record, buffer_);
    if (file_.Append(bytes)) g_AllLogDataLength += bytes.size();
  }

  static inline thread_local bool writing_ = false;
  Base::SerialThread thread_;
  std::mutex mutex_;  // Contended only while the application exits.
  LOGBUFFER buffer_;
  RotatingLogFile file_;
};

}  // namespace

void ZuzWriteLogRaw(const char* file, int line, const char* function, LOG_LEVEL level, const QString& tag,
                    const QString& text) {
  if (!file || !function) return;
  if (!tag.isEmpty() && !text.isEmpty()) {
    LogWriter::Instance().Submit({.file = QString::fromUtf8(file),
                                  .line = line,
                                  .function = QString::fromUtf8(function),
                                  .level = level,
                                  .tag = tag,
                                  .text = text,
                                  .time_ms = static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch()),
                                  .thread = static_cast<uint32_t>(gettid())});
  }
  // Matches on the calling thread, even a text that was dropped above for its empty tag.
  detail::MatchFocusKeywords(text);
}

}  // namespace BaseLib::Debug

void NotifyAppNowExiting() { BaseLib::Debug::g_appExiting = true; }

// Waits without a limit, so the log thread itself must not call it.
void SyncLogFile() { BaseLib::Debug::LogWriter::Instance().Drained().wait(); }

uint32_t GetProcressLogDataLength() { return BaseLib::Debug::g_AllLogDataLength; }
