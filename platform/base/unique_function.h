#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

template <typename Signature>
class UniqueFunction;

// Like std::function, but move-only, so that it can hold a lambda that owns something. Small ones are kept in place.
template <typename R, typename... Args>
class UniqueFunction<R(Args...)> {
 public:
  UniqueFunction() = default;
  UniqueFunction(std::nullptr_t) {}

  template <typename F, typename Callable = std::decay_t<F>>
  requires(!std::is_same_v<Callable, UniqueFunction> && std::is_invocable_r_v<R, Callable&, Args...>)
      UniqueFunction(F&& callable) {
    if (IsEmpty<Callable>(callable)) return;
    if constexpr (kFitsInPlace<Callable>) {
      Hold<Callable>(std::forward<F>(callable));
    } else {
      Hold<Boxed<Callable>>(new Callable(std::forward<F>(callable)));
    }
  }

  UniqueFunction(UniqueFunction&& other) noexcept { Take(other); }
  UniqueFunction& operator=(UniqueFunction&& other) noexcept {
    if (this == &other) return *this;
    // The old callable goes last: its destructor may reach this object.
    UniqueFunction old(std::move(*this));
    Take(other);
    return *this;
  }
  ~UniqueFunction() {
    if (operations_) operations_->destroy(storage_);
  }

  explicit operator bool() const { return operations_ != nullptr; }
  R operator()(Args... args) const { return operations_->call(storage_, std::forward<Args>(args)...); }

 private:
  static constexpr size_t kCapacity = 5 * sizeof(void*);
  template <typename F>
  static constexpr bool kFitsInPlace = sizeof(F) <= kCapacity &&
                                       alignof(F) <= alignof(void*) && std::is_nothrow_move_constructible_v<F>;

  struct Operations {
    R (*call)(void* callable, Args&&... args);
    void (*relocate)(void* from, void* to);
    void (*destroy)(void* callable);
  };

  template <typename F>
  struct Boxed {
    explicit Boxed(F* owned) : callable(owned) {}
    Boxed(Boxed&& other) noexcept : callable(std::exchange(other.callable, nullptr)) {}
    ~Boxed() { delete callable; }
    decltype(auto) operator()(Args&&... args) { return std::invoke(*callable, std::forward<Args>(args)...); }
    F* callable;
  };

  template <typename F>
  static bool IsEmpty(const F& callable) {
    if constexpr (std::is_constructible_v<F, std::nullptr_t> && std::is_constructible_v<bool, const F&>) {
      return !static_cast<bool>(callable);
    } else {
      return false;
    }
  }

  template <typename F, typename Source>
  void Hold(Source&& source) {
    static constexpr Operations kOperations{
        [](void* callable, Args&&... args) -> R {
          return static_cast<R>(std::invoke(*static_cast<F*>(callable), std::forward<Args>(args)...));
        },
        [](void* from, void* to) {
          new (to) F(std::move(*static_cast<F*>(from)));
          static_cast<F*>(from)->~F();
        },
        [](void* callable) { static_cast<F*>(callable)->~F(); }};
    new (storage_) F(std::forward<Source>(source));
    operations_ = &kOperations;
  }

  void Take(UniqueFunction& other) {
    operations_ = std::exchange(other.operations_, nullptr);
    if (operations_) operations_->relocate(other.storage_, storage_);
  }

  const Operations* operations_ = nullptr;
  alignas(void*) mutable std::byte storage_[kCapacity]{};
};

}  // namespace platform
