#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Zuz::ReliablePush {

struct PushMsg {
  std::string msgBody;
  std::string msgCmd;
  int64_t msgSeq = 0;
  int64_t msgTimestamp = 0;
  int64_t recvServerTimeMs = 0;
  int64_t qappSeq = 0;
  std::string traceId;
  bool wantsReport = false;
  bool isPull = false;
  int costMs = 0;  // Of the fetch that brought it.
};

// Puts the numbered messages of one dimension, the room's or the user's, in order.
class Sequence {
 public:
  enum class Arrival {
    kNewBaseline,  // Not kept: the caller passes it on at once, and nothing before it counts any more.
    kOpensGap,
    kOrdinary,
  };

  // The highest number known, and the one up to which everything is delivered or given up.
  int64_t max() const { return max_; }
  int64_t last() const { return last_; }

  Arrival Accept(PushMsg push);
  // Without a message the number is stepped over.
  void StorePulled(int64_t number, std::optional<PushMsg> message);
  // Everything up to the server's present number counts as handled, unless messages have come already.
  void StartAt(int64_t number);

  // The numbers to fetch. They hold up what follows them until they come or EndFetch gives them up.
  std::vector<int64_t> BeginFetch();
  void EndFetch(const std::vector<int64_t>& numbers);

  // What can be delivered now, in order.
  std::vector<PushMsg> TakeReady();

 private:
  struct Slot {
    std::optional<PushMsg> message;
    bool fetching = false;
  };

  int64_t max_ = 0;
  int64_t last_ = 0;
  std::map<int64_t, Slot> slots_;
};

}  // namespace Zuz::ReliablePush
