#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace wavo {

// A channel's way back to its manager, which the channel may outlive. Any thread; calls may overlap and nest.
template <class Owner>
class Detachable {
 public:
  explicit Detachable(Owner* owner) : owner_(owner) {}

  // Once detached it does nothing, and gives a value-initialised result.
  template <class Method, class... Args>
  auto Call(Method method, Args&&... args) -> std::invoke_result_t<Method, Owner&, Args...> {
    const Visit visit(*this);
    if (!visit.owner) return std::invoke_result_t<Method, Owner&, Args...>();
    return std::invoke(method, *visit.owner, std::forward<Args>(args)...);
  }

  // Waits for the calls under way, so not from within one.
  void Detach() {
    std::unique_lock lock(mutex_);
    owner_ = nullptr;
    idle_.wait(lock, [this] { return visits_ == 0; });
  }

 private:
  struct Visit {
    explicit Visit(Detachable& link) : link(link) {
      const std::lock_guard lock(link.mutex_);
      owner = link.owner_;
      ++link.visits_;
    }
    ~Visit() {
      const std::lock_guard lock(link.mutex_);
      if (--link.visits_ == 0) link.idle_.notify_all();
    }

    Detachable& link;
    Owner* owner;
  };

  std::mutex mutex_;
  std::condition_variable idle_;
  Owner* owner_;
  int visits_ = 0;
};

}  // namespace wavo
