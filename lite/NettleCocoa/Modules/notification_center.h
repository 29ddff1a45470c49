#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nettle {

// The SDK's internal notifications, delivered at once on the posting thread.
class NotificationCenter {
 public:
  using Observer = std::function<void()>;

  static NotificationCenter& defaultCenter();

  // The owner names who observes, so that it can stop observing.
  void addObserver(const void* owner, const std::string& name, Observer observer);
  void removeObserver(const void* owner, const std::string& name);
  void removeObserver(const void* owner);
  void post(const std::string& name);

 private:
  struct Entry {
    const void* owner;
    std::string name;
    std::shared_ptr<Observer> observer;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace nettle
