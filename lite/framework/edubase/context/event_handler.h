#pragma once

#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "lite/framework/edubase/context/event.h"

// Whoever registers a handler keeps it alive; contexts hold it weakly.
class ZuzEventHandlerBase {
 public:
  // Any other code ends the delivery in this context and counts as handled.
  enum Result : uint8_t { kContinue = 0, kStopUnhandled = 2, kGone = 4 };

  virtual ~ZuzEventHandlerBase() = default;
  virtual uint8_t call(EdunNotifyEvent* event) const = 0;
  virtual QString eventName() const = 0;
  // The object on whose behalf it listens, or null once that is gone.
  virtual QObject* Host() const = 0;
};

using ZuzEventHandlerPtr = QSharedPointer<ZuzEventHandlerBase>;

// Calls a closure that takes the event by pointer, by reference or not at all, while the host lives.
template <class Event, class Function>
class ZuzFunctorEventHandler : public ZuzEventHandlerBase {
 public:
  ZuzFunctorEventHandler(QObject* host, Function function) : function_(std::move(function)), host_(host) {}

  uint8_t call(EdunNotifyEvent* event) const override {
    if (!host_) return kContinue;
    // Events of one name in two interfaces share a list, so the payload is handed only to those who know its type.
    if constexpr (std::is_invocable_v<Function&>) {
      function_();
    } else if (auto* typed = dynamic_cast<Event*>(event)) {
      if constexpr (std::is_invocable_v<Function&, Event*>) {
        function_(typed);
      } else {
        function_(*typed);
      }
    }
    return kContinue;
  }
  QString eventName() const override { return Event::getName(); }
  QObject* Host() const override { return host_; }

 private:
  mutable Function function_;
  QPointer<QObject> host_;
};

// A member function bound to its object.
template <class HostClass, class Method>
struct ZuzBoundMethod {
  template <class... Arguments>
  requires std::is_invocable_v<Method, HostClass*, Arguments...>
  void operator()(Arguments&&... arguments) const { (host->*method)(std::forward<Arguments>(arguments)...); }
  HostClass* host;
  Method method;
};

template <class Event, class HostClass, class Method>
class ZuzMemberFuncEventHandler : public ZuzFunctorEventHandler<Event, ZuzBoundMethod<HostClass, Method>> {
 public:
  ZuzMemberFuncEventHandler(HostClass* host, Method method)
      : ZuzMemberFuncEventHandler::ZuzFunctorEventHandler(host, {host, method}) {}
};

// Takes ownership. Out of line, so that each listener does not instantiate a shared pointer's machinery.
ZuzEventHandlerPtr AdoptEventHandler(ZuzEventHandlerBase* handler);

// `function` is a member function of the host or a closure.
template <class Event, class HostClass, class Function>
ZuzEventHandlerPtr MakeEventHandler(HostClass* host, Function function) {
  if constexpr (std::is_member_function_pointer_v<Function>) {
    return AdoptEventHandler(new ZuzMemberFuncEventHandler<Event, HostClass, Function>(host, function));
  } else {
    return AdoptEventHandler(new ZuzFunctorEventHandler<Event, Function>(host, std::move(function)));
  }
}
