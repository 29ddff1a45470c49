/*
 * Plays a speaker's stream to a listener while the input decides what is delivered, lost, damaged
 * or played. One packet is held until it is delivered or lost, so damage done to it arrives with
 * the next delivery.
 */
#include "platform/base/byte_io.h"
#include "rtc/wavo/playout/tests/speaker.h"

namespace {

using namespace wavo::test;

enum Step { kDeliver, kPlay, kDamage, kLose, kEndStream, kResize, kSteps };

}  // namespace

// The input picks the kind of buffer and of stream, and then steers a real stream by pairs of a step and its argument.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kRates[] = {8000, 16000, 48000};
  platform::ByteReader input({data, size});
  Listener listener(input.U8() % 2);
  const uint8_t format = input.U8();
  // Formats 0 to 5 give all six pairs of channel count and rate: 4 is mono at 16000.
  Speaker speaker(440, {.channels = 1 + format % 2, .sample_rate = kRates[format % 3]});
  speaker.fec.SetRatio(3, 2);

  AudioPacket packet = speaker.Next();
  while (input.remaining() > 0) {
    const int step = input.U8() % kSteps;
    const uint8_t argument = input.U8();
    if (step == kDeliver) {
      listener.Put(packet);
      for (const AudioPacket& parity : speaker.parity) listener.Put(parity);
    }
    if (step == kDeliver || step == kLose) packet = speaker.Next();
    if (step == kPlay) listener.Get(10 * (1 + argument % 8));
    if (step == kEndStream) listener.Put(speaker.EndOfStream());
    if (step == kResize) listener.buffer->SetCacheParams({argument, 4 * argument});
    if (step == kDamage) {
      AudioPacket& victim = argument % 2 && !speaker.parity.empty() ? speaker.parity.front() : packet;
      // Argument 7 is odd, so it damages the first parity packet if there is one, at byte 3 if the
      // payload is that long.
      victim.payload.MutableData()[argument / 2 % victim.payload.size()] = input.U8();
    }
  }
  listener.buffer->GetStats();
  return 0;
}
