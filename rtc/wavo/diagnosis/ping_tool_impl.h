#pragma once

#include <map>

#include "platform/task/thread.h"
#include "platform/task/timer.h"
#include "rtc/mistra_base/system/system_info.h"
#include "rtc/wavo/diagnosis/icmp_packet_socket.h"
#include "rtc/wavo/signal/collaborators.h"

namespace wavo {

// Pings the gateway all the time and a list of hosts when there is trouble. Any thread; it works on one of its own.
class PingToolImpl final : public PingTool, private IcmpPacketSocket::Client {
 public:
  struct Network {
    std::function<std::unique_ptr<IcmpPacketSocket>(IcmpPacketSocket::Client*)> make_socket;
    std::function<int(net::IpAddress*)> get_gateway;
  };

  // The process's own, on the real network.
  static PingToolImpl* GetInstance();
  explicit PingToolImpl(Network network);

  void Init() override;
  void Terminate() override;
  void Start() override;
  void Stop() override;
  // The first policy after a start holds until the last stop.
  void SetPingPolicy(const PingPolicy& policy) override;
  void SetDefaultPingIpList(const std::vector<std::string>& addresses) override;
  void SignalTimeOut() override;
  void UpdateNetworkQuality(uint32_t quality) override;
  void RequestPingFromServer() override;

  // In milliseconds; 0 without a recent one. That of the list is the worst of its hosts.
  uint32_t GetGatewayRtt() override { return RecentRtt(gateway_rtt_); }
  uint32_t GetIpListRtt() override { return RecentRtt(list_rtt_); }

 private:
  struct PingTask {
    net::IpAddress address;
    uint16_t sequence = 0;  // Of the last request.
    uint32_t sent = 0;
  };

  struct Measurement {
    uint32_t rtt_ms = 0;
    task::TimePoint time;
  };

  void Post(task::Task task);
  uint32_t RecentRtt(const Measurement& measurement);
  void Record(Measurement& into, const Measurement& measurement);
  bool HasGatewayAnsweredLately();

  // Ping thread.
  void ApplyPolicy(const PingPolicy& policy);
  void MakeListTasks();
  void StopEverything();
  void PingGateway();
  void StopPingGateway();
  void StartListPing();
  void OnListTick();
  void StopListPing();
  void StopPeriodicListPings();
  void EndListPing();
  void SendEchoRequest(uint16_t id, PingTask& task);
  void OnPacketReceived(ByteSpan packet, const net::IpAddress& sender) override;
  PingTask* FindTask(uint16_t id);

  const Network network_;

  std::mutex lifecycle_mutex_;
  int init_count_ = 0;
  std::optional<task::Thread> thread_;

  std::mutex results_mutex_;
  Measurement gateway_rtt_;
  Measurement list_rtt_;

  std::unique_ptr<IcmpPacketSocket> socket_;
  PingPolicy policy_;
  bool policy_applied_ = false;
  int start_count_ = 0;
  uint32_t poor_quality_count_ = 0;

  PingTask gateway_task_;
  std::map<uint16_t, PingTask> list_tasks_;
  uint16_t last_id_;
  bool list_ping_running_ = false;
  task::TimePoint list_ping_start_;
  uint32_t worst_list_rtt_ms_ = 0;

  task::Timer gateway_timer_;
  task::Timer period_timer_;
  task::Timer tick_timer_;
};

}  // namespace wavo
