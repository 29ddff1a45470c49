#include "platform/base/byte_io.h"
#include "platform/task/test_clock.h"
#include "rtc/wavo/video/tests/video_link.h"

// Each packet is: the pause before it, its length, a time stamp, a frame type, and its payload.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace wavo;
  task::TestClock clock;
  test::VideoReceiver receiver;
  for (platform::ByteReader input({data, size}); input.remaining() > 0;) {
    clock.Advance(std::chrono::milliseconds(input.U8()));
    const size_t length = input.U8();
    PacketInfo info;
    info.timestamp = 100 * input.Read<int8_t>();
    info.frame_type = input.U8();
    auto frame =
        receiver.depacketizer.AssembleFrame(CopyOnWriteBuffer(ByteSpan(input.Take(length))), task::Now(), info);
    if (frame) receiver.finder.ManageFrame(std::make_unique<VideoFrame>(*frame));
  }
  clock.RunUntilIdle();
  return 0;
}
