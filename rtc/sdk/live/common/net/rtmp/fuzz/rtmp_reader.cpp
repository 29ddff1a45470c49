// Plays the input as what a server sends after the handshake, and as AMF values: the reader must stay within its
// input and its limits whatever arrives.
#include <algorithm>
#include <cstring>
#include <memory>

#include "rtc/sdk/live/common/net/rtmp/rtmp.h"

namespace {

class ReplaySocket final : public mistra::SyncSocket {
 public:
  ReplaySocket(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Connect(const char*, uint16_t) override { return true; }
  bool IsConnected() const override { return connected_; }
  void Close() override { connected_ = false; }
  int Read(void* buffer, int size) override {
    if (!connected_ || position_ == size_) return 0;
    // Arrives in pieces, so that chunks and headers are split across reads.
    const size_t count = std::min({static_cast<size_t>(size), size_ - position_, size_t{1} + position_ % 97});
    std::memcpy(buffer, data_ + position_, count);
    position_ += count;
    return static_cast<int>(count);
  }
  int Write(const void*, int size) override { return connected_ ? size : kError; }
  void GetNetSpeedAndBytesInflight(int*, int*) override {}
  int GetSocketDescriptor() const override { return -1; }
  void SetNoDelay(bool) override {}
  void GetLastErrorInfo(uint64_t*, uint32_t*, int*) override {}

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
  bool connected_ = true;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  for (const bool names : {false, true}) {
    AMFObject object;
    VykC_AMF_Decode(&object, bytes, static_cast<int>(size), names);
    VykC_AMF3_Decode(&object, bytes, static_cast<int>(size), names);
    VykC_AMF_Reset(&object);
  }

  RTMP* rtmp = VykC_RTMP_Alloc();
  VykC_RTMP_Init(rtmp, 0);
  rtmp->sock_buf.socket = std::make_unique<ReplaySocket>(data, size);
  rtmp->send_counter = 1;
  RTMPPacket packet;
  int messages = 0;
  while (messages < 10000 && VykC_RTMP_GetNextMediaPacket(rtmp, &packet) > 0) {
    ++messages;
    VykC_RTMPPacket_Free(&packet);
  }
  VykC_RTMPPacket_Free(&packet);
  VykC_RTMP_Close(rtmp);
  VykC_RTMP_Free(rtmp);
  return 0;
}
