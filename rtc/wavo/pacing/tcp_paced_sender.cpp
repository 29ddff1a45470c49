#include "rtc/wavo/pacing/tcp_paced_sender.h"

#include <algorithm>

namespace wavo {

void TcpPacedSender::Start() {
  timer_.StartRepeating(std::chrono::milliseconds(100), [this] { Process(); });
}

void TcpPacedSender::SetConfig(const PacingConfig& config) {
  if (config.bitrate_bps > 0) rate_kbps_ = config.bitrate_bps / 1024;
  if (config.max_queue_delay_ms != 0) window_ms_ = config.max_queue_delay_ms;
  if (config.tcp_pacing_value != 0) transport_cache_limit_ = config.tcp_pacing_value;
}

void TcpPacedSender::Process() {
  const int64_t waiting = delegate_->GetTransportSendCacheByte().value_or(0) + queue_.bytes();
  delegate_->DropFrameIfNeeded(std::clamp<int64_t>(rate_kbps_ * window_ms_ / 8 - waiting, 0, INT32_MAX), window_ms_);
  while (SendQueue() && delegate_->EnqueuePacket() > 0) {
  }
}

// False if the connection is busy or gone before the queue is empty.
bool TcpPacedSender::SendQueue() {
  while (!queue_.empty()) {
    const std::optional<size_t> unwritten = delegate_->GetTransportSendCacheByte();
    if (!unwritten || *unwritten >= transport_cache_limit_) return false;
    delegate_->SendPacket(queue_.Pop());
  }
  return true;
}

}  // namespace wavo
