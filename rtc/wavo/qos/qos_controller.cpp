#include "rtc/wavo/qos/qos_controller.h"

#include "rtc/wavo/qos/qos_strategy_client_tcp.h"

namespace wavo {
namespace {

class QosStrategyServer : public QosStrategy {
 public:
  explicit QosStrategyServer(QosDelegate* delegate) : delegate_(delegate) {}

  void OnControlOptionsChanged(const ControlOptions& options) override {
    if (options.audio) delegate_->OnAudioQosChanged(*options.audio);
    for (const VideoQoSControl& control : options.video) delegate_->OnVideoQosChanged(control);
  }

 private:
  QosDelegate* const delegate_;
};

// Leaves the rates as the application set them.
class QosStrategyClientUdp : public QosStrategy {};

}  // namespace

QosController::QosController(QosDelegate* delegate, QosControlMode mode, TransportProtocol protocol) {
  if (mode != QosControlMode::kClient) {
    strategy_ = std::make_unique<QosStrategyServer>(delegate);
  } else if (protocol == TransportProtocol::kTcp) {
    strategy_ = std::make_unique<QosStrategyClientTcp>(delegate);
  } else {
    strategy_ = std::make_unique<QosStrategyClientUdp>();
  }
}

}  // namespace wavo
