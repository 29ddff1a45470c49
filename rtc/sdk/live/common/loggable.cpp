/*
 * Derives from a URL the id that live components print in their log lines. Room addresses are
 * recognised by their prefix and answered from the parsed parameters, other URLs by cutting out
 * the last path piece.
 */
#include "rtc/sdk/live/common/loggable.h"

#include <algorithm>
#include <cctype>

#include "rtc/mistra_base/util/identifiers.h"
#include "rtc/sdk/live/common/url_parser.h"

namespace mistra::live {

namespace {

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           // std::tolower is undefined for negative char values, hence the casts.
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

std::string ParamOf(const URLParser::Result& result, const std::string& key) {
  const auto found = result.params.find(key);
  // A missing parameter leaves its place empty, so both '_' of a room id remain.
  return found == result.params.end() ? std::string() : found->second;
}

}  // namespace

std::string RTMPRoomPrefix() { return RtmpRoomPrefix(); }

std::string Loggable::GetStreamId(const std::string& url) const {
  if (StartsWithIgnoringCase(url, RTMPRoomPrefix())) {
    const URLParser::Result result = URLParser().Parse(url);
    return ParamOf(result, "sdkappid") + "_" + ParamOf(result, "roomid") + "_" + ParamOf(result, "userid");
  }
  const size_t slash = url.rfind('/');
  if (slash == std::string::npos) return url;
  const size_t question = url.rfind('?');
  const size_t end = question != std::string::npos && question > slash ? question : url.size();
  std::string id = url.substr(slash + 1, end - slash - 1);
  // Cuts at the first dot: "live/a.b.flv?k=1" has become "a.b.flv" by now and ends as "a".
  if (const size_t dot = id.find('.'); dot != std::string::npos) id.resize(dot);
  return id;
}

}  // namespace mistra::live
