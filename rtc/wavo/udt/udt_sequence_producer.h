#pragma once

#include <array>
#include <atomic>

#include "rtc/wavo/records/enums.h"

namespace wavo {

// Three counters for each stream type, whose first value is 1. An unknown type gives 0. Any thread.
class UdtSequenceProducer {
 public:
  uint32_t NextRawSequence(StreamType type) { return Add(type, kRaw, 1); }
  uint32_t NextFecSequence(StreamType type) { return Add(type, kFec, 1); }
  uint32_t NextMixedSequence(StreamType type) { return Add(type, kMixed, 1); }
  // Leaves a gap, by which a restarted stream can be told.
  void AdvanceSequence(StreamType type);

 private:
  enum Counter { kRaw, kFec, kMixed, kCounters };
  static constexpr std::array kStreams = {StreamType::kAudio, StreamType::kBigStream, StreamType::kSmallStream,
                                          StreamType::kSubStream, StreamType::kCustomData};

  uint32_t Add(StreamType type, Counter counter, uint32_t step);

  std::atomic<uint32_t> counters_[kStreams.size()][kCounters] = {};
};

}  // namespace wavo
