#pragma once

#include <cstdint>
#include <string>

namespace ZuzProtoParse {

// What travels with a push besides its body.
struct PushExtInfo {
  enum ReliableKind : int { kOrdinary = 0, kRoom = 1, kPersonal = 2 };

  // Each is 0 unless the push is of its kind.
  int64_t RoomSeq() const { return reliableKind == kRoom ? reliableRoomSeq : 0; }
  int64_t PersonalSeq() const { return reliableKind == kPersonal ? reliablePersonalSeq : 0; }

  int64_t seq = -1;
  int64_t reliableRoomSeq = -1;
  int64_t reliablePersonalSeq = -1;
  std::string traceId;
  uint8_t pushFlag = 0;
  ReliableKind reliableKind = kOrdinary;
  bool fromTiny = false;
};

}  // namespace ZuzProtoParse
