#include "rtc/wavo/udt/udt_sequence_producer.h"

#include <algorithm>

namespace wavo {

void UdtSequenceProducer::AdvanceSequence(StreamType type) {
  constexpr uint32_t kGap = 50;
  for (const Counter counter : {kRaw, kFec, kMixed}) Add(type, counter, kGap);
}

uint32_t UdtSequenceProducer::Add(StreamType type, Counter counter, uint32_t step) {
  const auto stream = std::ranges::find(kStreams, type);
  return stream == kStreams.end() ? 0 : counters_[stream - kStreams.begin()][counter] += step;
}

}  // namespace wavo
