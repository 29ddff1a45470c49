#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "rtc/sdk/live/common/live_records.h"
#include "rtc/sdk/live/common/net/rtmp/rtmp.h"
#include "rtc/sdk/live/common/net/rtmp_chunk_item.h"

namespace mistra::live {

// The player's and the pusher's way to an RTMP server over TCP or QUIC. It owns one connection record of the RTMP
// library and reports the library's failures as its own codes.
//
// Threads: one working thread calls everything but Shutdown, and blocks in the socket. Shutdown may come from any
// thread to release that thread; the record it reaches is guarded against being replaced meanwhile.
class RTMPChannel {
 public:
  enum ErrorCode : int32_t {
    kSuccess = 0,
    kUnknown = -1,
    kInvalidParams = -2,
    kInvalidState = -3,
    kInitFailed = -4,
    kDnsFailed = -5,
    kConnectFailed = -6,
    kHandshakeFailed = -7,
    kStreamEof = -8,
    kReadFailed = -9,
    kWriteFailed = -10,
    kServerRefused = -11,
  };

  struct Config {
    std::string url;         // The stream URL or an acceleration address made from it.
    std::string domain_url;  // The stream URL as given, which names the stream's domain.
    int publish = 0;         // 1 publishes; anything else plays.
    ChannelType channel_type = kChannelTcp;
  };

  struct RTMPConnectStats {
    std::string server_address;
    uint16_t server_port = 0;
    int64_t dns_ms = 0;
    int64_t connect_ms = 0;
    int64_t handshake_ms = 0;
    int64_t quic_connection_id = 0;
  };

  struct PacketDeleter {
    void operator()(RTMPPacket* packet) const;
  };
  using Packet = std::unique_ptr<RTMPPacket, PacketDeleter>;

  RTMPChannel() = default;
  RTMPChannel(const RTMPChannel&) = delete;
  RTMPChannel& operator=(const RTMPChannel&) = delete;
  ~RTMPChannel();

  static std::string ErrorCodeToString(int32_t code);
  static ErrorCode TransformErrorCode(int32_t library_code);

  // Blocks until the stream plays or publishes, or fails.
  ErrorCode Connect(const Config& config);
  void Close();
  // Any thread.
  void Shutdown();

  ErrorCode SendChunk(std::unique_ptr<RTMPChunkItem> item);
  // A media or data message, or a command that ended the stream; none on failure, which `error` then tells.
  Packet ReadNextPacket(ErrorCode* error);

  void SetChunkSize(int size);
  int GetChunkSize() const;
  void SetTimeout(int timeout_ms);
  int GetStreamId() const;
  RTMPConnectStats GetConnectStats() const;
  bool IsRtmpVaild() const;
  void GetNetSpeedAndBytesInflight(int* speed, int* bytes_in_flight) const;

 private:
  struct FreeRecord {
    void operator()(RTMP* rtmp) const;
  };
  using Record = std::unique_ptr<RTMP, FreeRecord>;

  // Working thread. Hands the record over under the guard, so that Shutdown never reaches one being freed.
  void ReplaceRecord(Record record);
  // Logs the library's last error between the two texts and gives its code.
  ErrorCode LastError(const char* before_code, const char* before_message) const;

  std::atomic<bool> connected_ = false;
  mutable std::mutex record_guard_;
  Record rtmp_;
  Config config_;
  int chunk_size_ = 128;
  int timeout_ms_ = 10000;
};

}  // namespace mistra::live
