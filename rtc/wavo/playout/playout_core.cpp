/*
 * Produces the 10 ms blocks from two stores of samples: future_, decoded but unplayed, and
 * history_, the last ones played. For each block Assess describes the state to DecisionLogic,
 * whose answer may first stretch future_ or merge a new packet into the concealment. Then
 * decoding, and if need be concealment, fills future_ up to a block, and TakeBlock moves that
 * block into history_. While expand_ is set the plain decoding step is skipped, and Merge ends the
 * concealment once a packet has been decoded.
 */
#include "rtc/wavo/playout/playout_core.h"

#include <algorithm>

#include "rtc/wavo/playout/dsp/time_stretch.h"

namespace wavo::playout {

PlayoutCore::PlayoutCore(const Format& format, uint32_t timestamp, const PacketBuffer& packets, Source& source)
    : format_(format),
      packets_(packets),
      source_(source),
      next_timestamp_(timestamp),
      history_(format.SampleCount(kAnalysisMs)) {}

std::optional<Operation> PlayoutCore::ProduceBlock(int target_ms, std::optional<int> limit_ms,
                                                   std::span<int16_t> block) {
  if (expand_ && expand_->HasFadedOut() && !packets_.Peek()) {
    // The silence still counts towards the gap.
    if (expand_->frames_generated() < format_.sample_rate) expand_->Generate(format_.Frames(kPlayoutBlockMs));
    std::ranges::fill(block, 0);
    return std::nullopt;
  }

  const Operation operation = logic_.Decide(Assess(target_ms, limit_ms));
  if (operation == Operation::kMerge) {
    Merge();
  } else if (operation != Operation::kExpand && operation != Operation::kNormal) {
    Stretch(operation);
  }
  if (!expand_) DecodeUpTo(kPlayoutBlockMs);

  // For want of a packet, or of one that decodes.
  if (future_.size() < block.size()) {
    StartConcealing();
    Append(expand_->Generate((block.size() - future_.size()) / format_.channels));
  }
  TakeBlock(block);
  return operation;
}

DecisionLogic::Situation PlayoutCore::Assess(int target_ms, std::optional<int> limit_ms) const {
  DecisionLogic::Situation situation{.target = target_ms, .limit = limit_ms};
  const uint32_t frames_per_ms = format_.Frames(1);
  // At 48000 Hz a packet that starts 1 sample late gives (1 + 47) / 48 = 1 ms, and one that starts
  // 960 late gives 20.
  if (const AudioPacket* next = packets_.Peek()) {
    // Rounded up, so that only a packet that follows exactly has no gap. A jump back reads as a huge one.
    situation.gap = (uint64_t{StartOf(*next) - next_timestamp_} + frames_per_ms - 1) / frames_per_ms;
  }
  if (expand_) situation.concealed = expand_->frames_generated() / frames_per_ms;
  situation.has_block = future_.size() >= format_.SampleCount(kPlayoutBlockMs);
  situation.buffered = packets_.DurationMs() + future_.size() / format_.SampleCount(1);
  return situation;
}

SampleView PlayoutCore::Decode() {
  // Read first, because decoding takes the packet out of the buffer.
  const uint32_t end = packets_.Peek()->sample_timestamp;
  const SampleView decoded = source_.DecodeNextPacket();
  // A packet that does not decode leaves a gap, like one that was lost.
  if (!decoded.empty()) next_timestamp_ = end;
  return decoded;
}

void PlayoutCore::DecodeUpTo(int ms) {
  while (future_.size() < format_.SampleCount(ms) && packets_.Peek() && StartOf(*packets_.Peek()) == next_timestamp_) {
    Append(Decode());
  }
}

void PlayoutCore::Stretch(Operation operation) {
  DecodeUpTo(kAnalysisMs);
  const int added = operation == Operation::kPreemptiveExpand
                        ? PreemptiveExpand(history_, future_, format_)
                        : Accelerate(future_, format_, operation == Operation::kFastAccelerate);
  logic_.OnStretched(static_cast<float>(added) / format_.Frames(1));
}

void PlayoutCore::StartConcealing() {
  if (expand_) return;
  // Concealment continues from the newest sound, played or not: with 4 ms in future_ it is seeded
  // with history_ less its oldest 4 ms, followed by those 4.
  Samples recent = history_;
  recent.insert(recent.end(), future_.begin(), future_.end());
  expand_.emplace(format_, SampleView(recent).last(history_.size()));
}

void PlayoutCore::Merge() {
  const SampleView decoded = Decode();
  // After a failure expand_ stays as it was, and ProduceBlock conceals whatever the block still
  // lacks.
  if (decoded.empty()) return;
  StartConcealing();
  Append(expand_->Merge({decoded.begin(), decoded.end()}));
  expand_.reset();
}

void PlayoutCore::TakeBlock(std::span<int16_t> block) {
  std::copy_n(future_.begin(), block.size(), block.begin());
  future_.erase(future_.begin(), future_.begin() + block.size());
  // shift_left returns the end of what it kept, so the block lands in the freed tail and history_
  // keeps its length.
  std::ranges::copy(block, std::shift_left(history_.begin(), history_.end(), block.size()));
}

}  // namespace wavo::playout
