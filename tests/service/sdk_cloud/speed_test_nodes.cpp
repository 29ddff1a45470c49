/*
 * Plays the nodes of a network speed test over loopback UDP. An HTTP list request gets a plan with
 * an address and a fresh key for each node; the client then sends test packets that carry the key.
 * Receive checks a packet's form and delays it by the uplink, Echo counts and answers it, and Send
 * delays each answer by the downlink. The counts in received_ link the HTTP side to the UDP side.
 */
#include "tests/service/sdk_cloud/speed_test_nodes.h"

#include "tests/service/core/text.h"

namespace service {
namespace {

namespace net = platform::net;

constexpr int kListRequest = 1003;
constexpr size_t kPacketLength = 500;
constexpr size_t kKeyLength = 8;
constexpr size_t kCommandOffset = 7;
constexpr size_t kKeyOffset = 44;
// 44 + 8 + 4 = 56 bytes, all of which an answer repeats.
constexpr size_t kHeadLength = kKeyOffset + kKeyLength + 4;  // With the node's index.
enum Command { kTestPacket = 725, kEcho = 726, kDownstream = 728, kUpstreamReport = 730 };

// The low two of the four bytes: 500 gives 01 F4.
std::string BigEndian16(uint16_t value) { return BigEndian32(value).substr(2); }

LinkShaper::Time Now() { return platform::task::Now().time_since_epoch(); }

// An answer repeats the head of the packet that it answers.
std::string AnswerTo(const std::string& packet, Command command, const std::string& body) {
  std::string answer = packet.substr(0, kHeadLength) + body + '\3';
  // Both replacements swap two bytes for two, so the size written at offset 1 is the final one. An
  // echo with a body of 4 bytes is 56 + 4 + 1 = 61 long.
  return answer.replace(kCommandOffset, 2, BigEndian16(command)).replace(1, 2, BigEndian16(answer.size()));
}

}  // namespace

SpeedTestNodes::SpeedTestNodes(LocalService& service) : service_(service) {
  // The ports must be bound before the route exists, because Plan reads them.
  thread_.PostAndWait([this] {
    for (size_t i = 0; i < kNodeCount; ++i) {
      sockets_[i].Bind({net::IpAddress::Loopback(), 0});
      sockets_[i].ReceiveEach(
          [this, i](auto datagram, const auto& client) { Receive(i, platform::AsText(datagram), client); });
    }
  });
  service.http().Route("speedtest*.quillon.test", "*", std::bind_front(&SpeedTestNodes::Answer, this));
}

SpeedTestNodes::~SpeedTestNodes() {
  thread_.PostAndWait([this] {
    for (auto& socket : sockets_) socket.Close();
  });
}

Response SpeedTestNodes::Answer(const Request& request) {
  const Json::Value asked = ParseJson(request.body);
  if (!asked.isObject() || !asked["ReqHead"].isObject() || !asked["ReqHead"]["Cmd"].isInt())
    return Response::Status(400);
  const bool is_signed = asked["ReqHead"]["UserSig"].isString() && asked["ReqHead"]["UserSig"] != "";
  const int command = asked["ReqHead"]["Cmd"].asInt();

  Json::Value answer;
  Json::Value& head = answer["RspHead"];
  // A reply's command is one above its request's, so 1003 is answered as 1004.
  head["Cmd"] = command + 1;
  head["SeqNo"] = asked["ReqHead"]["SeqNo"];
  head["ActionStatus"] = is_signed ? "OK" : "FAIL";
  head["ErrorInfo"] = is_signed ? "" : "not signed";
  head["ErrorCode"] = is_signed ? 0 : 1;
  if (command == kListRequest) answer["RspBody"] = Plan();
  return Response::Json(answer);
}

Json::Value SpeedTestNodes::Plan() {
  Json::Value plan;
  plan["TinyId"] = 1;
  plan["PacketNum"] = kPacketCount;
  plan["Interval"] = 10;
  plan["Timeout"] = 1000;
  plan["PacketLen"] = Json::UInt64(kPacketLength);
  for (const auto& socket : sockets_) {
    Json::Value& node = plan["AccessList"].append({});
    // Four random bytes make the eight hex digits of a key. Its count starts at zero, and Echo
    // ignores packets whose key was never put here.
    node["SpeedTestKey"] = received_.emplace(RandomHex(kKeyLength / 2), 0).first->first;
    node["Ip"] = "127.0.0.1";
    node["Port"] = socket.local_address().port;
    node["Type"] = 1;
  }
  return plan;
}

void SpeedTestNodes::Receive(size_t index, std::string_view datagram, const net::EndPoint& client) {
  // A test packet is exactly 500 bytes: it starts with byte 2 and its own length, has command 725
  // at offset 7 and ends with byte 3. Others are dropped without an answer.
  if (datagram.size() != kPacketLength || !datagram.starts_with('\2' + BigEndian16(kPacketLength)) ||
      !datagram.ends_with('\3') || datagram.substr(kCommandOffset, 2) != BigEndian16(kTestPacket)) {
    return;
  }
  for (const auto delay : nodes_[index].uplink.Datagram(datagram.size(), Now())) {
    // The datagram is only a view, so the delayed task takes its own copy. One echo is scheduled
    // for each delay that the shaper returns.
    thread_.PostDelayed(delay, [=, this, packet = std::string(datagram)] { Echo(index, packet, client); });
  }
}

// Each packet gets an echo and a count. The first also sets off the node's own packets.
void SpeedTestNodes::Echo(size_t index, const std::string& packet, const net::EndPoint& client) {
  const auto lock = service_.Lock();
  const auto test = received_.find(packet.substr(kKeyOffset, kKeyLength));
  if (test == received_.end()) return;
  const std::string no_extension = BigEndian16(0);
  // An overloaded node reports a count of zero and leaves the stored count alone, so no downstream
  // packets start.
  if (nodes_[index].overloaded) return Send(index, AnswerTo(packet, kEcho, BigEndian16(0) + no_extension), client);

  const uint16_t count = ++test->second;
  Send(index, AnswerTo(packet, kEcho, BigEndian16(count) + no_extension), client);
  Send(index, AnswerTo(packet, kUpstreamReport, BigEndian16(count) + no_extension), client);
  if (count > 1) return;
  for (int i = 0; i < kPacketCount; ++i) {
    // Packet i leaves 10 * i ms later, the interval that the plan states, so the last goes at 990
    // ms. The captured iterator stays valid because entries are never erased.
    thread_.PostDelayed(std::chrono::milliseconds(10 * i), [=, this] {
      const auto later_lock = service_.Lock();
      // The 17 bytes are the 16 of the fields before the padding and the closing byte. That leaves
      // 500 - 56 - 17 = 427 of padding and makes each packet 500 long.
      const std::string padding(kPacketLength - kHeadLength - 17, '\0');
      // The count is read when the packet is sent, not when it was scheduled, so later packets
      // report what has arrived since.
      const std::string counts = BigEndian16(4) + BigEndian16(test->second) + BigEndian16(0);
      Send(index,
           AnswerTo(packet, kDownstream,
                    BigEndian16(kPacketCount) + BigEndian32(0) + counts + BigEndian32(padding.size()) + padding),
           client);
    });
  }
}

void SpeedTestNodes::Send(size_t index, std::string packet, const net::EndPoint& client) {
  for (const auto delay : nodes_[index].downlink.Datagram(packet.size(), Now())) {
    thread_.PostDelayed(delay, [=, this] { sockets_[index].SendTo(packet, client); });
  }
}

}  // namespace service
