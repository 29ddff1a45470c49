#pragma once

#include <QPointer>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "lite/framework/edubase/edudebug/check.h"

// A weak pointer to an interface that a QObject implements. The thread that made the proxy sets it; any thread calls
// through it. Setting waits for the calls of other threads, so the previous target may be deleted afterwards.
template <class Interface>
class CZuzQSafePointerProxy {
 public:
  void SetPointer(Interface* pointer) {
    auto* pObj = dynamic_cast<QObject*>(pointer);
    if (pointer) ZUZ_CHECK_AS(RequireCheck, pObj, "pObj");
    if (pointer == m_pointer && pObj == m_guard) return;
    const std::unique_lock lock(m_mutex);
    m_guard = pObj;
    m_pointer = pointer;
  }

  // On the setting thread. Null once the object is gone.
  Interface* Get() const { return m_guard ? m_pointer : nullptr; }

  // False if there is nothing to call.
  template <class Function>
  bool Call(const Function& function) const {
    // The setting thread takes no lock, so that the target may replace itself from within a call.
    std::shared_lock lock(m_mutex, std::defer_lock);
    if (std::this_thread::get_id() != m_settingThread) lock.lock();
    Interface* target = Get();
    if (target) function(*target);
    return target;
  }

  explicit operator bool() const {
    return Call([](Interface&) {});
  }

 private:
  const std::thread::id m_settingThread = std::this_thread::get_id();
  mutable std::shared_mutex m_mutex;
  QPointer<QObject> m_guard;
  Interface* m_pointer = nullptr;
};
