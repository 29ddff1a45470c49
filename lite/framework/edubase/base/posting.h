#pragma once

// Moving work between threads. A post is skipped if its receiver is destroyed before its turn comes; without a
// receiver it always runs. Times are in milliseconds. `name` appears in the trace of a skipped post.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "lite/framework/edubase/edudebug/check.h"

class QTimer;

namespace BaseLib::Base {

// Any thread. Runs in a later turn of the event loop, never inside the call. Dropped without an application object.
void PostDelayInMainThread(QObject* receiver, int delay, std::function<void()> function, const QString& name = {});

template <class T>
void PostDelayInMainThread(const QPointer<T>& receiver, int delay, std::function<void()> function,
                           const QString& name = {}) {
  if (!receiver) return ZUZ_FAULT();
  PostDelayInMainThread(receiver.data(), delay, std::move(function), name);
}

// Any thread. Runs on the process-wide pool, where the receiver may be destroyed while the function runs.
void PostDelayInSubThread(QObject* receiver, int delay, std::function<void()> function, const QString& name = {});

// The body of a sub-thread task.
void PostDelayFun(QPointer<QObject> receiver, std::function<void()> function, QString name);

// Any thread. Render tasks run on one thread, in the order of posting.
void PostTaskToRenderThread(QObject* receiver, std::function<void()> function);

// Repeating timers, owned by the controller and used on its thread. SetTimer first erases the timer in the slot.
void SetTimer(QObject* pController, QTimer*& timer, int interval, std::function<void()> function);
void SetTimerWithoutErase(QObject* controller, int interval, std::function<void()> function);
void EraseTimer(QTimer*& timer);

void* GetMainThreadId();
// The id of the thread that the object lives in. Blocks until that thread's event loop has answered.
void* GetContextThreadId(QObject* object);

namespace Privite {
void SetMainThreadId(void* id);
}

}  // namespace BaseLib::Base
