/*
 * Queues texts by due time in a multimap that senders and the connection's thread share under a
 * mutex. Each send also signals an eventfd, which cuts short the wait for the peer. Writing
 * happens with the mutex released, so senders needn't wait for the network.
 */
#include "tests/service/core/outbox.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace service {

using std::chrono::milliseconds;

Outbox::Outbox() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
Outbox::~Outbox() { close(wake_); }

void Outbox::Send(std::string bytes, milliseconds delay) {
  std::lock_guard lock(mutex_);
  waiting_.emplace(Clock::now() + delay, std::move(bytes));
  eventfd_write(wake_, 1);
}

bool Outbox::FlushUntilReadable(Connection& connection) {
  for (;;) {
    std::unique_lock lock(mutex_);
    eventfd_t ignored;
    eventfd_read(wake_, &ignored);
    // Rounded up, since rounding down would turn 0.4 ms into 0 and send early.
    const milliseconds wait = waiting_.empty()
                                  ? std::chrono::hours(1)
                                  : std::chrono::ceil<milliseconds>(waiting_.begin()->first - Clock::now());
    const auto due = wait.count() > 0 ? decltype(waiting_)::node_type() : waiting_.extract(waiting_.begin());
    lock.unlock();

    if (!due) {
      if (connection.Readable(wait, wake_)) return true;
    } else if (due.mapped().empty() || !connection.Write(due.mapped())) {
      return false;
    }
  }
}

}  // namespace service
