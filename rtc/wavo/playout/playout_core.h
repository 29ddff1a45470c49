#pragma once

#include "rtc/wavo/playout/decision_logic.h"
#include "rtc/wavo/playout/dsp/expand.h"
#include "rtc/wavo/playout/packet_buffer.h"

namespace wavo::playout {

inline constexpr int kPlayoutBlockMs = 10;

// Turns one stream's buffered packets into an unbroken run of 10 ms blocks.
class PlayoutCore {
 public:
  class Source {
   public:
    // Takes the next packet out of the buffer. Its samples are valid until the next call, and empty after a failure.
    virtual SampleView DecodeNextPacket() = 0;

   protected:
    ~Source() = default;
  };

  // `timestamp` is where the stream begins.
  PlayoutCore(const Format& format, uint32_t timestamp, const PacketBuffer& packets, Source& source);

  // Nothing when concealment has faded out and there is still no packet; the block is then silent.
  std::optional<Operation> ProduceBlock(int target_ms, std::optional<int> limit_ms, std::span<int16_t> block);
  // Of the first sample that has not been decoded.
  uint32_t next_timestamp() const { return next_timestamp_; }

 private:
  DecisionLogic::Situation Assess(int target_ms, std::optional<int> limit_ms) const;
  SampleView Decode();
  void DecodeUpTo(int ms);
  void Stretch(Operation operation);
  void StartConcealing();
  void Merge();
  void Append(SampleView samples) { future_.insert(future_.end(), samples.begin(), samples.end()); }
  void TakeBlock(std::span<int16_t> block);

  const Format format_;
  const PacketBuffer& packets_;
  Source& source_;
  uint32_t next_timestamp_;
  Samples history_;  // The last kAnalysisMs that were played.
  Samples future_;   // Decoded, but not played yet.
  std::optional<Expand> expand_;
  DecisionLogic logic_;
};

}  // namespace wavo::playout
