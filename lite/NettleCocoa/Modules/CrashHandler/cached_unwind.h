#pragma once

#include <cstdint>
#include <memory>

// A walk of the calling thread's stack by the unwind tables that keeps, for each return address it has met, the rule
// that leads from that frame to its caller. A stack of frames seen before then costs one table look-up and one or
// two reads a frame, where a full unwind interprets each frame's unwind program anew; this is what lets every throw
// keep its thrower's stack. Only frames whose rules are the common ones on x86-64 (the caller's frame at the stack or
// frame pointer plus an offset, its return address and frame pointer saved there) are walked this way; a stack with
// any other frame is unwound in full, so the result is always that of the unwind tables.
namespace nettle {

class CachedUnwinder {
 public:
  CachedUnwinder();
  ~CachedUnwinder();
  CachedUnwinder(const CachedUnwinder&) = delete;
  CachedUnwinder& operator=(const CachedUnwinder&) = delete;

  // The return addresses from the caller's caller outward, as _Unwind_Backtrace gives them: the first is the return
  // address into the caller, the last the instruction of the outermost frame. At most `capacity`; the count.
  // Not async-signal-safe: rules are read through the loader's look-up of unwind tables.
  __attribute__((noinline)) int Backtrace(uint64_t* frames, int capacity);

  // The number of frames whose rule came from the cache, for tests.
  uint64_t hits() const { return hits_; }

 private:
  struct Rules;
  // The walk by the cached rules, from Backtrace's caller on; -1 when a frame has rules it does not follow.
  __attribute__((noinline)) int CachedWalk(uint64_t* frames, int capacity);

  std::unique_ptr<Rules> rules_;
  uint64_t hits_ = 0;
};

}  // namespace nettle
