/*
 * Takes requests from being queued to their last callback. Submit only queues under the lock;
 * StartOldest later turns the lowest id into a job and adds its handle to the pool. After each
 * turn of libcurl, ReportAll first records which transfers have ended, then lets Report call the
 * handlers. The lock guards the queue and the id counter alone, as jobs_ stays on the client's
 * thread. An id missing from jobs_ means the job was cancelled or is done, so Report looks it up
 * again between handlers.
 */
#include "platform/net/http/engine.h"

#include "platform/net/http/transfer.h"
#include "platform/task/test_clock.h"
#include "platform/task/timer.h"

namespace platform::net::http {
namespace {

// A test clock cannot see a server at work. It waits this long for one before it lets the idle time-out come.
constexpr std::chrono::seconds kServerPatience{3};

}  // namespace

struct Engine::Job {
  Job(Submission submission, const HttpOptions& options)
      : handlers(std::move(submission.handlers)),
        streamed(submission.streamed),
        transfer(std::move(submission.request), options, streamed) {}

  const HttpStreamHandlers handlers;
  const bool streamed;
  Transfer transfer;
  task::Timer idle_timer;
  std::unique_ptr<task::ClockHold> clock_hold;
};

Engine::Engine(HttpOptions options) : options_(std::move(options)) {}
Engine::~Engine() = default;

Engine::RequestId Engine::Submit(Submission submission) {
  const std::lock_guard lock(mutex_);
  submitted_.emplace(++last_id_, std::move(submission));
  return last_id_;
}

std::optional<std::pair<Engine::RequestId, Engine::Submission>> Engine::TakeSubmitted() {
  const std::lock_guard lock(mutex_);
  if (submitted_.empty()) return std::nullopt;
  const auto oldest = submitted_.extract(submitted_.begin());
  return std::pair(oldest.key(), std::move(oldest.mapped()));
}

void Engine::StartOldest() {
  auto submitted = TakeSubmitted();
  if (!submitted) return;
  // Made before the job enters jobs_, because Cancel and CancelAll use multi_ unchecked for
  // whatever they find there.
  if (!multi_) multi_.emplace([this] { ReportAll(); });

  const RequestId id = submitted->first;
  const auto job = std::make_shared<Job>(std::move(submitted->second), options_);
  jobs_.emplace(id, job);
  if (job->transfer.ended()) return Report(id);

  job->clock_hold = std::make_unique<task::ClockHold>(kServerPatience);
  job->idle_timer.Start(options_.idle_timeout, [this, id] {
    jobs_.at(id)->transfer.Fail(kTimedOut, "nothing was sent or received in time");
    Report(id);
  });
  multi_->Add(job->transfer.handle());
}

// What is dropped is destroyed last and outside the lock, since a handler may own something that sends or cancels.
void Engine::Cancel(RequestId id) {
  std::unique_lock lock(mutex_);
  const auto unsent = submitted_.extract(id);
  lock.unlock();
  if (const auto running = jobs_.extract(id)) multi_->Remove(running.mapped()->transfer.handle());
}

void Engine::CancelAll() {
  std::unique_lock lock(mutex_);
  const auto unsent = std::exchange(submitted_, {});
  lock.unlock();
  // Emptied first, so that a Report further up the stack finds its id gone and calls no more
  // stream handlers.
  const auto running = std::exchange(jobs_, {});
  for (const auto& [id, job] : running) multi_->Remove(job->transfer.handle());
}

void Engine::ShutDown() {
  CancelAll();
  multi_.reset();
}

void Engine::ReportAll() {
  const auto ended = multi_->TakeEnded();
  // The ids are copied because a handler may change jobs_, which would break a loop over the map
  // itself.
  std::vector<RequestId> ids;
  for (const auto& [id, job] : jobs_) {
    if (const auto found = ended.find(job->transfer.handle()); found != ended.end()) job->transfer.End(found->second);
    ids.push_back(id);
  }
  for (const RequestId id : ids) Report(id);
}

// Any handler may cancel this job or another.
void Engine::Report(RequestId id) {
  if (!jobs_.contains(id)) return;
  // This share keeps the job, and the handler being run, alive when that handler cancels it.
  const auto job = jobs_.at(id);
  Transfer& transfer = job->transfer;

  if (job->streamed) {
    // Taken before on_head runs, so that the head is passed on without a body and the bytes follow
    // through on_data.
    const std::string chunk = transfer.TakeBody();
    if (transfer.TakeHead() && job->handlers.on_head) job->handlers.on_head(transfer.response());
    if (jobs_.contains(id) && !chunk.empty() && job->handlers.on_data) job->handlers.on_data(chunk);
    if (!jobs_.contains(id)) return;
  }
  if (transfer.ended()) {
    // Leaves the pool and jobs_ before on_done, so the end is reported once, even if the handler
    // cancels this id.
    Cancel(id);
    if (job->handlers.on_done) job->handlers.on_done(std::move(transfer.response()));
  } else if (transfer.TakeProgress()) {
    job->clock_hold = std::make_unique<task::ClockHold>(kServerPatience);
    job->idle_timer.Restart();
  }
}

}  // namespace platform::net::http
