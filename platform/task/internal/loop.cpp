#include "platform/task/internal/loop.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>

#include <array>
#include <span>
#include <system_error>

#include "platform/task/internal/frozen_time.h"

namespace platform::task {
namespace {

constexpr int kEventsPerPoll = 64;
constexpr int kNoLimit = -1;

int Checked(int fd) {
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot make a task loop");
  return fd;
}

bool IsReadable(int fd, int limit_ms) {
  pollfd request{.fd = fd, .events = POLLIN, .revents = 0};
  return RetryOnInterrupt([&] { return poll(&request, 1, limit_ms); }) > 0;
}

}  // namespace

Loop::Loop(std::string name, Driver driver)
    : Runner(std::move(name)),
      driver_(driver),
      epoll_(Checked(epoll_create1(EPOLL_CLOEXEC))),
      wake_(Checked(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))),
      timer_(Checked(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK))) {
  // Edge-triggered, so that neither ever has to be read.
  epoll_event event{.events = EPOLLIN | EPOLLET, .data = {.u64 = kNoWatch}};
  for (const int fd : {wake_.get(), timer_.get()}) Checked(epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, fd, &event));
}

bool Loop::Post(Task task) {
  std::unique_lock lock(mutex_);
  if (stopped_) return false;
  queue_.push_back(std::move(task));
  // A busy thread finds the task by itself; a host may be in a nested event loop and has to be told.
  if (!busy_ || driver_ == Driver::kHost) Wake();
  return true;
}

std::optional<Loop::Key> Loop::Schedule(TimePoint due, Task task) {
  std::lock_guard lock(mutex_);
  if (stopped_) return std::nullopt;
  const Key key(due, ++last_id_);
  delayed_.emplace(key, std::move(task));
  ArmTimer();
  return key;
}

void Loop::Unschedule(const Key& key) {
  decltype(delayed_)::node_type removed;
  std::lock_guard lock(mutex_);
  removed = delayed_.extract(key);
}

Loop::WatchId Loop::AddWatch(std::function<void(Readiness)> on_ready) {
  std::lock_guard lock(mutex_);
  watches_.emplace(++last_id_, std::move(on_ready));
  return last_id_;
}

void Loop::SetWatch(WatchId id, int fd, Readiness watched, bool once) {
  epoll_event event{.events = 0, .data = {.u64 = id}};
  if (watched.read) event.events |= EPOLLIN;
  if (watched.write) event.events |= EPOLLOUT;
  if (event.events == 0) {
    // Left in the set, it would go on reporting a hang-up.
    epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, fd, nullptr);
    return;
  }
  if (once) event.events |= EPOLLONESHOT;
  if (epoll_ctl(epoll_.get(), EPOLL_CTL_MOD, fd, &event) != 0) epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, fd, &event);
}

void Loop::RemoveWatch(WatchId id, int fd) {
  epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, fd, nullptr);
  std::lock_guard lock(mutex_);
  watches_.erase(id);
}

void Loop::Run(const Task& on_ended) {
  const ScopedCurrentRunner current(*this);
  SetCurrentActivity(this);
  for (;;) {
    std::unique_lock lock(mutex_);
    const bool idle = queue_.empty();
    const bool watching = !watches_.empty();
    SetBusy(!idle);
    if (idle && stopped_) break;
    lock.unlock();
    if (idle || watching) Poll(idle);
    RunQueued();
  }
  on_ended();
  SetCurrentActivity(nullptr);
  std::lock_guard lock(mutex_);
  ended_ = true;
  NoteActivityChange();
}

void Loop::RunReady() {
  const ScopedCurrentRunner current(*this);
  Poll(false);
  RunQueued();
  std::lock_guard lock(mutex_);
  if (!queue_.empty()) Wake();
  SetBusy(false);
}

void Loop::Stop() {
  decltype(delayed_) dropped;
  std::lock_guard lock(mutex_);
  stopped_ = true;
  dropped.swap(delayed_);
  Wake();
}

void Loop::Poll(bool wait) {
  // A test clock must see this loop busy before it takes an event that is reported only once.
  if (wait && IsTimeFrozen()) {
    wait = !IsReadable(epoll_.get(), kNoLimit);
    std::lock_guard lock(mutex_);
    SetBusy(true);
  }
  std::array<epoll_event, kEventsPerPoll> events;
  const int count =
      RetryOnInterrupt([&] { return epoll_wait(epoll_.get(), events.data(), kEventsPerPoll, wait ? kNoLimit : 0); });

  std::unique_lock lock(mutex_);
  woken_ = false;
  SetBusy(true);
  if (driver_ == Driver::kHost && !watches_.empty() && !queue_.empty()) Wake();  // A callback may nest.
  for (const epoll_event& event : std::span(events).first(std::max(count, 0))) {
    const uint64_t id = event.data.u64;  // The record is packed, so a reference into it would be misaligned.
    const auto watch = watches_.find(id);
    if (watch == watches_.end()) continue;
    const bool failed = event.events & (EPOLLERR | EPOLLHUP);
    const Readiness ready{.read = failed || (event.events & EPOLLIN), .write = failed || (event.events & EPOLLOUT)};
    const auto on_ready = watch->second;
    lock.unlock();
    on_ready(ready);
    lock.lock();
  }
}

// Tasks posted meanwhile wait for the next turn, so that they cannot starve descriptors and timers.
void Loop::RunQueued() {
  std::unique_lock lock(mutex_);
  QueueDueTasks();
  for (size_t left = queue_.size(); left > 0 && !queue_.empty(); --left) {
    {
      const Task task = std::move(queue_.front());
      queue_.pop_front();
      if (driver_ == Driver::kHost && !queue_.empty()) Wake();
      lock.unlock();
      task();
    }
    lock.lock();
  }
}

void Loop::SetBusy(bool busy) {
  if (std::exchange(busy_, busy) != busy) NoteActivityChange();
}

void Loop::QueueDueTasks() {
  if (armed_for_ == TimePoint::max()) return;
  const TimePoint now = Now();
  if (armed_for_ > now) return;
  for (auto next = delayed_.begin(); next != delayed_.end() && next->first.first <= now; next = delayed_.erase(next)) {
    queue_.push_back(std::move(next->second));
  }
  armed_for_ = TimePoint::max();
  ArmTimer();
}

// A timer that is set too early costs one empty turn, so it is only ever brought forward.
void Loop::ArmTimer() {
  if (delayed_.empty() || delayed_.begin()->first.first >= armed_for_) return;
  armed_for_ = delayed_.begin()->first.first;
  const TimePoint now = Now();
  if (armed_for_ <= now) return Wake();
  if (IsTimeFrozen()) return;
  const Duration wait = armed_for_ - now;
  const auto seconds = std::chrono::floor<std::chrono::seconds>(wait);
  const itimerspec setting{.it_interval = {},
                           .it_value = {seconds.count(), std::chrono::nanoseconds(wait - seconds).count()}};
  timerfd_settime(timer_.get(), 0, &setting, nullptr);
}

void Loop::Wake() {
  if (!std::exchange(woken_, true)) eventfd_write(wake_.get(), 1);
}

std::optional<TimePoint> Loop::IdleUntil(TimePoint now) {
  std::lock_guard lock(mutex_);
  if (blocked_threads > 0) return TimePoint::max();
  if (busy_ || !queue_.empty()) return std::nullopt;
  // Whoever waits for the thread to end counts as idle, so the clock must not move before that one is woken.
  if (stopped_ && !ended_ && driver_ == Driver::kOwnThread) return std::nullopt;
  if (stopped_) return TimePoint::max();
  const TimePoint next = delayed_.empty() ? TimePoint::max() : delayed_.begin()->first.first;
  if (next <= now) Wake();
  if (next <= now || (!watches_.empty() && IsReadable(epoll_.get(), 0))) return std::nullopt;
  return next;
}

void Loop::OnClockReplaced() {
  std::lock_guard lock(mutex_);
  armed_for_ = TimePoint::max();
  ArmTimer();
  Wake();
}

}  // namespace platform::task
