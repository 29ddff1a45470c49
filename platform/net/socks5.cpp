#include "platform/net/socks5.h"

#include "platform/base/byte_io.h"
#include "platform/net/tcp_socket.h"

namespace platform::net {
namespace {

constexpr uint8_t kVersion = 5;
constexpr uint8_t kPasswordVersion = 1;
constexpr uint8_t kSucceeded = 0;
constexpr size_t kMaxTextSize = 255;

enum Method : uint8_t { kNoAuthentication = 0, kPassword = 2 };
enum Command : uint8_t { kConnect = 1, kUdpAssociate = 3 };
enum AddressType : uint8_t { kIpV4 = 1, kName = 3, kIpV6 = 4 };

constexpr size_t kShortReplySize = 2;
// Version, status and a reserved byte come before the address.
constexpr size_t kReplyAddressOffset = 3;
// Up to the byte that gives a name's length.
constexpr size_t kReplyHeadSize = kReplyAddressOffset + 2;

// 0 for a type that is not an IP address.
size_t AddressSize(uint8_t type) { return type == kIpV4 ? 4 : type == kIpV6 ? 16 : 0; }

void WriteEndPoint(ByteWriter& writer, const EndPoint& end_point) {
  writer.U8(end_point.address.is_v6() ? kIpV6 : kIpV4).Put(end_point.address.bytes()).U16(end_point.port);
}

// A name gives an empty address.
EndPoint ReadEndPoint(ByteReader& reader) {
  const uint8_t type = reader.U8();
  if (type == kName) reader.Skip(reader.U8());
  const IpAddress address = IpAddress::FromBytes(reader.Take(AddressSize(type)));
  return {address, reader.U16()};
}

}  // namespace

Socks5Stream::Socks5Stream(std::unique_ptr<Stream> to_proxy, std::string host, uint16_t port)
    : host_(std::move(host)), port_(port), transport_(std::move(to_proxy)) {}

bool Socks5Stream::SetCredentials(std::string username, std::string password) {
  if (username.size() > kMaxTextSize || password.size() > kMaxTextSize) return false;
  username_ = std::move(username);
  password_ = std::move(password);
  return true;
}

int Socks5Stream::Handshake(Completion done) {
  if (host_.empty() || host_.size() > kMaxTextSize) return kSocksConnectionFailed;
  Exchange(username_.empty() ? Bytes{kVersion, 1, kNoAuthentication} : Bytes{kVersion, 2, kNoAuthentication, kPassword},
           Step::kMethod, kShortReplySize);
  const int result = Advance();
  if (result == kIoPending) on_handshake_ = std::move(done);
  return result;
}

// Reads no more than each reply's size, since the server's own bytes follow the last one.
int Socks5Stream::Advance() {
  const auto resume = [this](int result) {
    result = Count(result);
    if (result == kOk) result = Advance();
    if (result != kIoPending && on_handshake_) std::exchange(on_handshake_, nullptr)(result);
  };
  int result = kOk;
  while (result == kOk && step_ != Step::kDone) {
    if (written_ < request_.size()) {
      result = Count(transport_->Write(ByteView(request_).subspan(written_), resume));
    } else if (read_ < reply_.size()) {
      result = Count(transport_->Read(std::span(reply_).subspan(read_), resume));
    } else {
      result = OnReply();
    }
  }
  return result;
}

int Socks5Stream::Count(int transferred) {
  if (transferred <= 0) return transferred == 0 ? kSocksConnectionFailed : transferred;
  (written_ < request_.size() ? written_ : read_) += transferred;
  return kOk;
}

int Socks5Stream::OnReply() {
  if (step_ != Step::kAuthentication && reply_[0] != kVersion) return kSocksConnectionFailed;
  if (step_ == Step::kMethod && reply_[1] == kPassword && !username_.empty()) {
    SendCredentials();
    return kOk;
  }
  static_assert(kSucceeded == kNoAuthentication);
  if (reply_[1] != kSucceeded) return kSocksConnectionFailed;

  if (step_ == Step::kReplyHead) return ExpectReplyAddress();
  if (step_ == Step::kReplyAddress) {
    Finish();
  } else {
    SendCommand();
  }
  return kOk;
}

void Socks5Stream::Exchange(Bytes request, Step step, size_t reply_size) {
  request_ = std::move(request);
  step_ = step;
  reply_.assign(reply_size, 0);
  written_ = read_ = 0;
}

void Socks5Stream::SendCredentials() {
  ByteWriter request;
  request.U8(kPasswordVersion).U8(username_.size()).Put(username_).U8(password_.size()).Put(password_);
  Exchange(request.Take(), Step::kAuthentication, kShortReplySize);
}

void Socks5Stream::SendCommand() {
  const auto literal = IpAddress::Parse(host_);
  ByteWriter request;
  request.U8(kVersion).U8(literal && literal->IsAny() ? kUdpAssociate : kConnect).U8(0);
  if (literal) {
    WriteEndPoint(request, {*literal, port_});
  } else {
    request.U8(kName).U8(host_.size()).Put(host_).U16(port_);
  }
  Exchange(request.Take(), Step::kReplyHead, kReplyHeadSize);
}

int Socks5Stream::ExpectReplyAddress() {
  const uint8_t type = reply_[kReplyAddressOffset];
  const size_t address_size = type == kName ? 1 + reply_.back() : AddressSize(type);
  if (address_size == 0) return kSocksConnectionFailed;
  reply_.resize(kReplyAddressOffset + sizeof type + address_size + sizeof port_);
  step_ = Step::kReplyAddress;
  return kOk;
}

void Socks5Stream::Finish() {
  ByteReader reader(ByteView(reply_).subspan(kReplyAddressOffset));
  relay_ = ReadEndPoint(reader);
  // A proxy that names no address of its own means the one it was reached at.
  if (relay_.empty() || relay_.address.IsAny()) relay_.address = tcp().peer_address().address;
  step_ = Step::kDone;
}

int Socks5Stream::Read(std::span<uint8_t> buffer, Completion done) {
  return step_ == Step::kDone ? transport_->Read(buffer, std::move(done)) : kSocketNotConnected;
}

int Socks5Stream::Write(ByteView bytes, Completion done) {
  return step_ == Step::kDone ? transport_->Write(bytes, std::move(done)) : kSocketNotConnected;
}

bool Socks5Stream::IsConnected() const { return step_ == Step::kDone && transport_->IsConnected(); }

void Socks5Stream::Disconnect() {
  const Completion dropped = std::move(on_handshake_);
  transport_->Disconnect();
}

Bytes BuildSocks5Datagram(const EndPoint& to, ByteView payload) {
  ByteWriter header;
  header.U16(0).U8(0);  // Reserved, and the fragment number.
  WriteEndPoint(header, to);
  Bytes datagram = header.Take();
  Append(datagram, payload);
  return datagram;
}

std::optional<Socks5Datagram> ParseSocks5Datagram(ByteView datagram) {
  ByteReader reader(datagram);
  reader.Skip(2);
  const uint8_t fragment = reader.U8();
  const EndPoint peer = ReadEndPoint(reader);
  if (!reader.ok() || fragment != 0 || peer.empty()) return std::nullopt;
  return Socks5Datagram{peer, reader.rest()};
}

}  // namespace platform::net
