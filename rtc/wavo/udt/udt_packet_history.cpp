/*
 * Sent packets are stored in a deque indexed by sequence number, and requests for them are checked
 * against a bit rate budget before copies are handed out. PutPacket trims old entries and keeps
 * the index dense by filling gaps with empty slots. GetPackets with a list runs each number
 * through Admit, which updates the rate counters, the overflow times and, for video, the packet's
 * resend state, so one answer influences the next. Padding and the lookup of a single packet only
 * read the store.
 */
#include "rtc/wavo/udt/udt_packet_history.h"

#include <algorithm>

namespace wavo {
namespace {

using namespace std::chrono_literals;
using udt::PacketPriority;

constexpr size_t kMaxSlots = 9600;
constexpr uint32_t kMaxCacheMs = 4000;
constexpr size_t kUdpAndIpOverhead = 28;

size_t SizeOf(const UdtPacketHistory::StoredPacket& stored) { return stored.packet->data().size(); }

uint64_t RateOf(mistra::RateStatistics& statistics) { return statistics.Rate(task::NowMs()).value_or(0); }

// An event that has not happened yet counts as outside the span.
bool IsWithin(const std::optional<task::TimePoint>& time, task::Duration span) {
  return time && task::Now() - *time < span;
}

}  // namespace

UdtPacketHistory::UdtPacketHistory(bool is_audio) : is_audio_(is_audio) { SetStorageEnabled(true); }

void UdtPacketHistory::SetStorageEnabled(bool enabled) {
  constexpr int64_t kMinActiveWindowMs = 50;
  // The limiter's presence is the on/off state, so a repeated call changes nothing.
  if (enabled == limiter_.has_value()) return;
  if (enabled) {
    limiter_.emplace(kRateWindowMs).SetMaxRate(arq_rate_);
    sent_.SetMinActiveWindowSize(kMinActiveWindowMs);
    extra_sent_.SetMinActiveWindowSize(kMinActiveWindowMs);
    return;
  }
  limiter_.reset();
  sent_.Reset();
  extra_sent_.Reset();
  packets_.clear();
  last_overflow_.reset();
  last_high_priority_overflow_.reset();
  // Switching off also drops the configured rate, so it has to be set again after switching on.
  // The round trip, loss, cache duration and extra rate survive.
  arq_rate_ = kDefaultArqRate;
}

void UdtPacketHistory::SetArqRate(uint32_t bits_per_second) {
  arq_rate_ = bits_per_second;
  if (limiter_) limiter_->SetMaxRate(bits_per_second);
}

void UdtPacketHistory::SetCacheDuration(uint32_t ms) { cache_ms_ = std::clamp(ms, kMinCacheMs, kMaxCacheMs); }

void UdtPacketHistory::PutPacket(UdtPacketizer packet, PacketPriority priority, task::TimePoint time) {
  if (!limiter_) return;
  if (!packets_.empty()) {
    // The difference is unsigned, so a step back wraps to a huge number and clears the store just
    // as a long jump does.
    const uint32_t step = packet.sequence() - packets_.back().packet->sequence();
    if (step == 0 || step >= kMaxSequnceDiff) packets_.clear();
  }
  Cull();
  // With 10 stored, 13 has index 3, and the resize adds empty slots for 11 and 12. Cull must run
  // before this, since it can move the front that the index is counted from.
  packets_.resize(IndexOf(packet.sequence()));
  packets_.push_back({std::move(packet), priority, time});
}

// The window doubles once three round trips reach 2 s: 700 ms gives 2100 / 1000 = 2, while 600 ms
// gives 1. Leading empty slots go too, because IndexOf reads the sequence of the front packet.
void UdtPacketHistory::Cull() {
  const uint64_t stretch = std::max<uint64_t>(1, 3 * uint64_t{rtt_ms_} / 1000);
  const std::chrono::milliseconds window(std::min<uint64_t>(cache_ms_ * stretch, kMaxCacheMs));
  const task::TimePoint oldest = task::Now() - window;
  while (!packets_.empty() &&
         (packets_.size() > kMaxSlots || !packets_.front().packet || packets_.front().time < oldest)) {
    packets_.pop_front();
  }
}

int32_t UdtPacketHistory::IndexOf(uint32_t sequence) const {
  // The signed result makes numbers before the front negative, also across the wrap. An empty
  // store gives 0, which Holds then rejects.
  return packets_.empty() ? 0 : static_cast<int32_t>(sequence - packets_.front().packet->sequence());
}

bool UdtPacketHistory::Holds(int32_t index) const {
  return index >= 0 && index < std::ssize(packets_) && packets_[index].packet;
}

UdtPacketHistory::Result UdtPacketHistory::GetPackets(const std::vector<uint32_t>& sequences) {
  if (!limiter_) return {{}, sequences};
  Result result;
  for (const uint32_t sequence : sequences) {
    const int32_t index = IndexOf(sequence);
    // Only numbers before the front are reported as too old. Gaps, numbers past the end and
    // packets refused by the budget appear in neither list.
    if (index < 0) result.too_old.push_back(sequence);
    if (Admit(index)) result.packets.push_back(packets_[index]);
  }
  RepeatImportantPackets(sequences, result);
  return result;
}

// Under heavy loss one copy is likely to be lost again, so spare budget goes into a second.
void UdtPacketHistory::RepeatImportantPackets(const std::vector<uint32_t>& sequences, Result& result) {
  constexpr int32_t kHeavyLossPercent = 40;
  constexpr double kSpareShare = 0.3;
  // At the default rate of 102400 bit/s, repeats go on only while resending uses less than 30720.
  const auto has_spare_budget = [this] { return GetStats() < kSpareShare * arq_rate_; };
  if (loss_ <= kHeavyLossPercent || !has_spare_budget()) return;
  for (const uint32_t sequence : sequences) {
    const int32_t index = IndexOf(sequence);
    if (!Admit(index) || packets_[index].priority != PacketPriority::kHigh) continue;
    result.packets.push_back(packets_[index]);
    if (!has_spare_budget()) return;
  }
}

bool UdtPacketHistory::Admit(int32_t index) {
  if (!Holds(index)) return false;
  return is_audio_ ? AdmitAudio(packets_[index]) : AdmitVideo(packets_[index]);
}

bool UdtPacketHistory::AdmitAudio(const StoredPacket& stored) {
  // The limiter is charged for the UDP and IP heads as well, while sent_ counts the packet alone.
  if (!limiter_->TryUseRate(SizeOf(stored) + kUdpAndIpOverhead)) return false;
  sent_.UpdateUdtPacket(SizeOf(stored), task::NowMs());
  return true;
}

// The fuller the budget, and the more lately it overflowed, the more a packet must matter.
bool UdtPacketHistory::AdmitVideo(StoredPacket& stored) {
  constexpr double kFreeShare = 0.5, kFreeShareWhenStrained = 0.3, kMediumPriorityShare = 0.75;
  const uint64_t wanted = RateOf(sent_) + 8 * SizeOf(stored);
  // This also catches a rate of zero, so the division below has a positive divisor.
  if (wanted >= arq_rate_) return AdmitOverBudget(stored);

  const double share = static_cast<double>(wanted) / arq_rate_;
  const bool strained = IsWithin(last_high_priority_overflow_, 20s);
  const bool calm = !strained && !IsWithin(last_overflow_, 10s);
  // A packet not resent before passes whenever it fits the budget. With a rate of 200000 and
  // 108000 wanted, the share is 0.54: after a recent overflow, a medium packet passes again but a
  // low one does not.
  const bool matters = stored.state == ResendState::kNone || stored.priority == PacketPriority::kHigh ||
                       (stored.priority == PacketPriority::kMedium && share <= kMediumPriorityShare);
  if (calm || matters || share <= (strained ? kFreeShareWhenStrained : kFreeShare)) {
    sent_.UpdateUdtPacket(SizeOf(stored), task::NowMs());
    stored.state = ResendState::kResent;
    return true;
  }
  // A refusal normally returns the packet to kNone, so its next request within the budget passes.
  // Under strain a resent packet goes through kRefused first, which takes two refusals.
  stored.state = strained && stored.state == ResendState::kResent ? ResendState::kRefused : ResendState::kNone;
  return false;
}

bool UdtPacketHistory::AdmitOverBudget(const StoredPacket& stored) {
  // The times are noted even if the packet is then refused, and make AdmitVideo stricter for the
  // next 10 s, or 20 s after a high priority packet.
  last_overflow_ = task::Now();
  if (stored.priority != PacketPriority::kHigh) return false;
  last_high_priority_overflow_ = last_overflow_;
  // With the extra rate left at 0, this refuses everything.
  if (RateOf(extra_sent_) + 8 * SizeOf(stored) >= extra_arq_rate_) return false;
  extra_sent_.UpdateUdtPacket(SizeOf(stored), task::NowMs());
  return true;
}

std::optional<UdtPacketHistory::StoredPacket> UdtPacketHistory::GetPackets(uint32_t sequence) const {
  const int32_t index = IndexOf(sequence);
  if (!Holds(index)) return std::nullopt;
  return packets_[index];
}

std::vector<UdtPacketHistory::StoredPacket> UdtPacketHistory::GetPacketsForPadding(
    const std::vector<uint32_t>& sequences, size_t budget_bytes, uint32_t max_age_ms) const {
  const task::TimePoint oldest = task::Now() - std::chrono::milliseconds(max_age_ms);
  std::vector<StoredPacket> padding;
  size_t total = 0;
  // False once the budget is spent.
  const auto offer = [&](const StoredPacket& stored) {
    // Empty slots carry the default low priority and reach this point in the last pass. They and
    // aged packets cost no budget.
    if (!stored.packet || stored.time < oldest) return true;
    // The first packet that does not fit ends the selection; no smaller one is looked for.
    total += SizeOf(stored);
    if (total <= budget_bytes) padding.push_back(stored);
    return total <= budget_bytes;
  };

  for (const uint32_t sequence : sequences) {
    const int32_t index = IndexOf(sequence);
    if (Holds(index) && !offer(packets_[index])) return padding;
  }
  for (const PacketPriority priority : {PacketPriority::kHigh, PacketPriority::kMedium, PacketPriority::kLow}) {
    for (auto stored = packets_.rbegin(); stored != packets_.rend(); ++stored) {
      if (stored->priority == priority && !offer(*stored)) return padding;
    }
  }
  return padding;
}

// Resends over the budget count too, so the sum can exceed arq_rate_.
uint32_t UdtPacketHistory::GetStats() { return RateOf(sent_) + RateOf(extra_sent_); }

}  // namespace wavo
