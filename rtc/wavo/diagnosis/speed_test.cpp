/*
 * Runs one speed test at a time as a chain of steps on the test's own thread, to which the public
 * calls post. A test asks a server for a plan, sends numbered packets to the plan's nodes in turn,
 * waits for their answers, and at the end sends the results to a server. All that belongs to the
 * running test sits in run_: null means idle, and resetting it drops the pending step and the
 * awaited plan. Received packets come in between the steps and can end a node's turn early.
 */
#include "rtc/wavo/diagnosis/speed_test.h"

#include <algorithm>

#include "platform/base/json.h"
#include "rtc/mistra_base/config/environment_config.h"
#include "rtc/mistra_base/log/log.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;
using mistra::HttpClient;

constexpr int kIpListCommand = 1003;
constexpr int kResultReportCommand = 1009;
constexpr std::chrono::milliseconds kShortestBatchPeriod = 20ms;
// Caps how long the server's packets can hold up a node, counted from its last batch.
constexpr auto kLongestWait = 10s;
constexpr int kLossRateScale = 10'000;

mistra::EnvironmentConfig::SpeedTestEnvInfo Endpoints() {
  return mistra::EnvironmentConfig::GetInstance()->GetSpeedTestEnvInfo();
}

}  // namespace

SpeedTest::SpeedTest(Client* client) : client_(client) {
  thread_.Post([this] {
    http_ = mistra::HttpClientFactory::Create(HttpClient::Config::WithSocks5Proxy());
    // The base is private, so the conversion has to be made inside the class; make_unique could
    // not make it.
    mistra::UdpAsyncChannel::Client* const self = this;
    udp_ = std::make_unique<mistra::UdpAsyncChannel>(self);
    udp_->Init({net::IpAddress::Any(), 0});
  });
}

SpeedTest::~SpeedTest() {
  // The run goes first, as its steps use the other two. Stop() has to come before the members go,
  // since posted tasks hold this.
  thread_.Post([this] {
    run_.reset();
    http_.reset();
    udp_.reset();
  });
  thread_.Stop();
}

void SpeedTest::Start(const SpeedTestParams& params) {
  thread_.Post([this, params] { DoStart(params); });
}

void SpeedTest::Stop() {
  thread_.Post([this] {
    MISTRA_LOG(kInfo, "Stop speed test. ");
    run_.reset();
  });
}

void SpeedTest::DoStart(const SpeedTestParams& params) {
  // A running test is not replaced. The refusal is reported just for a bandwidth call during a
  // plain test; during a bandwidth test, a finish event would look like the end of that test.
  if (run_) {
    if (params.bandwidth_mode && !run_->params.bandwidth_mode) {
      client_->OnSpeedTestFinished({.error_message = "Calling Start() ignored when task is running."});
    }
    return;
  }
  if (std::exchange(sdk_app_id_, params.sdk_app_id) != params.sdk_app_id) SetDefaultEnvironment(params.sdk_app_id);
  run_ = std::make_unique<Run>();
  run_->params = params;
  if (params.bandwidth_mode) {
    MISTRA_LOG(kInfo,
               "Start speed test with bandwidth. sdk_app_id: {}, user_id: {}, expected_up_bandwidth: {}, "
               "expected_down_bandwidth: {}",
               params.sdk_app_id, params.user_id, params.expected_up_kbps, params.expected_down_kbps);
  } else {
    MISTRA_LOG(kInfo, "Start speed test. sdk_app_id: {}, user_id: {}", params.sdk_app_id, params.user_id);
  }
  RequestIpList();
}

void SpeedTest::RequestIpList() {
  Json::Value body;
  if (run_->params.bandwidth_mode) {
    body["UpBandWidth"] = run_->params.expected_up_kbps;
    body["DownBandWidth"] = run_->params.expected_down_kbps;
  }
  // The answer moves to the test's thread before the guard is checked, and run_ is reset on that
  // same thread. An answer to a stopped test is therefore dropped.
  const auto on_answer = run_->lifetime.Guard([this](const HttpClient::Response& response) { OnIpList(response); });
  Ask(Endpoints().req_url, kIpListCommand, body, task::BindToRunner(thread_.runner(), on_answer));
}

void SpeedTest::OnIpList(const HttpClient::Response& response) {
  auto plan = response.status_code == HttpClient::kOk && !response.body.empty()
                  ? IpListResponse::Parse(mistra::AsText(response.body))
                  : platform::Failure{"Cannot connect to server, test failed."};
  if (!plan) {
    MISTRA_LOG(kWarning, "{}", plan.error());
    // The run is gone before the client hears of the failure. A plain test ends with the log line
    // alone.
    if (std::exchange(run_, nullptr)->params.bandwidth_mode)
      client_->OnSpeedTestFinished({.error_message = plan.error()});
    return;
  }
  run_->plan = std::move(*plan);
  // Counted from 1 because that is the number the packets carry; OnPacketReceived() takes the one
  // off again.
  for (uint32_t index = 1; index <= run_->plan.nodes.size(); ++index)
    run_->nodes.emplace_back(index, run_->plan.packet_count);
  SendBatch(task::Now());
}

void SpeedTest::ReportResults() {
  Json::Value body;
  // Made an array at once, so a test without any success sends an empty list rather than null.
  Json::Value& list = body["AccessList"] = Json::arrayValue;
  // Results and nodes share their index, because EndNode() adds a result for failed nodes too.
  for (size_t i = 0; i < run_->results.size(); ++i) {
    const SpeedInfo& result = run_->results[i];
    if (!result.success) continue;
    Json::Value& entry = list.append({});
    entry["Ip"] = result.ip;
    entry["SpeedTestKey"] = run_->plan.nodes[i].key;
    // Rates go out in ten-thousandths: 0.25 becomes 2500, and anything finer is cut off.
    entry["UpLostRate"] = static_cast<int>(result.up_lost_rate * kLossRateScale);
    entry["DownLostRate"] = static_cast<int>(result.down_lost_rate * kLossRateScale);
    entry["Rtt"] = static_cast<int32_t>(result.rtt);
    if (!run_->params.bandwidth_mode) continue;
    entry["UpBandWidth"] = static_cast<int32_t>(result.available_up_bandwidth);
    entry["DownBandWidth"] = static_cast<int32_t>(result.available_down_bandwidth);
  }
  ++sequence_;  // A report leaves one number out.
  Ask(Endpoints().report_url, kResultReportCommand, body, [](const HttpClient::Response& response) {
    if (!IsValidResultReportResponse(mistra::AsText(response.body)))
      MISTRA_LOG(kWarning, "Result report response invalid. ");
  });
}

void SpeedTest::Ask(const std::string& url, int command, Json::Value body,
                    std::function<void(HttpClient::Response)> on_answer) {
  Json::Value request;
  Json::Value& head = request["ReqHead"];
  head["Cmd"] = command;
  head["SeqNo"] = sequence_++;
  head["SdkAppId"] = run_->params.sdk_app_id;
  head["UserId"] = run_->params.user_id;
  head["UserSig"] = run_->params.user_sig;
  // A body that is still null, as in a plain plan request, turns into an object here.
  body["TerminalType"] = platform_.platform_type;
  body["SdkVersion"] = platform_.sdk_version;
  request["ReqBody"] = std::move(body);

  const int64_t id =
      http_->Send({.url = url, .method = "POST", .body = CopyOnWriteBuffer(platform::WriteJson(request))},
                  [on_answer](auto, const auto&, HttpClient::Response response) { on_answer(std::move(response)); });
  // With no request under way, the caller gets an empty response and handles it like any other bad
  // answer.
  if (id == 0) on_answer({});
}

void SpeedTest::SendBatch(task::TimePoint due) {
  const IpListResponse& plan = run_->plan;
  const size_t current = run_->results.size();
  const IpNode& node = plan.nodes[current];
  NodeMeasurement& measurement = run_->nodes[current];
  if (measurement.cancelled()) return EndNode();

  const auto address = net::IpAddress::Parse(node.ip);
  const SpeedTestUdtPacketizer packetizer(plan.packet_length, plan.tiny_id);
  // An interval of 5 ms gives 4 packets every 20 ms; for 30 ms the quotient is 0 and is raised to
  // 1 packet every 30 ms. IpListResponse::Parse() keeps the interval above zero.
  const int batch_size = std::max<int>(1, kShortestBatchPeriod / plan.interval);
  for (int i = 0; i < batch_size && measurement.sent() < plan.packet_count; ++i) {
    const auto packet = packetizer.Write(measurement.OnSending(), node.key, current + 1, plan.packet_count);
    // Without a usable address the packets are still counted, so the loop and the node's turn come
    // to an end.
    if (address) udp_->SendTo(packet, {*address, static_cast<uint16_t>(node.port)});
  }
  if (measurement.sent() == plan.packet_count)
    return AwaitAnswers(task::Now() + plan.timeout, task::Now() + kLongestWait);
  // Counted from the due time, not from now, so one late step does not delay those after it.
  const task::TimePoint next = due + plan.interval * batch_size;
  Schedule(next, [this, next] { SendBatch(next); });
}

// The server's packets may push the deadline back meanwhile.
void SpeedTest::AwaitAnswers(task::TimePoint soft_limit, task::TimePoint hard_limit) {
  const NodeMeasurement& measurement = run_->nodes[run_->results.size()];
  // With a timeout of 2 s, a deadline 3 s after the last batch makes the wait 3 s, and one at 12 s
  // is cut to 10.
  const task::TimePoint until = std::min(hard_limit, std::max(soft_limit, measurement.deadline()));
  if (measurement.cancelled() || task::Now() >= until) return EndNode();
  Schedule(until, [=, this] { AwaitAnswers(soft_limit, hard_limit); });
}

void SpeedTest::EndNode() {
  const bool bandwidth_mode = run_->params.bandwidth_mode;
  auto& results = run_->results;
  // The count picks this node before the result is added; afterwards it is this node's number from
  // 1 and the next node's index.
  results.push_back(run_->nodes[results.size()].Result(run_->plan, run_->params));
  if (results.back().success && !bandwidth_mode)
    client_->OnSpeedTestProgress(results.back(), results.size(), run_->nodes.size());
  // Scheduled rather than called, so a row of cancelled nodes does not nest calls. It also
  // replaces the step still pending when a packet has ended the node.
  if (results.size() < run_->nodes.size()) return Schedule(task::Now(), [this] { SendBatch(task::Now()); });

  // Ask() reads the run's params, so the report has to go out before the reset.
  ReportResults();
  if (bandwidth_mode) client_->OnSpeedTestFinished(BestSpeedInfo(results));
  run_.reset();
}

void SpeedTest::Schedule(task::TimePoint due, task::Task step) {
  run_->next_step = thread_.runner()->PostCancellableAt(due, std::move(step));
}

void SpeedTest::OnPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint&, task::TimePoint) {
  if (!run_) return;
  const auto response = SpeedTestUdtReader::Parse(packet, run_->params.bandwidth_mode);
  if (!response) return MISTRA_LOG(kWarning, "Failed parsing received packet. Packet size {}", packet.size());
  // Must precede the subtraction, where a 0 would wrap around.
  if (response->node_index < 1 || response->node_index > run_->nodes.size()) return;

  const size_t index = response->node_index - 1;
  NodeMeasurement& measurement = run_->nodes[index];
  const bool was_cancelled = measurement.cancelled();
  measurement.OnResponse(*response);
  // The next SendBatch() or AwaitAnswers() sees the mark and ends the node.
  if (measurement.cancelled() && !was_cancelled) {
    MISTRA_LOG(kWarning, "Stop test {} when recvCount is 0", run_->plan.nodes[index].ip);
  } else if (index == run_->results.size() && measurement.IsComplete()) {
    // An answer for a node other than the current one still reaches its measurement, but must not
    // end the current turn.
    EndNode();
  }
}

}  // namespace wavo
