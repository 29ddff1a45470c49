#pragma once

#include <xmmintrin.h>

namespace orvane {

// While it lives, this thread rounds subnormal results to zero. Feedback loops decay into that range in every pause of
// speech, and many processors compute there a hundred times more slowly.
class ScopedFlushToZero {
 public:
  ScopedFlushToZero() { _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON); }
  ScopedFlushToZero(const ScopedFlushToZero&) = delete;
  ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;
  ~ScopedFlushToZero() { _MM_SET_FLUSH_ZERO_MODE(previous_); }

 private:
  const unsigned previous_ = _MM_GET_FLUSH_ZERO_MODE();
};

}  // namespace orvane
