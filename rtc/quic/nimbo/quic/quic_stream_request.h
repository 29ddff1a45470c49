#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/task/weak.h"
#include "rtc/quic/nimbo/quic/connect_profile.h"
#include "rtc/quic/nimbo/quic/quic_server_id.h"

namespace nimbo {

class QuicNimboClientSession;
class QuicNimboClientStream;
class QuicNimboSessionFactory;

// A client's claim on a session: it waits for the jobs of the pairs it asked for and holds the first session that
// one of them gave it, weakly. Network thread, but made and destroyed where its client is.
class QuicStreamRequest {
 public:
  using CompletionCallback = std::function<void(int)>;

  QuicStreamRequest(QuicNimboSessionFactory* factory, CompletionCallback done);
  ~QuicStreamRequest();
  QuicStreamRequest(const QuicStreamRequest&) = delete;
  QuicStreamRequest& operator=(const QuicStreamRequest&) = delete;

  int Request(const QuicServerId& server_id, const HostPortPair& pair, bool bbr);
  void SetSession(QuicNimboClientSession* session);
  QuicNimboClientSession* session() const { return session_.get(); }

  QuicNimboClientStream* CreateClientStream();
  size_t DynamicStreamSizeInSession() const;
  bool AliveStream(int64_t stream_id) const;
  void CloseStream(int64_t stream_id);
  void CloseConnection(int quic_error, const std::string& details, bool send_close);
  void UpdateConnectProfile(ConnectProfile& profile) const;
  void OnRequestComplete(int result);

  const std::vector<HostPortPair>& waiting_pairs() const { return pairs_; }
  const HostPortPair& first_completed_pair() const { return first_completed_pair_; }
  void set_first_completed_pair(const HostPortPair& pair) { first_completed_pair_ = pair; }

 private:
  QuicNimboSessionFactory* const factory_;
  CompletionCallback done_;
  std::vector<HostPortPair> pairs_;
  HostPortPair first_completed_pair_;
  platform::task::WeakPtr<QuicNimboClientSession> session_;
};

}  // namespace nimbo
