/*
 * Makes identifiers: random UUIDs, and stream names taken from URLs. GetStreamIdFromUrl decodes
 * the URL first, then either joins three query values of a room URL or takes the last part of the
 * path.
 */
#include "rtc/mistra_base/util/identifiers.h"

#include "platform/base/random.h"
#include "platform/base/text.h"
#include "platform/system/settings.h"

namespace mistra {
namespace {

// Unlike the usual decoding, it drops a broken escape.
std::string DecodeUrl(std::string_view url) {
  std::string decoded;
  for (size_t i = 0; i < url.size(); ++i) {
    if (url[i] != '%') {
      decoded += url[i] == '+' ? ' ' : url[i];
    } else if (i + 2 < url.size()) {
      if (const auto byte = platform::ParseNumber<uint8_t>(url.substr(i + 1, 2), 16))
        decoded += static_cast<char>(*byte);
      // Skips both digits even if they didn't parse, so "a%zzb" becomes "ab". With fewer than two
      // characters left only the percent sign goes: "a%4" becomes "a4".
      i += 2;
    }
  }
  return decoded;
}

// The last value of that name, as it stands.
std::string QueryValue(std::string_view url, std::string_view name) {
  url = url.substr(0, url.find('#'));
  const size_t question_mark = url.find('?');
  if (question_mark == url.npos) return {};
  std::string_view value;
  for (const std::string_view pair : platform::Split(url.substr(question_mark + 1), '&')) {
    const size_t equals = pair.find('=');
    // A name without an equals sign counts as present but empty, and replaces an earlier value.
    if (pair.substr(0, equals) == name) value = equals == pair.npos ? "" : pair.substr(equals + 1);
  }
  return std::string(value);
}

}  // namespace

std::string GenerateUuidV4() { return platform::ToLower(platform::RandomUuid()); }

std::string RtmpRoomPrefix() {
  return "room://" + platform::system::SettingString("sdk_room_host", "room.quillon.test");
}

std::string GetStreamIdFromUrl(std::string_view url) {
  const std::string text = DecodeUrl(url);
  const std::string room_prefix = RtmpRoomPrefix();
  if (platform::EqualsIgnoringCase(text.substr(0, room_prefix.size()), room_prefix)) {
    return QueryValue(text, "sdkappid") + "_" + QueryValue(text, "roomid") + "_" + QueryValue(text, "userid");
  }
  const size_t slash = text.rfind('/');
  if (slash == text.npos) return text;
  std::string name = text.substr(slash + 1);
  // "live/abc.flv?x=1" gives "abc.flv" here and "abc" at the end. "live/?streamname=s1" leaves
  // nothing, so the query supplies "s1".
  name = name.substr(0, name.rfind('?'));
  if (name.empty()) name = QueryValue(text, "streamname");
  return name.substr(0, name.find('.'));
}

}  // namespace mistra
