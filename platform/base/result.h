#pragma once

#include <optional>
#include <string>
#include <utility>

namespace platform {

// Why something failed, in words fit for a log or a user.
struct Failure {
  std::string message;
};

// A value or a Failure: `return value;` or `return Failure{"what is wrong"};`.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Failure failure) : failure_(std::move(failure)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T operator*() && { return *std::move(value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T value_or(T fallback) const& { return value_.value_or(std::move(fallback)); }
  T value_or(T fallback) && { return std::move(value_).value_or(std::move(fallback)); }

  const Failure& failure() const { return failure_; }
  const std::string& error() const { return failure_.message; }

 private:
  std::optional<T> value_;
  Failure failure_;
};

// Success (`return {};`) or a Failure.
class Status {
 public:
  Status() = default;
  Status(Failure failure) : ok_(false), failure_(std::move(failure)) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }

  const Failure& failure() const { return failure_; }
  const std::string& error() const { return failure_.message; }

 private:
  bool ok_ = true;
  Failure failure_;
};

}  // namespace platform
