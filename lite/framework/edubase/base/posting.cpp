#include "lite/framework/edubase/base/posting.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <deque>
#include <mutex>
#include <utility>

#include "lite/framework/edubase/base/async_task.h"
#include "lite/framework/edubase/edudebug/trace.h"

namespace BaseLib::Base {
namespace {

std::atomic<void*> s_mainThreadHandle = nullptr;

// Runs posted functions in the application object's thread, in the order of posting. The functions wait in a queue
// of its own under a lock that the thread sanitizer sees; the toolkit only carries the wake-up, an event that it makes
// and frees itself, so that no event made on the sending thread meets the application's event filters.
class MainThreadQueue final : public QObject {
  Q_OBJECT

 public:
  static void Post(std::function<void()> function) {
    if (!QCoreApplication::instance()) return;
    static auto& queue = *new MainThreadQueue;
    {
      const std::lock_guard lock(queue.mutex_);
      queue.waiting_.push_back(std::move(function));
    }
    QMetaObject::invokeMethod(&queue, "RunNext", Qt::QueuedConnection);
  }

 private:
  MainThreadQueue() { moveToThread(QCoreApplication::instance()->thread()); }

  // One wake-up for each function, so a function that turns the event loop leaves the rest to later turns.
  Q_INVOKABLE void RunNext() {
    std::function<void()> function;
    {
      const std::lock_guard lock(mutex_);
      if (waiting_.empty()) return;
      function = std::move(waiting_.front());
      waiting_.pop_front();
    }
    if (function) function();
  }

  std::mutex mutex_;
  std::deque<std::function<void()>> waiting_;
};

void RunOnMainThreadAfter(int delay, std::function<void()> function) {
  if (delay <= 0) return MainThreadQueue::Post(std::move(function));
  auto* application = QCoreApplication::instance();
  if (!application) return;
  if (application->thread() == QThread::currentThread()) return QTimer::singleShot(delay, std::move(function));
  MainThreadQueue::Post([delay, function = std::move(function)] { QTimer::singleShot(delay, function); });
}

// Tells a receiver that has been destroyed from none at all.
class Receiver {
 public:
  explicit Receiver(QObject* object) : object_(object), given_(object != nullptr) {}
  bool Gone() const { return given_ && !object_; }

 private:
  QPointer<QObject> object_;
  bool given_;
};

}  // namespace

void PostDelayInMainThread(QObject* receiver, int delay, std::function<void()> function, const QString& name) {
  RunOnMainThreadAfter(delay, [receiver = Receiver(receiver), function = std::move(function), name] {
    if (receiver.Gone()) return ZUZ_WARN("[post] main skip run task from {} for controller not valid", name);
    if (function) function();
  });
}

void PostDelayFun(QPointer<QObject> receiver, std::function<void()> function, QString name) {
  if (!receiver || !function) return ZUZ_WARN("[post] sub skip run task from {} for controller not valid", name);
  function();
}

void PostDelayInSubThread(QObject* receiver, int delay, std::function<void()> function, const QString& name) {
  static auto* const s_alwasLiveObj = new QObject;
  auto start = [task = std::bind(PostDelayFun, QPointer(receiver ? receiver : s_alwasLiveObj), std::move(function),
                                 name)]() mutable {
    // The pool is gone once statics are being destroyed.
    if (auto* pool = QThreadPool::globalInstance()) ZuzAsyncTask::Start(*pool, std::move(task));
  };
  // The main thread keeps the time, so the caller needs no event loop.
  if (delay > 0) return RunOnMainThreadAfter(delay, std::move(start));
  start();
}

void PostTaskToRenderThread(QObject* receiver, std::function<void()> function) {
  static auto& s_threadPoll = *new SerialThread;
  s_threadPoll.Post([receiver = Receiver(receiver), function = std::move(function)] {
    if (!receiver.Gone() && function) function();
  });
}

void SetTimer(QObject* pController, QTimer*& timer, int interval, std::function<void()> function) {
  ZUZ_CHECK(pController);
  EraseTimer(timer);
  timer = new QTimer(pController);
  const bool connection = pController && QObject::connect(timer, &QTimer::timeout, pController, std::move(function));
  ZUZ_CHECK(connection);
  timer->start(interval);
}

void SetTimerWithoutErase(QObject* controller, int interval, std::function<void()> function) {
  QTimer* timer = nullptr;
  SetTimer(controller, timer, interval, std::move(function));
}

void EraseTimer(QTimer*& timer) { delete std::exchange(timer, nullptr); }

void* GetMainThreadId() {
  ZUZ_CHECK(s_mainThreadHandle);
  return s_mainThreadHandle;
}

void* GetContextThreadId(QObject* object) {
  ZUZ_REQUIRE(object, nullptr);
  if (object->thread() == QThread::currentThread()) return QThread::currentThreadId();
  void* id = nullptr;
  QMetaObject::invokeMethod(
      object, [&id] { id = QThread::currentThreadId(); }, Qt::BlockingQueuedConnection);
  return id;
}

void Privite::SetMainThreadId(void* id) {
  ZUZ_CHECK(s_mainThreadHandle == nullptr);
  s_mainThreadHandle = id;
}

}  // namespace BaseLib::Base

#include "posting.moc"
