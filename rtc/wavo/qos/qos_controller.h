#pragma once

#include <memory>

#include "rtc/wavo/qos/qos_strategy.h"

namespace wavo {

// Chooses the strategy once, by who is in control and by the transport: the server's pushes as they come, the client's
// own judgement over TCP, and none for a client over UDP.
class QosController {
 public:
  QosController(QosDelegate* delegate, QosControlMode mode, TransportProtocol protocol);

  void SetVideoTargetBitrateAndResolution(StreamType type, int bitrate, int width, int height) {
    strategy_->SetVideoTargetBitrateAndResolution(type, bitrate, width, height);
  }
  void SetVideoTargetFramerate(int frame_rate) { strategy_->SetVideoTargetFramerate(frame_rate); }
  void OnControlOptionsChanged(const ControlOptions& options) { strategy_->OnControlOptionsChanged(options); }

 private:
  std::unique_ptr<QosStrategy> strategy_;
};

}  // namespace wavo
