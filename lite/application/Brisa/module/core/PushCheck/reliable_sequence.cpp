/*
 * Turns numbered messages that arrive by push or pull, out of order and with holes, into one
 * ordered run. Accept and StorePulled fill a map of slots, BeginFetch and EndFetch mark the holes
 * being asked for, and TakeReady empties the slots that follow last_ without a break. Numbers at
 * or below last_ are finished.
 */
#include "lite/application/Brisa/module/core/PushCheck/reliable_sequence.h"

#include <algorithm>

namespace Zuz::ReliablePush {
namespace {

constexpr int64_t kLongestJump = 1000;
constexpr int64_t kLongestGap = 500;

}  // namespace

Sequence::Arrival Sequence::Accept(PushMsg push) {
  const int64_t number = push.msgSeq;
  if (max_ == 0 || number - max_ > kLongestJump) {
    last_ = max_ = number;
    return Arrival::kNewBaseline;
  }
  if (number <= last_) return Arrival::kOrdinary;

  const bool opensGap = number > max_ && number != last_ + 1;
  max_ = std::max(max_, number);
  // A late push also clears the fetching mark, so its number no longer waits for the reply.
  if (Slot& slot = slots_[number]; !slot.message) slot = {std::move(push)};
  return opensGap ? Arrival::kOpensGap : Arrival::kOrdinary;
}

void Sequence::StorePulled(int64_t number, std::optional<PushMsg> message) {
  Slot& slot = slots_[number];
  slot.fetching = false;
  if (message) slot.message = std::move(message);
  max_ = std::max(max_, number);
}

void Sequence::StartAt(int64_t number) {
  max_ = std::max(max_, number);
  if (last_ == 0) last_ = number;
}

std::vector<int64_t> Sequence::BeginFetch() {
  // With last_ 10 and max_ 700, last_ becomes 199 and only 200 to 700 are still considered.
  if (max_ - last_ > kLongestGap) last_ = max_ - kLongestGap - 1;
  std::vector<int64_t> missing;
  for (int64_t number = last_ + 1; number <= max_; ++number) {
    if (slots_.try_emplace(number, Slot{.fetching = true}).second) missing.push_back(number);
  }
  return missing;
}

void Sequence::EndFetch(const std::vector<int64_t>& numbers) {
  for (const int64_t number : numbers) {
    if (const auto slot = slots_.find(number); slot != slots_.end()) slot->second.fetching = false;
  }
}

std::vector<PushMsg> Sequence::TakeReady() {
  std::vector<PushMsg> ready;
  auto next = slots_.upper_bound(last_);
  // A number without a slot, or one still being fetched, stops the run; an empty slot whose fetch
  // has ended is stepped over.
  for (; next != slots_.end() && next->first == last_ + 1 && !next->second.fetching; ++next) {
    last_ = next->first;
    if (next->second.message) ready.push_back(std::move(*next->second.message));
  }
  slots_.erase(slots_.begin(), next);
  return ready;
}

}  // namespace Zuz::ReliablePush
