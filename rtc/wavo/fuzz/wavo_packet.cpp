/*
 * Parses the input as a packet and its extension, trapping if an accepted packet's payload and
 * offset don't add up to size - 1.
 */
#include "rtc/wavo/protocol/packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const wavo::ByteSpan packet(data, size);
  wavo::PacketInfo info;
  wavo::PacketExtInfo extension;
  if (!wavo::ParsePacket(packet, &info)) return 0;
  if (info.payload_offset + info.payload_length != size - 1) __builtin_trap();
  wavo::ParseExtraPacketInfo(info.Extension(packet), &extension);
  return 0;
}
