/*
 * Sends ICMP messages and receives them in one form, whichever kind of socket Open obtained. A raw
 * socket's packets are passed on as they come. For a datagram socket, TryReceive puts back the
 * identifier that SendTo noted, renews the checksum this changes, and builds an IPv4 header in
 * front. Open must come first, as it sets raw_, which decides between the two.
 */
#include "platform/net/icmp_socket.h"

#include <netinet/ip_icmp.h>

#include <cstring>

#include "platform/net/socket_address.h"

namespace platform::net {
namespace {

constexpr size_t kChecksumOffset = offsetof(icmphdr, checksum);
constexpr size_t kIdentifierOffset = offsetof(icmphdr, un.echo.id);

// Gives 0 when the kernel attached no such item.
uint8_t TimeToLive(msghdr& received) {
  int value = 0;
  const cmsghdr* item = CMSG_FIRSTHDR(&received);
  if (item && item->cmsg_type == IP_TTL) std::memcpy(&value, CMSG_DATA(item), sizeof value);
  return value;
}

void RenewChecksum(std::span<uint8_t> bytes, size_t offset) {
  // The field is part of the bytes summed, so it must be zero while the sum is made.
  bytes[offset] = bytes[offset + 1] = 0;
  const uint16_t checksum = htons(InternetChecksum(ByteView(bytes)));
  std::memcpy(&bytes[offset], &checksum, sizeof checksum);
}

void WriteIpHeader(std::span<uint8_t> packet, const IpAddress& source, uint8_t time_to_live) {
  iphdr header{};
  header.version = IPVERSION;
  // Counted in 32-bit words: 20 bytes give 5.
  header.ihl = sizeof header / sizeof(uint32_t);
  header.tot_len = htons(packet.size());
  header.ttl = time_to_live;
  header.protocol = IPPROTO_ICMP;
  std::memcpy(&header.saddr, source.bytes().data(), sizeof header.saddr);
  std::memcpy(packet.data(), &header, sizeof header);
  RenewChecksum(packet.first(sizeof header), offsetof(iphdr, check));
}

}  // namespace

int IcmpSocket::Open() {
  raw_ = Socket::Open(Family::kV4, SOCK_RAW, IPPROTO_ICMP) == kOk;
  if (raw_) return kOk;
  const int result = Socket::Open(Family::kV4, SOCK_DGRAM, IPPROTO_ICMP);
  // Without the IP header, the time to live is to be had only as a control message.
  if (result == kOk) SetOption(IPPROTO_IP, IP_RECVTTL, 1);
  return result;
}

int IcmpSocket::SendTo(ByteView message, const IpAddress& to) {
  if (!to.is_v4()) return kAddressInvalid;
  if (message.size() < sizeof(icmphdr)) return kInvalidArgument;
  std::memcpy(identifier_.data(), &message[kIdentifierOffset], identifier_.size());

  const SocketAddress address(EndPoint{to});
  const int result = ResultOf(RetryOnInterrupt(
      [&] { return sendto(descriptor(), message.data(), message.size(), MSG_NOSIGNAL, address.get(), address.size); }));
  // Nothing waits to send again, so a socket that cannot take the message now counts as a failure.
  return result == kIoPending ? kInsufficientResources : result;
}

int IcmpSocket::RecvFrom(std::span<uint8_t> buffer, IpAddress* from, Completion done) {
  if (buffer.size() < sizeof(iphdr) + sizeof(icmphdr)) return kInvalidArgument;
  return ReadFairly([=, this] { return TryReceive(buffer, from); }, std::move(done));
}

// A datagram socket delivers the bare ICMP message, so room is left in front for the header that a raw one would give.
int IcmpSocket::TryReceive(std::span<uint8_t> buffer, IpAddress* from) {
  const size_t room = raw_ ? 0 : sizeof(iphdr);
  SocketAddress address;
  iovec data{buffer.data() + room, buffer.size() - room};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
  msghdr received{address.get(), address.size, &data, 1, control, sizeof control, 0};
  const int size = ResultOf(RetryOnInterrupt([&] { return recvmsg(descriptor(), &received, 0); }));
  if (size < 0) return size;

  const IpAddress source = ToEndPoint(address.get()).address;
  if (from) *from = source;
  if (raw_) return size;
  // Must come before the identifier is written, which lies inside these first 8 bytes.
  if (std::cmp_less(size, sizeof(icmphdr))) return kInvalidResponse;

  const std::span message = buffer.subspan(room, size);
  std::memcpy(&message[kIdentifierOffset], identifier_.data(), identifier_.size());
  RenewChecksum(message, kChecksumOffset);
  WriteIpHeader(buffer.first(room + size), source, TimeToLive(received));
  // A message of 64 bytes lies at offset 20 and gives 84, the size a raw socket would report.
  return room + size;
}

// Adds up big-endian 16-bit words, an odd last byte being the high half of one. Carries are folded
// back in: ff ff 00 02 sums to 0x10001, folds to 0x0002 and gives 0xfffd.
uint16_t InternetChecksum(ByteView bytes) {
  uint64_t sum = 0;
  for (size_t i = 0; i < bytes.size(); ++i) sum += i % 2 == 0 ? bytes[i] << 8 : bytes[i];
  while (sum > 0xffff) sum = (sum & 0xffff) + (sum >> 16);
  return ~sum;
}

}  // namespace platform::net
