/*
 * Answers questions about commands from one table: their names, whether they may be repeated,
 * whether they are logged and which body field they use. Each row covers a request together with
 * its answer, so a function that may be given an answer first maps it back with RequestOf. Apart
 * from the table, this code decides which failures deserve another try, issues request times that
 * keep rising, and works out how many retries to make and how long to wait between them.
 */
#include "rtc/wavo/protocol/commands.h"

#include <algorithm>
#include <mutex>

#include "platform/task/clock.h"
#include "rtc/wavo/loggable.h"

namespace wavo {
namespace {

// The traits are combined with a bitwise or, so each single one needs a bit of its own.
enum Trait : unsigned {
  kRepeatableRequest = 1,
  kRepeatableAnswer = 2,
  kRepeatable = kRepeatableRequest | kRepeatableAnswer,
  // Too frequent for the log: when the request is sent, when its answer arrives, when the request arrives.
  kQuietSend = 4,
  kQuietAnswer = 8,
  kQuietPush = 16,
};

// The names may be null, and a body_field of 0 means that the table gives no field for the
// exchange.
struct Exchange {
  Command request;
  const char* request_name;
  const char* answer_name;
  int body_field;
  unsigned traits;
};

// The names are those of the servers' logs, spelling and all.
constexpr Exchange kExchanges[] = {
    {kCmdEnterRoom, "RequestEnterRoom", "C2SEnterRoomResponse", 2, kRepeatable | kQuietSend},
    {kCmdHeartbeat, "C2SHeartbeatRequest", "C2SHeartbeatResponse", 3, kQuietSend | kQuietAnswer},
    {kCmdAuxVideo, "C2SAcquireAuxVideoRequest", "C2SAcquireAuxVideoResponse", 4, kRepeatable},
    {kCmdChangeAbility, "C2SChangeAbilityRequest", "C2SChangeAbilityResponse", 5, kRepeatable},
    {kCmdAllowSubVideo, "C2SAllowSubVideoRequest", "C2SAllowSubVideoResponse", 6, kRepeatable},
    {kCmdVideoControl, "C2SVideoControlRequest", "C2SVideoControlResponse", 7, 0},
    {kCmdQuitRoom, "C2SQuitRoomRequest", "C2SQuitRoomResponse", 8, kRepeatable},
    {kCmdArq, "C2SARQRequest", "C2SARQResponse", 14, kQuietSend | kQuietAnswer},
    {kCmdStatsReport, "C2SStatsReportRequest", "C2SStatsReportResponse", 16, kRepeatable | kQuietSend | kQuietAnswer},
    {kCmdSubscribe, "C2SSubscribeRequest", "C2SSubscribeResponse", 19, kRepeatable},
    {kCmdJoinOtherRoom, "C2SJoinOtherRoomRequest", "C2SJoinOtherRoomResponse", 21, kRepeatable},
    {kCmdQuitOtherRoom, "C2SQuitOtherRoomRequest", "C2SQuitOtherRoomResponse", 22, kRepeatable},
    {kCmdAbstractCmd, "C2SAbstractCmdRequest", "C2SAbstractCmdResponse", 23, kRepeatable | kQuietSend | kQuietAnswer},
    {kCmdChangeRole, "C2SChangeRoleRequest", "C2SChangeRoleResponse", 24, kRepeatable},
    {kCmdStartThirdPartyCdn, "C2SStartPublishThirdPartyCdnRequest", "C2SStartPublishThirdPartyCdnResponse", 28,
     kRepeatable},
    {kCmdStopThirdPartyCdn, "C2SStopPublishThirdPartyCdnRequest", "C2SStopPublishThirdPartyCdnResponse", 29,
     kRepeatable},
    {kCmdStartMix, "C2SStartMcuMixRequest", "C2SStartMcuMixResponse", 32, kRepeatable},
    {kCmdStopMix, "C2SStopMcuMixRequest", "C2SStopMcuMixResponse", 33, kRepeatable},
    {kCmdStartCdn, "C2SStartPubishNimboCdnRequest", "C2SStartPubishNimboCdnResponse", 34, kRepeatable},
    {kCmdStopCdn, "C2SStopPublishNimboCdnRequest", "C2SStopPublishNimboCdnResponse", 35, kRepeatable},
    {kCmdStartCdnStream, "C2SStartPublishCDNStreamRequest", "C2SStartPublishCDNStreamResponse", 47, kRepeatable},
    {kCmdUpdateCdnStream, "C2SUpdatePublishCDNStreamRequest", "C2SUpdatePublishCDNStreamResponse", 48, kRepeatable},
    {kCmdStopCdnStream, "C2SStopPublishCDNStreamRequest", "C2SStopPublishCDNStreamResponse", 49, kRepeatable},
    {kCmdCdnStreamState, "S2CPublishCDNStreamStateRequest", "S2CPublishCDNStreamStateResponse", 50, 0},
    {kCmdChangeRoleVariant, "C2SChangeRoleRequest", "C2SChangeRoleResponse", 52, kRepeatable},
    {kCmdStreamingControl, "S2CStreamingControlRequest", "S2CStreamingControlResponse", 9, kQuietSend | kQuietPush},
    {kCmdHostPush, "S2CHostPushRequest", "S2CHostPushResponse", 10, kQuietSend | kQuietPush},
    {kCmdServerVideoControl, "S2CVideoControlRequest", "S2CVideoControlResponse", 11, kQuietSend | kQuietPush},
    {kCmdServerArq, "S2CARQRequest", "S2CARQResponse", 15, kQuietSend | kQuietPush},
    {kCmdIncUserSync, "S2CIncUserSyncRequest", "S2CIncUserSyncResponse", 20, kQuietPush},
    {kCmdKickOut, nullptr, nullptr, 26, 0},
    {kCmdFullUserSync, "C2SFullUserSyncRequest", "C2SFullUserSyncResponse", 30,
     kRepeatable | kQuietSend | kQuietAnswer},
    {kCmdPingPush, "S2CPingPushRequest", "S2CPingPushResponse", 0, kQuietSend | kQuietPush},
    {kCmdRoomRedirect, "S2CRoomRedirectRequest", "S2CRoomRedirectResponse", 46, 0},
    {kCmdSubPacket, "S2CSubPacketRequest", "S2CSubPacketResponse", 13, 0},
    {kCmdCustomMessage, "C2SSendCustomMsgRequest", "C2SSendCustomMsgResponse", 17,
     kRepeatable | kQuietSend | kQuietAnswer},
    {kCmdCustomMessagePush, "S2CSendCustomMsgRequest", "S2CSendCustomMsgResponse", 17, kQuietSend | kQuietPush},
    {kCmdQueryAccess, "RequestACCIPandSign", "QueryACCIPandSignResponse", 0, kRepeatableAnswer | kQuietSend},
    {kCmdQueryConfig, "RequestQueryConfig", "QueryConfigResponse", 0, kRepeatableAnswer},
};

// Returns the first row that matches, or an empty one, so callers need no test for a miss. An
// unknown command thus has null names, body field 0 and no traits: it is not repeatable, and it is
// logged. The empty row is static because a reference to it is returned.
const Exchange& Find(uint32_t request) {
  static constexpr Exchange kUnknown{};
  const auto found = std::ranges::find(kExchanges, request, &Exchange::request);
  return found == std::end(kExchanges) ? kUnknown : *found;
}

bool Has(uint32_t request, Trait trait) { return Find(request).traits & trait; }

}  // namespace

// Tries the command as a request, then as an answer. The row of kCmdKickOut has null names and so
// cannot supply one. If both lookups fail, the number is printed in hexadecimal: 0x1a2b gives
// "UnkownCommand: 0x1a2b".
std::string CommandToString(uint32_t command) {
  if (const char* name = Find(command).request_name) return name;
  if (const char* name = Find(RequestOf(command)).answer_name) return name;
  return Format("UnkownCommand: 0x{:x}", command);
}

bool IsRepeatableRequest(uint32_t command) { return Has(command, kRepeatableRequest); }
// The two directions can differ: the request kCmdQueryAccess is not repeatable, but its answer is.
bool IsRepeatableResponse(uint32_t command) { return Has(RequestOf(command), kRepeatableAnswer); }
bool IsRepeatableCommand(uint32_t command) { return IsRepeatableRequest(command) || IsRepeatableResponse(command); }
bool IsNeedToLogRequest(uint32_t command) { return !Has(command, kQuietSend); }
// What arrives is either a push from the server, listed under its own number, or an answer, listed
// under its request's. Either trait silences it.
bool IsNeedToLogResponse(uint32_t command) {
  return !Has(command, kQuietPush) && !Has(RequestOf(command), kQuietAnswer);
}
int BodyFieldOf(Command request) { return Find(request).body_field; }

// Expects the number of the request, not of its answer. Leaving another room is retried on one
// error only, the three publishing task requests on any of five, and other requests on none.
bool IsNeedRetryRequest(uint32_t request, int32_t error_code) {
  constexpr int32_t kPassingUnlinkError = -102042;
  constexpr int32_t kPassingPublishErrors[] = {206, 2017, 3000, -102099, -102098};
  if (request == kCmdQuitOtherRoom) return error_code == kPassingUnlinkError;
  const bool publishes =
      request == kCmdStartCdnStream || request == kCmdUpdateCdnStream || request == kCmdStopCdnStream;
  return publishes && std::ranges::count(kPassingPublishErrors, error_code) > 0;
}

// Times are unique and strictly rising within the process, across threads too. If the clock reads
// 1000 twice, the calls return 1000 and 1001; if it steps back, the count goes on from the last
// value. A burst of calls can therefore run ahead of the clock.
uint64_t GetRequestTime() {
  static std::mutex mutex;
  static uint64_t last = 0;
  std::lock_guard lock(mutex);
  last = std::max<uint64_t>(platform::task::NowMs(), last + 1);
  return last;
}

// Adjusts the caller's retry count and interval for one command. Both must hold usable values on
// entry, because each is left as it is when no rule replaces it.
void internal::SignalRetryControl::Apply(uint32_t command, int retries_left, int* retries, int* interval_ms) const {
  constexpr int64_t kShortestMs = 100, kLongestMs = 10'000;
  // Without default retries nothing is retried, and the settings of single commands are not even
  // looked at.
  if (default_interval_ms == SignalControl::kNoRetries) {
    *retries = 0;
    return;
  }
  int64_t interval = default_interval_ms;
  // A command's own setting comes in three forms: no retries, one fixed interval, or a list with
  // an interval for each try. A command without a setting keeps the default interval and the
  // caller's count.
  if (const auto control = std::ranges::find(controls, command, &SignalControl::command); control != controls.end()) {
    const int count = static_cast<int>(control->intervals_ms.size());
    if (control->interval_ms == SignalControl::kNoRetries) {
      *retries = 0;
    } else if (control->interval_ms != SignalControl::kByList) {
      // Only the interval changes here; the number of retries stays the caller's.
      interval = control->interval_ms;
    } else if (count > 0 && retries_left == 0) {
      *retries = count;
      // With no retries left to count down, the list sets the count to its own length and supplies
      // its first interval.
      interval = control->intervals_ms.front();
    } else if (count > 0 && retries_left <= count) {
      // Counts from the front as the retries run down: with the list 200, 500, 1000, having 3 left
      // gives 200, 2 gives 500 and 1 gives 1000. More left than the list has entries keeps the
      // default interval, which also keeps the index from going below 0.
      interval = control->intervals_ms[count - retries_left];
    }
  }
  // Both limits are included. An interval of 50 or 20000 is dropped and the caller's value stays.
  // Checking the 64-bit value first means that the cast to int cannot cut it short.
  if (interval >= kShortestMs && interval <= kLongestMs) *interval_ms = static_cast<int>(interval);
}

}  // namespace wavo
