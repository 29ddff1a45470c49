#include "platform/messenger/link.h"

#include "platform/messenger/frame.h"
#include "platform/messenger/jorum.h"
#include "platform/net/resolver.h"
#include "platform/system/settings.h"
#include "platform/task/thread_pool.h"

namespace platform::messenger {
namespace {

using namespace std::chrono_literals;

constexpr auto kConnectLimit = 10s;
constexpr auto kPingInterval = 20s;
constexpr auto kLongestSilence = 50s;

// Through a copy, because the handler may destroy the link and so itself.
void CallCopy(auto handler, const auto&... arguments) { handler(arguments...); }

}  // namespace

Link::Link(Handlers handlers)
    : handlers_(std::move(handlers)), host_(system::SettingString("messenger_host", "messenger.quillon.test")) {
  awaiting_server_.emplace(kClockHoldLimit);
  deadline_.Start(kConnectLimit, [this] { Close(kJorumConnectTimedOut, "connecting timed out"); });
  task::CreateSerialQueue("messenger lookup")
      ->PostWithReply([host = host_] { return net::Resolve(host, system::SettingPort("messenger_port", 443)); },
                      lifetime_.Guard([this](net::AddressList addresses) { Connect(std::move(addresses)); }));
}

bool Link::Send(const Json::Value& message) {
  const auto frame = WriteFrame(message);
  if (frame) connection_->Send(*frame);
  return frame.has_value();
}

void Link::Connect(net::AddressList addresses) {
  if (addresses.empty()) return OnConnected(net::kNameNotResolved);
  socket_ = std::make_unique<net::TcpSocket>();
  const int result = socket_->Connect(std::move(addresses), [this](int later) { OnConnected(later); });
  if (result != net::kIoPending) OnConnected(result);
}

void Link::OnConnected(int result) {
  if (result != net::kOk) return Close(kJorumNoConnection, net::ErrorText(result));
  tls_ = std::make_unique<net::TlsStream>(std::move(socket_), host_);
  const int handshake = tls_->Handshake([this](int later) { OnHandshake(later); });
  if (handshake != net::kIoPending) OnHandshake(handshake);
}

void Link::OnHandshake(int result) {
  if (result != net::kOk) return Close(kJorumNoConnection, net::ErrorText(result));
  connection_ = std::make_unique<net::Connection>(
      std::move(tls_), net::Connection::Handlers{
                           .on_data = [this](ByteView received) { return OnData(received); },
                           .on_closed = [this](int reason) { Close(kJorumConnectionLost, net::ErrorText(reason)); }});
  awaiting_server_.reset();
  AwaitSignOfLife();
  CallCopy(handlers_.on_open);
}

size_t Link::OnData(ByteView received) {
  const auto frame = ReadFrame(received);
  if (!frame) {
    Close(kJorumConnectionLost, frame.error());
    return 0;
  }
  awaiting_server_.reset();
  AwaitSignOfLife();
  if (frame->size > 0) CallCopy(handlers_.on_message, frame->message);
  return frame->size;
}

void Link::AwaitSignOfLife() {
  deadline_.Start(kLongestSilence, [this] { Close(kJorumConnectionLost, "the server has gone silent"); });
  ping_.StartRepeating(kPingInterval, [this] {
    Json::Value ping;
    ping["type"] = "ping";
    awaiting_server_.emplace(kClockHoldLimit);
    Send(ping);
  });
}

void Link::Close(int code, const std::string& text) { CallCopy(handlers_.on_closed, code, text); }

}  // namespace platform::messenger
