#include "platform/base/byte_io.h"
#include "rtc/wavo/audio/tests/receiver.h"

// Packets, each behind a length byte, go through the header reader and through the parser with recovery.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wavo::audio::test::Receiver receiver;
  for (platform::ByteReader reader({data, size}); reader.remaining() > 0;) {
    const platform::ByteView packet = reader.Take(reader.U8());
    vykmistra::frame_s frame;
    vykmistra::fmt_decode(packet, &frame);
    vykmistra::fmt_payload_cnt(&frame);
    receiver.Receive(packet);
  }
  for (auto& [sequence, packet] : receiver.packets) receiver.parser.ParseOrvaneAudio(&packet);
  return 0;
}
