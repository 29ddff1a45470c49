#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

// Callbacks that do nothing once their receiver is gone. They may travel over any thread. A receiver that no
// std::shared_ptr owns must be destroyed on the runner where they run.
namespace platform::task {

template <typename T>
class WeakPtr {
 public:
  WeakPtr() = default;
  template <typename Derived>
  WeakPtr(const WeakPtr<Derived>& other) : alive_(other.alive_), object_(other.get()) {}

  T* get() const { return alive_ && *alive_ ? object_ : nullptr; }
  T* lock() const { return get(); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  friend class Lifetime;
  template <typename>
  friend class WeakPtr;
  WeakPtr(std::shared_ptr<const std::atomic<bool>> alive, T* object) : alive_(std::move(alive)), object_(object) {}

  std::shared_ptr<const std::atomic<bool>> alive_;
  T* object_ = nullptr;
};

// Make it an object's last member: `runner->Post(lifetime_.Guard([this] { ... }))`.
class Lifetime {
 public:
  Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  ~Lifetime() { *alive_ = false; }

  template <typename F>
  auto Guard(F function) const {
    return [alive = alive_, function = std::move(function)](auto&&... args) mutable -> void {
      if (*alive) function(std::forward<decltype(args)>(args)...);
    };
  }

  template <typename T>
  WeakPtr<T> Weak(T* owner) const {
    return {alive_, owner};
  }

  // Cuts off everything handed out so far. No other thread may use this object meanwhile.
  void Invalidate() { *std::exchange(alive_, std::make_shared<std::atomic<bool>>(true)) = false; }

 private:
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

// `BindWeak(weak_from_this(), &Room::OnJoined, code)`. `receiver` is a std::weak_ptr or a WeakPtr; `method` is a
// member function, or anything that takes the receiver by reference, then `bound`, then the call's arguments.
template <typename Weak, typename Method, typename... Bound>
auto BindWeak(Weak receiver, Method method, Bound... bound) {
  return [receiver = std::move(receiver), method = std::move(method),
          ... bound = std::move(bound)](auto&&... args) mutable -> void {
    const auto locked = receiver.lock();
    if (!locked) return;
    // What cannot be copied is handed over, which makes the callback good for one call.
    if constexpr (std::is_invocable_v<Method&, decltype(*locked), Bound&..., decltype(args)...>) {
      std::invoke(method, *locked, bound..., std::forward<decltype(args)>(args)...);
    } else {
      std::invoke(method, *locked, std::move(bound)..., std::forward<decltype(args)>(args)...);
    }
  };
}

}  // namespace platform::task
