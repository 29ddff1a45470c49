/*
 * Numbers skipped by a stream become entries in losses_, and a repeating tick asks the delegate
 * for the due ones until they arrive, are cleared or give out. AddPacket finds gaps against
 * highest_ and starts the timer. On a tick, HandleArq has GetLoss drop spent entries and return
 * the due ones, then stops the timer if nothing is missing.
 */
#include "rtc/wavo/udt/arq_receiver.h"

#include "rtc/wavo/udt/serial_number.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;

constexpr auto kTick = 10ms;
constexpr auto kMaxAge = 2s;
constexpr int kMaxRequests = 10;
constexpr int kEagerRequests = 5;
constexpr uint32_t kMaxGap = 2000;
constexpr size_t kMaxLosses = 10000;

}  // namespace

void ArqReceiver::AddPacket(uint32_t sequence) {
  // A late or repeated packet only closes its own gap and leaves highest_ alone.
  if (highest_ != 0 && !mistra::IsNewer(sequence, highest_)) return RemovePacket(sequence);
  if (highest_ != 0) AddLoss(highest_ + 1, sequence);
  highest_ = sequence;
  if (!losses_.empty()) EnsureStartTimer();
}

void ArqReceiver::ClearTo(uint32_t sequence) { losses_.erase(losses_.begin(), losses_.upper_bound(sequence)); }

void ArqReceiver::AddLoss(uint32_t first, uint32_t end) {
  if (first >= end) return;
  if (end - first > kMaxGap) return WAVO_LOG(kWarning, "Invalid seq observed: seq_start: {} seq_end: {}", first, end);

  // Backdated so that the first request falls due after one tick, in which a packet that was only overtaken arrives.
  const task::TimePoint now = task::Now();
  // With a round trip of 30 ms, last_request lies 20 ms back, so the 30 ms interval ends 10 ms
  // from now.
  const Loss loss{now, now + kTick - std::chrono::milliseconds(rtt_ms_.load())};
  for (uint32_t sequence = first; sequence < end; ++sequence) {
    if (losses_.size() >= kMaxLosses) return WAVO_LOG(kWarning, "loss packets: {} hit maximum threshold", kMaxLosses);
    losses_[sequence] = loss;
  }
}

// At a round trip of 30 ms, the first five requests are followed by waits of 30 ms, later ones by
// 100 ms, or by 60 ms when more than 30 percent is lost.
task::Duration ArqReceiver::RequestInterval(const Loss& loss) const {
  constexpr uint32_t kHeavyLossPercent = 30;
  const std::chrono::milliseconds rtt(rtt_ms_.load());
  if (loss.requests < kEagerRequests) return rtt;
  if (down_loss_ <= kHeavyLossPercent) return std::max(2 * rtt, 100ms);
  return rtt < 40ms ? std::max(2 * rtt, 60ms) : rtt;
}

std::vector<uint32_t> ArqReceiver::GetLoss() {
  const task::TimePoint now = task::Now();
  // Expiry runs first, so a number already asked for ten times is not asked for an eleventh.
  std::erase_if(losses_, [now](const auto& entry) {
    return entry.second.requests >= kMaxRequests || now - entry.second.noticed > kMaxAge;
  });
  std::vector<uint32_t> due;
  for (auto& [sequence, loss] : losses_) {
    if (now < loss.last_request + RequestInterval(loss)) continue;
    loss.last_request = now;
    ++loss.requests;
    due.push_back(sequence);
  }
  return due;
}

void ArqReceiver::HandleArq() {
  if (const std::vector<uint32_t> due = GetLoss(); !due.empty()) delegate_->SendArq(due);
  if (losses_.empty()) timer_.Stop();
}

void ArqReceiver::EnsureStartTimer() {
  if (!timer_.IsRunning()) timer_.StartRepeating(kTick, [this] { HandleArq(); });
}

}  // namespace wavo
