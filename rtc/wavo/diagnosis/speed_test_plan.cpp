/*
 * Turns the service's JSON answers into a checked test plan, or into a failure whose message tells
 * which part was wrong. Presence and type of the fields are checked before their values are used.
 * The sending code relies on the limits set here: it divides by the interval and subtracts the
 * key's size from the packet length.
 */
#include "rtc/wavo/diagnosis/speed_test_plan.h"

#include <algorithm>

#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/util/strict_json.h"
#include "rtc/wavo/diagnosis/speed_test_packets.h"

namespace wavo {
namespace {

using mistra::JsonInteger;
using platform::Failure;
using platform::JsonGet;
using platform::JsonMember;

constexpr int kIpListResponseCommand = 1004;
constexpr int kResultReportResponseCommand = 1010;
// Lengths and counts travel in 16 bits.
constexpr int kLargestField = UINT16_MAX;

bool IsCompleteHead(const Json::Value& head) {
  return JsonInteger<int>(head, "Cmd") && JsonInteger<int>(head, "SeqNo") && JsonInteger<int>(head, "ErrorCode") &&
         JsonMember(head, "ErrorInfo").isString();
}

// An incomplete one keeps its place, and fails its test.
IpNode ReadNode(const Json::Value& node) {
  const auto key = JsonGet<std::string>(node, "SpeedTestKey");
  const auto ip = JsonGet<std::string>(node, "Ip");
  const auto port = JsonInteger<int>(node, "Port");
  // The type has to be present, though it is not kept.
  return key && ip && port && JsonInteger<int>(node, "Type") ? IpNode{*key, *ip, *port} : IpNode{};
}

}  // namespace

platform::Result<IpListResponse> IpListResponse::Parse(std::string_view text) {
  const Failure response_error{"Server response error, test failed."};
  const Failure body_error{"Server response body error, test failed."};

  const auto root = platform::ParseJson(text);
  if (!root) return response_error;
  const Json::Value& head = JsonMember(*root, "RspHead");
  // The head is known to be an object once IsCompleteHead() has passed, so the lookup by name
  // comes second.
  if (!IsCompleteHead(head) || !head["ActionStatus"].isString())
    return Failure{"Server response head error, test failed."};

  const Json::Value& body = JsonMember(*root, "RspBody");
  const auto tiny_id = JsonInteger<uint64_t>(body, "TinyId");
  const auto count = JsonInteger<int>(body, "PacketNum");
  const auto interval = JsonInteger<int>(body, "Interval");
  const auto timeout = JsonInteger<int>(body, "Timeout");
  const auto length = JsonInteger<int>(body, "PacketLen");
  if (!tiny_id || !count || !interval || !timeout || !length || !body["AccessList"].isArray()) return body_error;

  // Comes after the body's check, so an answer with an error code but no complete body is reported
  // as a body error.
  if (head["Cmd"].asInt() != kIpListResponseCommand || head["ErrorCode"].asInt() != 0) {
    MISTRA_LOG(kWarning, "server response cmd: {} error_code: {}", head["Cmd"].asInt(), head["ErrorCode"].asInt());
    return response_error;
  }
  // An interval of 0 would make SendBatch() divide by zero. A count of 0 is allowed.
  if (*interval <= 0 || *count < 0 || *count > kLargestField || *length < 0 || *length > kLargestField)
    return body_error;

  IpListResponse response{.tiny_id = *tiny_id,
                          .packet_count = static_cast<uint32_t>(*count),
                          .packet_length = static_cast<uint32_t>(*length),
                          .interval = std::chrono::milliseconds(*interval),
                          .timeout = std::chrono::milliseconds(*timeout)};
  for (const Json::Value& node : body["AccessList"]) response.nodes.push_back(ReadNode(node));
  // A 43-byte key just fits into 100 bytes, as 57 + 43 = 100. One node that does not fit fails the
  // whole plan; an incomplete node has an empty key and still needs 57.
  const auto fits = [&](const IpNode& node) {
    return kSpeedTestPacketOverhead + node.key.size() <= response.packet_length;
  };
  if (response.nodes.empty() || !std::ranges::all_of(response.nodes, fits)) return body_error;
  return response;
}

bool IsValidResultReportResponse(std::string_view body) {
  // Held by value, because the parsed document is a temporary that ends with this statement. Text
  // that does not parse becomes a null value and fails the check for a complete head.
  const Json::Value head = JsonMember(platform::ParseJson(body).value_or({}), "RspHead");
  return IsCompleteHead(head) && head["Cmd"].asInt() == kResultReportResponseCommand;
}

}  // namespace wavo
