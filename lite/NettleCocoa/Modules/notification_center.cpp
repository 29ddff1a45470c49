/*
 * Keeps one list of observers under a mutex and, on a post, calls those registered for that name
 * in the order they were added.
 */
#include "lite/NettleCocoa/Modules/notification_center.h"

#include <algorithm>

namespace nettle {

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* center = new NotificationCenter;
  return *center;
}

// Does not look for duplicates: an observer added twice is called twice per post.
void NotificationCenter::addObserver(const void* owner, const std::string& name, Observer observer) {
  const std::lock_guard lock(mutex_);
  entries_.push_back({owner, name, std::make_shared<Observer>(std::move(observer))});
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
  const std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const Entry& entry) { return entry.owner == owner && entry.name == name; });
}

void NotificationCenter::removeObserver(const void* owner) {
  const std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const Entry& entry) { return entry.owner == owner; });
}

void NotificationCenter::post(const std::string& name) {
  // These shared pointers keep an observer alive if it is removed during the post, so it may still
  // be called once after its removal.
  std::vector<std::shared_ptr<Observer>> observers;
  {
    const std::lock_guard lock(mutex_);
    for (const Entry& entry : entries_) {
      if (entry.name == name) observers.push_back(entry.observer);
    }
  }
  // Called outside the lock, so that an observer may stop observing.
  for (const auto& observer : observers) (*observer)();
}

}  // namespace nettle
