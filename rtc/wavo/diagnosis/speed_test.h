#pragma once

#include <json/value.h>

#include "platform/task/thread.h"
#include "platform/task/weak.h"
#include "rtc/mistra_base/http/http_client.h"
#include "rtc/mistra_base/socket/udp_async_channel.h"
#include "rtc/wavo/diagnosis/node_measurement.h"
#include "rtc/wavo/records/environment.h"

namespace wavo {

// Measures loss, delay and bandwidth to the access servers that the service names, one after another. Any thread; it
// works on one of its own.
class SpeedTest final : private mistra::UdpAsyncChannel::Client {
 public:
  // Called on the test's thread.
  class Client {
   public:
    // Outside bandwidth mode, for each node that could be measured. The index counts from 1.
    virtual void OnSpeedTestProgress(const SpeedInfo& result, uint32_t index, uint32_t count) = 0;
    // In bandwidth mode: the best node, or why there is none.
    virtual void OnSpeedTestFinished(const SpeedInfo& result) = 0;

   protected:
    ~Client() = default;
  };

  explicit SpeedTest(Client* client);
  ~SpeedTest() override;

  void Start(const SpeedTestParams& params);
  void Stop();

 private:
  // One test. Whatever is under way for it ends with it.
  struct Run {
    SpeedTestParams params;
    IpListResponse plan;
    std::vector<NodeMeasurement> nodes;
    std::vector<SpeedInfo> results;  // Their count is the index of the node being tested.
    task::TaskHandle next_step;
    task::Lifetime lifetime;
  };

  void DoStart(const SpeedTestParams& params);
  void RequestIpList();
  void OnIpList(const mistra::HttpClient::Response& response);
  void ReportResults();
  void Ask(const std::string& url, int command, Json::Value body,
           std::function<void(mistra::HttpClient::Response)> on_answer);

  void SendBatch(task::TimePoint due);
  void AwaitAnswers(task::TimePoint soft_limit, task::TimePoint hard_limit);
  void EndNode();
  void Schedule(task::TimePoint due, task::Task step);

  void OnPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival) override;
  void OnError() override {}

  Client* const client_;
  const PlatformSettings platform_;
  uint32_t sequence_ = 1;
  uint32_t sdk_app_id_ = 0;
  std::unique_ptr<Run> run_;
  std::unique_ptr<mistra::HttpClient> http_;
  std::unique_ptr<mistra::UdpAsyncChannel> udp_;
  task::Thread thread_{"WAVO_SpeedTestThread"};
};

}  // namespace wavo
