/*
 * Decides which room ids are usable, the numeric one by its two reserved values and the string one
 * by length and characters, and makes the log text of some params.
 */
#include "rtc/wavo/records/room_params.h"

#include <algorithm>

#include "rtc/wavo/loggable.h"

namespace wavo {

std::string RemoteAudioSelectorParams::ToString() const {
  std::string users;
  // A comma follows each user, the last one too: a and b give "a,b,".
  for (const std::string& user : default_selected_users) users += user + ',';
  return Format("max_count: {}, default_selected_users: {} is_ignore_server_config {}", max_count, users,
                is_ignore_server_config ? "true" : "false");
}

bool IsRoomIdValid(uint32_t room_id) { return room_id != 0 && room_id != kNoRoomId; }

bool IsRoomIdValid(const std::string& str_room_id) {
  constexpr size_t kMaxLength = 64;
  constexpr std::string_view kForbidden = "\"'*/\\`";
  // Bytes outside printable ASCII fail, so UTF-8 letters beyond it are refused.
  const auto allowed = [&](char c) { return c >= ' ' && c <= '~' && kForbidden.find(c) == kForbidden.npos; };
  return !str_room_id.empty() && str_room_id.size() <= kMaxLength && std::ranges::all_of(str_room_id, allowed);
}

std::string ToStringRoomId(uint32_t room_id, const std::string& str_room_id) {
  return IsRoomIdValid(room_id) ? std::to_string(room_id) : str_room_id;
}

}  // namespace wavo
