#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/task/runner.h"
#include "platform/task/weak.h"

namespace platform::task {

// Observers of one runner, not owned. During a notification they may be added (and miss it) or removed (and are not
// called), and the list may be destroyed.
template <typename Observer>
class ObserverList {
 public:
  void Add(Observer* observer) {
    if (!Contains(observer)) observers_.push_back(observer);
  }
  void Remove(const Observer* observer) { std::erase(observers_, observer); }
  void Clear() { observers_.clear(); }
  bool Contains(const Observer* observer) const { return std::ranges::find(observers_, observer) != observers_.end(); }
  bool empty() const { return observers_.empty(); }
  size_t size() const { return observers_.size(); }

  // `Notify(&Observer::OnChanged, value)`, or a function that takes an Observer&.
  template <typename Method, typename... Args>
  void Notify(Method method, const Args&... args) {
    const auto self = lifetime_.Weak(this);
    for (Observer* observer : std::vector(observers_)) {
      if (self && Contains(observer)) std::invoke(method, *observer, args...);
    }
  }

 private:
  std::vector<Observer*> observers_;
  Lifetime lifetime_;
};

// Observers that are each called on their own runner. Any thread may add, remove and notify. One that is removed on
// its runner, or whose std::weak_ptr has expired, is not called again, even for notifications already under way.
template <typename Observer>
class CrossThreadObserverList {
 public:
  void Add(Observer* observer, RunnerPtr runner = CurrentRunner()) {
    Add(observer, std::move(runner),
        [observer] { return std::shared_ptr<Observer>(std::shared_ptr<void>(), observer); });
  }
  void Add(std::weak_ptr<Observer> observer, RunnerPtr runner = CurrentRunner()) {
    Add(observer.lock().get(), std::move(runner), [observer] { return observer.lock(); });
  }

  void Remove(const Observer* observer) {
    std::lock_guard lock(mutex_);
    RemoveLocked(observer);
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_) entry->removed = true;
    entries_.clear();
  }
  bool empty() const {
    std::lock_guard lock(mutex_);
    return entries_.empty();
  }

  // Always posts, with a copy of the arguments for each observer.
  template <typename Method, typename... Args>
  void Notify(Method method, const Args&... args) const {
    std::unique_lock lock(mutex_);
    const auto entries = entries_;
    lock.unlock();
    for (const auto& entry : entries) {
      entry->runner->Post([entry, method, args...] {
        if (entry->removed) return;
        if (const auto observer = entry->lock()) std::invoke(method, *observer, args...);
      });
    }
  }

 private:
  using Lock = std::function<std::shared_ptr<Observer>()>;
  struct Entry {
    const Observer* key;
    RunnerPtr runner;
    Lock lock;
    std::atomic<bool> removed;
  };

  void Add(const Observer* key, RunnerPtr runner, Lock lock_observer) {
    if (!key || !runner) return;
    std::lock_guard lock(mutex_);
    RemoveLocked(key);
    entries_.emplace_back(new Entry{key, std::move(runner), std::move(lock_observer), false});
  }
  void RemoveLocked(const Observer* key) {
    const auto found = std::ranges::find(entries_, key, &Entry::key);
    if (found == entries_.end()) return;
    (*found)->removed = true;
    entries_.erase(found);
  }

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace platform::task
