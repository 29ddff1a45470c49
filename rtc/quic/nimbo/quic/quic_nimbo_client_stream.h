#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/bytes.h"

namespace nimbo {

class QuicNimboClientSession;

// One bidirectional stream of a session, reporting to a live client. Network thread.
class QuicNimboClientStream {
 public:
  // The error of a close that only the stream had.
  static constexpr int kStreamClosed = -105;
  enum CloseSource { kStream = 0, kSelf = 1, kPeer = 2 };

  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void OnDataAvailable() = 0;
    virtual void OnClosed(int error, int source) = 0;
  };
  using CompletionCallback = std::function<void(int)>;

  QuicNimboClientStream(int64_t id, QuicNimboClientSession* session) : id_(id), session_(session) {}

  int64_t id() const { return id_; }
  QuicNimboClientSession* session() const { return session_; }

  // 0 when every byte went into packets, -1 when some wait: `done` runs with 0 once they have gone.
  int WriteStreamData(platform::ByteView data, bool fin, CompletionCallback done);
  int WritevStreamData(const std::vector<platform::ByteView>& buffers, bool fin, CompletionCallback done);
  // 0 when the peer has finished, -1 when nothing is readable, else the count.
  int Read(uint8_t* buffer, int length);
  bool IsDoneReading() const;
  bool HasBytesToRead() const;
  bool HasBufferedData() const;
  // Written bytes that the peer has not acknowledged.
  bool HasUnackedData() const;

  void SetDelegate(Delegate* delegate);

  // From the session.
  void OnDataAvailable();
  void OnCanWrite();
  void OnClose();
  void OnConnectionClosed(int error, bool by_peer);

 private:
  const int64_t id_;
  QuicNimboClientSession* const session_;
  Delegate* delegate_ = nullptr;
  CompletionCallback write_done_;
};

}  // namespace nimbo
