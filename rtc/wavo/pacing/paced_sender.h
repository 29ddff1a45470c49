#pragma once

#include <memory>
#include <optional>

#include "rtc/wavo/loggable.h"
#include "rtc/wavo/udt/udt_packet.h"

namespace wavo {

// Smooths the upload of one video channel: it pulls frames from the channel's cache as the link can take them, and
// tells the channel how much it may keep. On the channel's runner.
class PacedSender : public Loggable {
 public:
  enum class PacingType { kCamera, kSubStream };

  struct PacingConfig {
    int32_t bitrate_bps = 0;
    uint32_t max_queue_delay_ms = 0;
    uint32_t padding_multiple = 0;  // Of the bit rate.
    uint64_t tcp_pacing_value = 0;  // Unwritten bytes from which a connection counts as busy.
    uint32_t fec_ratio_percent = 0;
    bool is_weak_network = false;
  };

  class Delegate {
   public:
    virtual ~Delegate() = default;
    // Each returns bytes: those sent, those left in the cache, those sent, and those of the frame taken.
    virtual int32_t SendPacket(std::unique_ptr<udt::UdtPacket> packet) = 0;
    virtual uint32_t DropFrameIfNeeded(uint32_t target_bytes, uint32_t max_delay_ms) = 0;
    virtual uint32_t SendPadding(uint32_t bytes) = 0;
    // Turns the oldest cached frame into calls of AddPacket.
    virtual uint32_t EnqueuePacket() = 0;
    virtual std::optional<size_t> GetTransportSendCacheByte() = 0;
  };

  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void AddPacket(std::unique_ptr<udt::UdtPacket> packet) = 0;
  virtual void SetConfig(const PacingConfig& config) = 0;
  // The channel has cached a frame.
  virtual void DrainIfNeeded() {}
  virtual void SyncInputAndOutputBitrate(uint32_t /*input_kbps*/, uint32_t /*output_kbps*/) {}
  // Bytes that went out past the pacer.
  virtual void OnArqSend(uint32_t /*bytes*/) {}
};

class PacedSenderFactory {
 public:
  struct PacingInitParams {
    TransportProtocol protocol = TransportProtocol::kUdp;
    PacedSender::PacingType pacing_type = PacedSender::PacingType::kCamera;
    PacedSender::Delegate* delegate = nullptr;
    std::string name;
  };

  // Null for an unknown protocol.
  static std::unique_ptr<PacedSender> Create(const PacingInitParams& params);
};

}  // namespace wavo
