#include "rtc/wavo/diagnosis/node_measurement.h"

// The input is taken both for a node's datagram and for the service's list of nodes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace wavo;
  const ByteSpan bytes(data, size);
  if (const auto response = SpeedTestUdtReader::Parse(bytes, true)) {
    NodeMeasurement node(1, 1);
    node.OnSending();
    node.OnResponse(*response);
    node.Result({.nodes = {{}}}, {.bandwidth_mode = true, .expected_up_kbps = 1, .expected_down_kbps = 1});
  }
  if (const auto plan = IpListResponse::Parse(mistra::AsText(bytes))) {
    for (const IpNode& node : plan->nodes)
      SpeedTestUdtPacketizer(plan->packet_length, plan->tiny_id).Write(1, node.key, 1, 1);
  }
  return 0;
}
