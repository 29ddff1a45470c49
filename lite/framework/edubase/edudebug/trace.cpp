/*
 * Brings traces from all threads to one collector on the main thread and then, except for reports,
 * to the log. Until Init_RunInMainThread names that thread, traces wait in a bounded list;
 * afterwards other threads post theirs to it. The collector is used on the main thread, so it has
 * no lock.
 */
#include "lite/framework/edubase/edudebug/trace.h"

#include <QThread>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/log.h"

namespace BaseLib::Debug {
namespace {

// A browser helper process never installs a collector, so what waits for one must be bounded.
constexpr size_t kMaxEarlyTraces = 1000;

struct Trace {
  ZUZ_LOG_TYPE type;
  QString text;
};

struct EarlyTraces {
  std::mutex mutex;
  std::vector<Trace> traces;
};

std::atomic<QThread*> s_MainThread = nullptr;

// Never destroyed, as destructors of statics trace too.
EarlyTraces& Early() {
  static auto& early = *new EarlyTraces;
  return early;
}

ErrorCollector& Collector() {
  static auto& g_errorCollectorCallback = *new ErrorCollector;
  return g_errorCollectorCallback;
}

QString TagOf(ZUZ_LOG_TYPE type) {
  static constexpr std::pair<ZUZ_LOG_TYPE, const char*> kTags[] = {
      {ZUZ_LOG_PROTO, "Trace|PROTO"}, {ZUZ_LOG_INFO, "Trace|INFO"}, {ZUZ_LOG_WARNING, "Trace|WARRING"},
      {ZUZ_LOG_ERROR, "Trace|ERROR"}, {ZUZ_LOG_SDK, "Trace|SDK"},   {ZUZ_LOG_SDK | ZUZ_LOG_WARNING, "Trace|SDK"},
      {ZUZ_LOG_VERBOSE, "Trace|VBS"}, {ZUZ_LOG_WEB, "Trace|WEB"},   {ZUZ_LOG_QT, "Trace|QT"},
  };
  // Compares whole values, not bits: INFO with WARNING is 12, matches no entry and gets the plain
  // tag.
  for (const auto& [tagged, tag] : kTags) {
    if (tagged == type) return tag;
  }
  return "Trace";
}

// False once there is a main thread to deliver on.
bool KeepForLater(ZUZ_LOG_TYPE type, const QString& text) {
  const std::scoped_lock lock(Early().mutex);
  // Tested under the lock that Init_RunInMainThread holds while it sets the thread and takes the
  // list, so no trace is added after the list was taken.
  if (s_MainThread) return false;
  // A trace beyond the bound is dropped, yet still counts as handled.
  if (Early().traces.size() < kMaxEarlyTraces) Early().traces.push_back({type, text});
  return true;
}

}  // namespace

bool IsInMainThread() { return s_MainThread == QThread::currentThread(); }

void Init_RunInMainThread(ErrorCollector collector) {
  ZUZ_ASSERT(s_MainThread == nullptr);
  Collector() = std::move(collector);

  std::vector<Trace> early;
  {
    const std::scoped_lock lock(Early().mutex);
    s_MainThread = QThread::currentThread();
    early.swap(Early().traces);
  }
  // This thread is now the main one, so each trace is delivered directly, in the order kept and
  // with the lock released.
  for (const Trace& trace : early) TraceToErrorCollectorRaw(trace.type, trace.text);
}

ErrorCollector detail::ExchangeErrorCollector(ErrorCollector collector) {
  return std::exchange(Collector(), std::move(collector));
}

void TraceToErrorCollectorRaw(ZUZ_LOG_TYPE type, const QString& text) {
  if (!IsInMainThread()) {
    if (KeepForLater(type, text)) return;
    Base::PostDelayInMainThread(nullptr, 0, [type, text] { TraceToErrorCollectorRaw(type, text); });
    return;
  }
  // Calling an empty std::function would throw; logging does not depend on a collector.
  if (Collector()) Collector()(type, text);
  if (type != ZUZ_LOG_REPORT) ZuzWriteLogRaw(__FILE__, __LINE__, __func__, LOG_LEVEL_INFO, TagOf(type), text);
}

void TraceToErrorCollectorRaw(ZUZ_LOG_TYPE type, const char* text) {
  TraceToErrorCollectorRaw(type, QString::fromUtf8(text));
}

// A null text becomes an empty one, which a collector receives but the log drops.
void TraceToErrorCollectorRaw(ZUZ_LOG_TYPE type, const wchar_t* text) {
  TraceToErrorCollectorRaw(type, text ? QString::fromWCharArray(text) : QString());
}

}  // namespace BaseLib::Debug
