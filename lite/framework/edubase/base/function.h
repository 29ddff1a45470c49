#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>

#include "lite/framework/edubase/edudebug/check.h"

template <class Signature>
class CZuzFunction;

// A callback bound to the lifetime of its owner: `Fetch(url, {this, [this](bool ok) { ... }})`.
template <class Result, class... Arguments>
class CZuzFunction<Result(Arguments...)> {
 public:
  CZuzFunction() = default;
  CZuzFunction(QObject* owner, std::function<Result(Arguments...)> function)
      : owner_(owner), function_(std::move(function)) {}

  // Whether a function is set, whatever became of the owner.
  explicit operator bool() const { return static_cast<bool>(function_); }

  // Null once the owner is gone.
  QObject* GetController() const { return owner_; }

  // Whether a call would run.
  bool IsCallable() const { return owner_ && function_; }

  // Reports a fault and gives a default result if the owner is gone or no function is set.
  Result operator()(Arguments... arguments) const {
    if (IsCallable()) return function_(std::forward<Arguments>(arguments)...);
    ZUZ_FAULT();
    return Result();
  }

 private:
  QPointer<QObject> owner_;
  std::function<Result(Arguments...)> function_;
};
