#include "rtc/wavo/signal/signal_task.h"

namespace wavo {

SignalTask::SignalTask(Owner& owner, uint32_t seq, Command command, Retries retries, Context context)
    : owner_(owner), seq_(seq), command_(command), retries_(retries), context_(std::move(context)) {
  if (IsNeedToLogRequest(command)) WAVO_LOG(kInfo, "Signal: C2SRequest: {}, Seq:{}", CommandToString(command), seq);
}

SignalTask::~SignalTask() { owner_.RemoveChannelIfNeeded(route_.channel_id); }

void SignalTask::Init(CopyOnWriteBuffer packet, const Route& route) {
  packet_ = std::move(packet);
  route_ = route;
}

void SignalTask::Run() {
  constexpr int64_t kLongestTcpWaitMs = 3000;
  owner_.QueryRetryInterval(command_, 0, &retries_.count, &retries_.interval_ms);
  if (route_.server.protocol == TransportProtocol::kTcp) {
    const int64_t budget_ms = (int64_t{retries_.count} + 1) * retries_.interval_ms;
    retries_ = {static_cast<int>(std::min(budget_ms, kLongestTcpWaitMs)), 0};
  }
  DoSend();
  StartTimer();
}

void SignalTask::DoSend() {
  WAVO_LOG(kVerbose, "C2SRequest:{}, seq:{}, retry:{}", CommandToString(command_), seq_, retries_.count);
  owner_.SendPacket(packet_, route_.channel_id);
}

void SignalTask::StartTimer() {
  timer_.Start(std::chrono::milliseconds(retries_.interval_ms), [this] { HandleTimeout(); });
}

void SignalTask::HandleTimeout() {
  if (retries_.count <= 0) return owner_.HandleSignalTimeout(*this);
  DoSend();
  --retries_.count;
  WAVO_LOG(kInfo, "Signal: C2SRequest:{}, seq:{}, retrySend:{}", CommandToString(command_), seq_, retries_.count);
  int ignored_count = 0;
  owner_.QueryRetryInterval(command_, retries_.count, &ignored_count, &retries_.interval_ms);
  StartTimer();
}

}  // namespace wavo
