#pragma once

#include <memory>

#include "platform/task/runner.h"
#include "platform/task/weak.h"

namespace nimbo {

// A deadline on the network thread's runner. A later deadline keeps the task posted, which sets itself again when it
// runs early; an earlier one replaces it.
class QuicNimboAlarm {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void OnAlarm() = 0;
  };

  QuicNimboAlarm(platform::task::RunnerPtr runner, std::unique_ptr<Delegate> delegate)
      : runner_(std::move(runner)), delegate_(std::move(delegate)) {}

  void Set(platform::task::TimePoint deadline);
  void Cancel() { deadline_ = {}; }
  bool IsSet() const { return deadline_ != platform::task::TimePoint{}; }
  platform::task::TimePoint deadline() const { return deadline_; }

 private:
  void SetImpl();
  void OnAlarm();

  const platform::task::RunnerPtr runner_;
  const std::unique_ptr<Delegate> delegate_;
  platform::task::TimePoint deadline_{};
  platform::task::TimePoint task_deadline_{};
  platform::task::Lifetime lifetime_;
};

class QuicNimboAlarmFactory {
 public:
  explicit QuicNimboAlarmFactory(platform::task::RunnerPtr runner) : runner_(std::move(runner)) {}
  std::unique_ptr<QuicNimboAlarm> CreateAlarm(std::unique_ptr<QuicNimboAlarm::Delegate> delegate) const {
    return std::make_unique<QuicNimboAlarm>(runner_, std::move(delegate));
  }

 private:
  const platform::task::RunnerPtr runner_;
};

}  // namespace nimbo
