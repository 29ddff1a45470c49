#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wavo {

// The requests, of the client and of the server.
enum Command : uint32_t {
  kCmdEnterRoom = 0x2001,
  kCmdHeartbeat = 0x2003,
  kCmdAuxVideo = 0x2005,
  kCmdChangeAbility = 0x2007,
  kCmdAllowSubVideo = 0x2009,
  kCmdVideoControl = 0x200B,
  kCmdQuitRoom = 0x200D,
  kCmdArq = 0x200F,
  kCmdStatsReport = 0x2011,
  kCmdSubscribe = 0x2015,
  kCmdJoinOtherRoom = 0x2017,
  kCmdQuitOtherRoom = 0x2019,
  kCmdAbstractCmd = 0x201B,
  kCmdChangeRole = 0x201D,
  kCmdStartThirdPartyCdn = 0x2021,
  kCmdStopThirdPartyCdn = 0x2023,
  kCmdStartMix = 0x2025,
  kCmdStopMix = 0x2027,
  kCmdStartCdn = 0x2029,
  kCmdStopCdn = 0x202B,
  kCmdStartCdnStream = 0x2033,
  kCmdUpdateCdnStream = 0x2035,
  kCmdStopCdnStream = 0x2037,
  kCmdCdnStreamState = 0x2039,
  kCmdChangeRoleVariant = 0x203D,
  kCmdStreamingControl = 0x2100,
  kCmdHostPush = 0x2102,
  kCmdServerVideoControl = 0x2104,
  kCmdServerArq = 0x2106,
  kCmdIncUserSync = 0x2108,
  kCmdKickOut = 0x210A,
  kCmdFullUserSync = 0x210C,
  kCmdPingPush = 0x210E,
  kCmdRoomRedirect = 0x2112,
  kCmdSubPacket = 0x2300,
  kCmdCustomMessage = 0x2401,
  kCmdCustomMessagePush = 0x2403,
  kCmdQueryAccess = 0x3001,
  kCmdQueryConfig = 0x3003,
};

constexpr uint32_t AnswerTo(uint32_t request) { return request + 1; }
constexpr uint32_t RequestOf(uint32_t answer) { return answer - 1; }

// These take the code of a request or of an answer.
std::string CommandToString(uint32_t command);
// Sent by a task that retries, so that only an answer with a waiting task counts.
bool IsRepeatableRequest(uint32_t command);
bool IsRepeatableResponse(uint32_t command);
bool IsRepeatableCommand(uint32_t command);
// For what is sent, and for what is received.
bool IsNeedToLogRequest(uint32_t command);
bool IsNeedToLogResponse(uint32_t command);

// Whether the server's error is one that passes.
bool IsNeedRetryRequest(uint32_t request, int32_t error_code);
// The number under which the request's message lies in the body.
int BodyFieldOf(Command request);

// Monotonic milliseconds, and never the same twice, so that the server can order requests. Any thread.
uint64_t GetRequestTime();

namespace internal {

struct SignalControl {
  static constexpr int32_t kByList = 0;
  static constexpr int32_t kNoRetries = -1;

  static void Fields(auto& m, auto field) {
    field(1, m.command);
    field(2, m.interval_ms);
    field(3, m.intervals_ms);
  }

  uint32_t command = 0;
  int32_t interval_ms = kByList;
  std::vector<uint32_t> intervals_ms;
};

// The server's say in how requests are repeated.
struct SignalRetryControl {
  static void Fields(auto& m, auto field) {
    field(1, m.default_interval_ms);
    field(2, m.controls);
  }

  // Replaces what it has a say in. `retries_left` is 0 before the first send.
  void Apply(uint32_t command, int retries_left, int* retries, int* interval_ms) const;

  int32_t default_interval_ms = 0;
  std::vector<SignalControl> controls;
};

}  // namespace internal
}  // namespace wavo
