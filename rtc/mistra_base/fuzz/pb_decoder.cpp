/*
 * Decodes arbitrary bytes and then reads the fields through many getters, whatever Decode made of
 * the input.
 */
#include "rtc/mistra_base/pb/pb_decoder.h"

namespace {

void ReadEverything(const mistra::pb::PbBase& message, int depth) {
  for (int number : {0, 1, 2, 3, 4, 100}) {
    message.GetVarints(number);
    message.GetString(number);
    if (number % 2 && message.Has(number)) message.GetMessage(number);
    // Runs up to the count itself, so one read past the last element is tried too.
    for (int i = 0; i <= message.GetRepeatUInt64Count(number); ++i) message.GetRepeatUInt32(number, i);
    for (int i = 0; depth > 0 && i < message.GetRepeatMessageCount(number); ++i) {
      ReadEverything(*message.GetRepeatMessage(number, i), depth - 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mistra::pb::PbDecoder decoder;
  decoder.Decode(data, size);
  ReadEverything(decoder, 4);
  return 0;
}
