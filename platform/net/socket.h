#pragma once

#include <memory>

#include "platform/base/descriptor.h"
#include "platform/net/address.h"
#include "platform/net/error.h"
#include "platform/task/descriptor_watcher.h"
#include "platform/task/weak.h"

namespace platform::net {

// What all sockets share: a non-blocking descriptor with at most one read and one write outstanding. A socket is used
// and destroyed on one runner. Error describes the results.
class Socket {
 public:
  Socket() = default;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  virtual ~Socket() = default;

  bool is_open() const { return static_cast<bool>(fd_); }
  int descriptor() const { return fd_.get(); }
  // Empty when closed.
  EndPoint local_address() const;

  int SetReceiveBufferSize(int bytes);
  int SetSendBufferSize(int bytes);

  // Drops what is outstanding. The socket may be opened again.
  void Close();

 protected:
  // Makes one non-blocking system call and returns its result as ours.
  using Attempt = UniqueFunction<int()>;

  // How many results a socket gives at once before it lets its runner do other work.
  static constexpr int kMaxReadsInARow = 32;

  int Open(Family family, int type, int protocol = 0);
  void Adopt(UniqueFd fd);
  int SetOption(int level, int name, int value);

  // Repeats `attempt` whenever the socket is ready, until it returns something other than kIoPending, and hands that
  // to `done`. Returns kIoPending.
  int WhenReadable(Attempt attempt, Completion done);
  int WhenWritable(Attempt attempt, Completion done);
  // Tries `attempt` at once and else does as WhenReadable, which it also does after a long run of results at once.
  template <typename F>
  int ReadFairly(F attempt, Completion done) {
    const int result = ++reads_in_a_row_ > kMaxReadsInARow ? kIoPending : attempt();
    if (result != kIoPending) return result;
    reads_in_a_row_ = 0;
    return WhenReadable(std::move(attempt), std::move(done));
  }
  bool is_write_pending() const { return static_cast<bool>(write_.attempt); }

  // The count that a system call returned, or the code for errno.
  static int ResultOf(long returned);

  // Ends at Close.
  const task::Lifetime& while_open() const { return while_open_; }

 private:
  struct Operation {
    Attempt attempt;
    Completion done;
  };

  int Await(Operation& operation, Attempt attempt, Completion done);
  void OnReady(task::Readiness ready);
  void Resume(Operation& operation);
  void UpdateWatcher();

  UniqueFd fd_;
  int reads_in_a_row_ = 0;
  Operation read_;
  Operation write_;
  std::unique_ptr<task::DescriptorWatcher> watcher_;
  task::Lifetime while_open_;
};

}  // namespace platform::net
