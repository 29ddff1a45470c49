#include <strings.h>
#include <algorithm>
#include <cstring>

#include "rtc/sdk/live/common/net/rtmp/rtmp_internal.h"

namespace {

constexpr size_t kMaxHostLength = 255;
constexpr unsigned kPortLimit = 65536;
constexpr std::string_view kOnDemand = "ondemand/";
constexpr std::string_view kServerList = "slist=";

struct Scheme {
  std::string_view name;
  int protocol;
};

constexpr Scheme kSchemes[] = {
    {"rtmp", 0},
    {"rtmpt", RTMP_FEATURE_HTTP},
    {"rtmpe", RTMP_FEATURE_ENC},
    {"rtmpte", RTMP_FEATURE_ENC | RTMP_FEATURE_HTTP},
    {"rtmps", RTMP_FEATURE_SSL},
    {"rtmpts", RTMP_FEATURE_SSL | RTMP_FEATURE_HTTP},
    {"rtmfp", RTMP_FEATURE_MFP},
};

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

bool VykC_RTMP_ParseURL(const char* url, int* protocol, AVal* host, unsigned int* port, std::string* playpath,
                        AVal* app) {
  *protocol = 0;
  *port = 0;
  *host = {};
  if (playpath) playpath->clear();
  if (app) *app = {};

  const std::string_view whole(url);
  const size_t separator = whole.find("://");
  if (separator == std::string_view::npos) {
    MISTRA_LOG(kError, "RTMP URL: No :// in url!");
    return false;
  }
  const std::string_view scheme = whole.substr(0, separator);
  for (const Scheme& known : kSchemes) {
    if (scheme.size() == known.name.size() && strncasecmp(scheme.data(), known.name.data(), scheme.size()) == 0) {
      *protocol = known.protocol;
    }
  }

  std::string_view rest = whole.substr(separator + 3);
  if (rest.empty()) {
    MISTRA_LOG(kWarning, "No hostname in URL!");
    return false;
  }
  size_t host_end = std::string_view::npos;
  const size_t bracket = rest.find(']');
  if (rest.front() == '[' && bracket != std::string_view::npos && bracket + 1 < rest.size()) {
    host_end = bracket + 1;
  } else {
    host_end = rest.find(':');
  }
  host_end = std::min({host_end, rest.find('/'), rest.size()});
  if (host_end <= kMaxHostLength) {
    *host = {rest.data(), static_cast<int32_t>(host_end)};
  } else {
    MISTRA_LOG(kWarning, "Hostname exceeds 255 characters!");
  }
  rest = rest.substr(host_end);

  if (!rest.empty() && rest.front() == ':') {
    const unsigned long value = std::strtoul(rest.data() + 1, nullptr, 10);
    if (value < kPortLimit) {
      *port = static_cast<unsigned int>(value);
    } else {
      MISTRA_LOG(kWarning, "Invalid port number!");
    }
  }

  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos) {
    MISTRA_LOG(kWarning, "No application or playpath in URL!");
    return true;
  }
  rest = rest.substr(slash + 1);

  std::string_view app_text;
  std::string_view path;
  if (whole.find('?') != std::string_view::npos && rest.find(kServerList) != std::string_view::npos) {
    app_text = rest;
    path = rest.substr(rest.find('?'));
  } else if (StartsWith(rest, kOnDemand)) {
    app_text = rest.substr(0, kOnDemand.size() - 1);
    path = rest.substr(app_text.size());
  } else {
    const size_t second = rest.find('/');
    const size_t third = second == std::string_view::npos ? second : rest.find('/', second + 1);
    const size_t app_end = third != std::string_view::npos ? third : std::min(second, rest.size());
    app_text = rest.substr(0, app_end);
    path = rest.substr(app_end);
  }
  if (app) *app = {app_text.data(), static_cast<int32_t>(app_text.size())};
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (!path.empty() && playpath) {
    const AVal in{path.data(), static_cast<int32_t>(path.size())};
    VykC_RTMP_ParsePlaypath(&in, playpath);
  }

  MISTRA_LOG(kInfo, "Parsed protocol: {}", *protocol);
  MISTRA_LOG(kInfo, "Parsed host: {}", host->view());
  MISTRA_LOG(kInfo, "Parsed app: {}", app_text);
  if (playpath) MISTRA_LOG(kInfo, "Parsed playPath: {}", RTMP_MaskSecrets(*playpath));
  return true;
}

void VykC_RTMP_ParsePlaypath(const AVal* in, std::string* out) {
  out->clear();
  std::string_view path = in->view();
  bool from_server_list = false;
  if (StartsWith(path, "?") && path.find(kServerList) != std::string_view::npos) {
    path = path.substr(path.find(kServerList) + kServerList.size());
    path = path.substr(0, path.find('&'));
    from_server_list = true;
  }

  std::string_view prefix;
  size_t extension = std::string_view::npos;
  if (path.size() >= 4) {
    // The extension lies in front of the query, if there is one.
    const size_t query = path.find('?');
    size_t at = std::string_view::npos;
    if (query == std::string_view::npos) {
      at = path.size() - 4;
    } else if (query >= 4) {
      at = query - 4;
    }
    const std::string_view ext = at == std::string_view::npos ? std::string_view() : path.substr(at, 4);
    if (ext == ".f4v" || ext == ".mp4") {
      if (!StartsWith(path, "mp4:")) {
        prefix = "mp4:";
        extension = at;
      }
    } else if (ext == ".flv") {
      if (!from_server_list) extension = at;
    } else if (ext == ".mp3") {
      if (!StartsWith(path, "mp3:")) {
        prefix = "mp3:";
        extension = at;
      }
    }
  }

  std::string result(prefix);
  result.reserve(path.size() + 4);
  for (size_t i = 0; i < path.size(); ++i) {
    if (i == extension) {
      i += 3;
      continue;
    }
    const char c = path[i];
    if (c == '%' && i + 2 < path.size()) {
      const int high = RTMP_HexValue(path[i + 1]);
      const int low = RTMP_HexValue(path[i + 2]);
      const int byte = high < 0 || low < 0 ? 0 : high * 16 + low;
      if (byte != 0) {
        result += static_cast<char>(byte);
        i += 2;
        continue;
      }
    }
    result += c;
  }
  *out = std::move(result);
}
