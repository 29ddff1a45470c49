#include "rtc/wavo/pacing/udp_paced_sender.h"

#include "platform/base/byte_io.h"
#include "rtc/wavo/records/environment.h"
#include "rtc/wavo/udt/udt_packetizer.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;

constexpr auto kTick = 20ms;
// A tick that comes later must not release a burst.
constexpr int64_t kMaxGrantMs = 50;

// Makes the packet tell when it left rather than when it was made. False if its extension head does not fit.
bool UpdateSendTimestamp(CopyOnWriteBuffer& packet) {
  platform::ByteReader reader{ByteSpan(packet)};
  reader.Skip(UdtPacketizer::kExtensionLengthOffset);
  platform::ByteReader tlvs(reader.Take(reader.U16()));
  if (reader.remaining() == 0) return false;

  while (tlvs.remaining() > 0) {
    const udt::Udtv3ExtHeadTlvType type{tlvs.U16()};
    const ByteSpan value = tlvs.Take(tlvs.U16());
    if (type != udt::Udtv3ExtHeadTlvType::kNtpTimestamp || value.size() < sizeof(uint16_t)) continue;
    const size_t offset = value.data() - packet.data();
    const uint64_t now = GetNtpTime();
    uint8_t* out = packet.MutableData() + offset;
    out[0] = now >> 8;
    out[1] = now;
    break;
  }
  return true;
}

}  // namespace

void UdpPacedSender::Start() {
  WAVO_LOG(kInfo, "pacer start!");
  Process();
  process_timer_.StartRepeating(kTick, [this] { Process(); });
}

void UdpPacedSender::Stop() {
  process_timer_.Stop();
  queue_ = {};
  WAVO_LOG(kInfo, "pacer stop!");
}

void UdpPacedSender::SetConfig(const PacingConfig& config) {
  config_ = config;
  UpdateBudget();
}

void UdpPacedSender::SyncInputAndOutputBitrate(uint32_t input_kbps, uint32_t output_kbps) {
  input_samples_.push_back({task::Now(), input_kbps});
  output_kbps_ = output_kbps;
  UpdateBudget();
}

void UdpPacedSender::Process() {
  const task::TimePoint now = task::Now();
  const int64_t elapsed_ms = std::min<int64_t>((now - last_process_time_) / 1ms, kMaxGrantMs);
  // The part of a millisecond that is not granted now counts towards the next tick.
  last_process_time_ = now - (now - last_process_time_) % 1ms;
  padding_budget_.IncreaseBudget(elapsed_ms);
  media_budget_.IncreaseBudget(elapsed_ms);

  const int64_t sendable =
      media_budget_.bytes_remaining_include_overuse() + TargetKbps() * config_.max_queue_delay_ms / 8 - queue_.bytes();
  delegate_->DropFrameIfNeeded(std::clamp<int64_t>(sendable, 0, INT32_MAX), config_.max_queue_delay_ms);

  const int64_t budget = media_budget_.bytes_remaining();
  while (budget >= queue_.bytes() && delegate_->EnqueuePacket() > 0) {
  }
  SendCacheQueuePacket();
  SendPaddingPacket();

  if (log_throttle_.ShouldGo()) {
    MISTRA_LOG(kVerbose,
               "pacer queue delay(ms):{},last set target bitrate(kbps):{},last set padding bitrate(kbps):{},is weak "
               "network:{}",
               queue_.OldestWait() / 1ms, media_budget_.target_rate_kbps(), padding_budget_.target_rate_kbps(),
               config_.is_weak_network);
  }
}

void UdpPacedSender::SendCacheQueuePacket() {
  while (media_budget_.bytes_remaining() > 0 && !queue_.empty()) {
    std::unique_ptr<udt::UdtPacket> packet = queue_.Pop();
    if (!UpdateSendTimestamp(packet->data)) return WAVO_LOG(kWarning, "Invalid pkg size, discard!!!");
    UseBudget(std::max(0, delegate_->SendPacket(std::move(packet))));
  }
}

void UdpPacedSender::SendPaddingPacket() {
  const int64_t spare = std::min(media_budget_.bytes_remaining(), padding_budget_.bytes_remaining());
  if (spare > 0 && queue_.empty()) UseBudget(delegate_->SendPadding(spare));
}

void UdpPacedSender::UseBudget(int64_t bytes) {
  media_budget_.UseBudget(bytes);
  padding_budget_.UseBudget(bytes);
}

void UdpPacedSender::UpdateBudget() {
  std::erase_if(input_samples_, [now = task::Now()](const InputSample& sample) { return now - sample.time > 1s; });
  media_budget_.set_target_rate_kbps(config_.is_weak_network ? TargetKbps() : RateThatKeepsUpWithInput());
  padding_budget_.set_target_rate_kbps(std::min<int64_t>(TargetKbps() * config_.padding_multiple, output_kbps_));
}

// On a good link an encoder that overshoots is let through rather than have its frames dropped.
int64_t UdpPacedSender::RateThatKeepsUpWithInput() const {
  int64_t input = 0;
  for (const InputSample& sample : input_samples_) input = std::max(input, sample.kbps);
  if (queue_.OldestWait() > config_.max_queue_delay_ms / 2 * 1ms) input = std::max(input, queue_.bytes() * 8 / 1024);

  const int64_t with_parity = input * (100 + config_.fec_ratio_percent) / 100;
  const int64_t floor = with_parity / (type_ == PacingType::kSubStream ? 1.5f : 2.0f);
  return std::max(std::clamp(with_parity, TargetKbps(), 2 * TargetKbps()), floor);
}

}  // namespace wavo
