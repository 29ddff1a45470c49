#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rtc/sdk/live/common/net/rtmp/rtmp_internal.h"

namespace {

constexpr size_t kMaxUrlLength = 2048;
constexpr uint16_t kDefaultSocksPort = 1080;
constexpr uint16_t kDefaultTlsPort = 443;
constexpr uint16_t kDefaultHttpPort = 80;
constexpr uint16_t kDefaultRtmpPort = 1935;

enum class OptionType { kString, kInteger, kBoolean, kAmf };

constexpr const char* kTypeNames[] = {"string", "integer", "boolean", "AMF"};

struct Option {
  std::string_view name;
  OptionType type;
  // Where a string or integer goes, or the flag that a boolean adds.
  AVal RtmpLink::*text = nullptr;
  int32_t* (*integer)(RTMP*) = nullptr;
  int flag = 0;
  const char* help;
};

const Option kOptions[] = {
    {"socks", OptionType::kString, &RtmpLink::sockshost, nullptr, 0, "Use the specified SOCKS proxy"},
    {"app", OptionType::kString, &RtmpLink::app, nullptr, 0, "Name of target app on server"},
    {"tcUrl", OptionType::kString, &RtmpLink::server_url, nullptr, 0, "URL to played stream"},
    {"pageUrl", OptionType::kString, &RtmpLink::page_url, nullptr, 0, "URL of played media's web page"},
    {"swfUrl", OptionType::kString, &RtmpLink::swf_url, nullptr, 0, "URL to player SWF file"},
    {"flashver", OptionType::kString, &RtmpLink::flash_ver, nullptr, 0,
     "Flash version string (default MAC 10,0,32,18)"},
    {"conn", OptionType::kAmf, nullptr, nullptr, 0, "Append arbitrary AMF data to Connect message"},
    {"playpath", OptionType::kString, &RtmpLink::playpath, nullptr, 0, "Path to target media on server"},
    {"playlist", OptionType::kBoolean, nullptr, nullptr, RTMP_LF_PLST, "Set playlist before play command"},
    {"live", OptionType::kBoolean, nullptr, nullptr, RTMP_LF_LIVE, "Stream is live, no seeking possible"},
    {"subscribe", OptionType::kString, &RtmpLink::subscribe_path, nullptr, 0, "Stream to subscribe to"},
    {"token", OptionType::kString, &RtmpLink::token, nullptr, 0, "Key for SecureToken response"},
    {"swfVfy", OptionType::kBoolean, nullptr, nullptr, RTMP_LF_SWFV, "Perform SWF Verification"},
    {"swfAge", OptionType::kInteger, nullptr, [](RTMP* r) { return &r->link.swf_age; }, 0,
     "Number of days to use cached SWF hash"},
    {"start", OptionType::kInteger, nullptr, [](RTMP* r) { return &r->link.seek_time; }, 0,
     "Stream start position in milliseconds"},
    {"stop", OptionType::kInteger, nullptr, [](RTMP* r) { return &r->link.stop_time; }, 0,
     "Stream stop position in milliseconds"},
    {"buffer", OptionType::kInteger, nullptr, [](RTMP* r) { return &r->buffer_ms; }, 0, "Buffer time in milliseconds"},
    {"timeout", OptionType::kInteger, nullptr, [](RTMP* r) { return &r->link.timeout; }, 0,
     "Session timeout in seconds"},
};

bool IsTrue(std::string_view value) {
  for (const char* word : {"1", "on", "yes", "true"}) {
    if (value.size() == std::strlen(word) && strncasecmp(value.data(), word, value.size()) == 0) return true;
  }
  return false;
}

// The innermost object that a conn option "O:1" opened and no "O:0" closed yet: the last property at each level.
AMFObject* OpenObject(RtmpLink& link) {
  AMFObject* object = &link.extras;
  for (int depth = 0; depth < link.extras_depth; ++depth) object = &object->props.back().object;
  return object;
}

// One item of the connect message: "T:value" or, inside an object, "NT:name:value".
bool ParseAmfItem(RtmpLink& link, std::string_view item) {
  AMFObjectProperty property;
  const bool named = item.size() >= 2 && item[0] == 'N' && item[1] != ':';
  if (named) item.remove_prefix(1);
  if (item.size() < 2 || item[1] != ':') return false;
  const char type = item[0];
  std::string_view value = item.substr(2);
  if (named) {
    const size_t colon = value.find(':');
    if (link.extras_depth == 0 || colon == std::string_view::npos) return false;
    property.name = {value.data(), static_cast<int32_t>(colon)};
    value.remove_prefix(colon + 1);
  }
  const std::string number(value);
  switch (type) {
    case 'B':
      property.type = AMF_BOOLEAN;
      property.number = std::atoi(number.c_str()) != 0 ? 1.0 : 0.0;
      break;
    case 'N':
      property.type = AMF_NUMBER;
      property.number = std::strtod(number.c_str(), nullptr);
      break;
    case 'S':
      property.type = AMF_STRING;
      property.text = {value.data(), static_cast<int32_t>(value.size())};
      break;
    case 'O':
      if (value == "0") {
        if (link.extras_depth == 0) return false;
        --link.extras_depth;
        return true;
      }
      if (value != "1") return false;
      property.type = AMF_OBJECT;
      VykC_AMF_AddProp(OpenObject(link), std::move(property));
      ++link.extras_depth;
      return true;
    case 'Z':
      if (named) return false;
      property.type = AMF_NULL;
      break;
    default:
      return false;
  }
  VykC_AMF_AddProp(OpenObject(link), std::move(property));
  return true;
}

void LogOptions() {
  MISTRA_LOG(kError, "Valid RTMP options are:");
  for (const Option& option : kOptions) {
    char line[256];
    std::snprintf(line, sizeof line, "%10s %-7s  %s", std::string(option.name).c_str(),
                  kTypeNames[static_cast<int>(option.type)], option.help);
    MISTRA_LOG(kError, "{}", line);
  }
}

// Replaces "\XX" by that byte, in place; false when a backslash lacks its two characters.
bool Unescape(std::string_view value, char* out, size_t* size) {
  size_t written = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\') {
      if (i + 2 >= value.size()) return false;
      const int high = RTMP_HexValue(value[i + 1]);
      const int low = RTMP_HexValue(value[i + 2]);
      const int byte = high < 0 || low < 0 ? 0 : high * 16 + low;
      if (byte != 0) {
        out[written++] = static_cast<char>(byte);
        i += 2;
        continue;
      }
    }
    out[written++] = value[i];
  }
  *size = written;
  return true;
}

uint16_t DefaultPort(int protocol) {
  if (protocol & RTMP_FEATURE_SSL) return kDefaultTlsPort;
  if (protocol & RTMP_FEATURE_HTTP) return kDefaultHttpPort;
  return kDefaultRtmpPort;
}

// "host[:port]"; the port is 1080 when it is not given.
void SetSocksProxy(RtmpLink& link, std::string_view host_and_port) {
  link.socks_text.assign(host_and_port);
  const size_t colon = link.socks_text.find(':');
  link.sockshost = {link.socks_text.data(),
                    static_cast<int32_t>(colon == std::string::npos ? link.socks_text.size() : colon)};
  link.socks_port = colon == std::string::npos ? kDefaultSocksPort
                                               : static_cast<uint16_t>(std::atoi(link.socks_text.c_str() + colon + 1));
  MISTRA_LOG(kInfo, "Connecting via SOCKS proxy: {}:{}", link.sockshost.view(), link.socks_port);
}

AVal Given(const AVal* value) { return value && value->length > 0 ? *value : AVal{}; }

}  // namespace

bool VykC_RTMP_SetOpt(RTMP* rtmp, const AVal* name, AVal* value) {
  for (const Option& option : kOptions) {
    if (static_cast<size_t>(name->length) != option.name.size() ||
        strncasecmp(name->data, option.name.data(), option.name.size()) != 0) {
      continue;
    }
    // A proxy given as an option is reached like one given to VykC_RTMP_SetupStream.
    if (option.text == &RtmpLink::sockshost) {
      SetSocksProxy(rtmp->link, value->view());
      return true;
    }
    switch (option.type) {
      case OptionType::kString:
        rtmp->link.*option.text = *value;
        return true;
      case OptionType::kInteger: {
        const std::string number(value->view());
        *option.integer(rtmp) = static_cast<int32_t>(std::strtol(number.c_str(), nullptr, 0));
        return true;
      }
      case OptionType::kBoolean:
        if (IsTrue(value->view())) rtmp->link.flags |= option.flag;
        return true;
      case OptionType::kAmf:
        if (ParseAmfItem(rtmp->link, value->view())) return true;
        MISTRA_LOG(kError, "Invalid AMF parameter: {}", value->view());
        return false;
    }
  }
  MISTRA_LOG(kError, "Unknown option {}", name->view());
  LogOptions();
  return false;
}

bool VykC_RTMP_SetupURL(RTMP* rtmp, const char* url, const char* domain_url) {
  if (std::strlen(url) > kMaxUrlLength) {
    MISTRA_LOG(kError, "rtmp url size is too long over 2048");
    return false;
  }
  RtmpLink& link = rtmp->link;
  link.url_text = url;
  link.domain_url_text = domain_url ? domain_url : "";
  // The options behind the first space are cut off here; their texts stay in place for the views that point at them.
  const size_t space = link.url_text.find(' ');
  if (space != std::string::npos) link.url_text[space] = '\0';

  int domain_protocol = 0;
  AVal domain_host;
  unsigned int domain_port = 0;
  AVal domain_app;
  if (!VykC_RTMP_ParseURL(link.domain_url_text.c_str(), &domain_protocol, &domain_host, &domain_port, nullptr,
                          &domain_app)) {
    MISTRA_LOG(kError, "domain_url parse fail");
    return false;
  }
  unsigned int port = 0;
  if (!VykC_RTMP_ParseURL(link.url_text.c_str(), &link.protocol, &link.hostname, &port, &link.parsed_playpath,
                          &link.app)) {
    return false;
  }
  link.port = static_cast<uint16_t>(port);
  link.playpath = AVC(link.parsed_playpath);

  if (space != std::string::npos) {
    char* cursor = link.url_text.data() + space + 1;
    char* const end = link.url_text.data() + link.url_text.size();
    while (cursor < end) {
      while (cursor < end && *cursor == ' ') ++cursor;
      if (cursor >= end) break;
      char* const option_end = std::find(cursor, end, ' ');
      char* const equals = std::find(cursor, option_end, '=');
      if (equals == option_end) break;
      const AVal name{cursor, static_cast<int32_t>(equals - cursor)};
      size_t value_size = 0;
      if (!Unescape(std::string_view(equals + 1, static_cast<size_t>(option_end - equals - 1)), equals + 1,
                    &value_size)) {
        return false;
      }
      equals[1 + value_size] = '\0';
      AVal value{equals + 1, static_cast<int32_t>(value_size)};
      if (!VykC_RTMP_SetOpt(rtmp, &name, &value)) return false;
      cursor = option_end + 1;
    }
  }

  if (link.server_url.length == 0) {
    const char* const domain = link.domain_url_text.c_str();
    const size_t length =
        domain_app.length > 0 ? static_cast<size_t>(domain_app.data + domain_app.length - domain) : std::strlen(domain);
    link.server_url = {domain, static_cast<int32_t>(length)};
  }
  if (link.port == 0) link.port = DefaultPort(link.protocol);
  return true;
}

void VykC_RTMP_SetupStream(RTMP* rtmp, int protocol, const AVal* host, unsigned int port, const AVal* sockshost,
                           const AVal* playpath, const AVal* tc_url, const AVal* swf_url, const AVal* page_url,
                           const AVal* app, const AVal* auth, const AVal*, uint32_t, const AVal* flash_ver,
                           const AVal* subscribe_path, int start, int stop, bool live, long timeout) {
  RtmpLink& link = rtmp->link;
  if (sockshost && sockshost->length > 0) {
    SetSocksProxy(link, sockshost->view());
  } else {
    link.sockshost = {};
    link.socks_port = 0;
  }
  if (AVal given = Given(tc_url); given.length) link.server_url = given;
  if (AVal given = Given(swf_url); given.length) link.swf_url = given;
  if (AVal given = Given(page_url); given.length) link.page_url = given;
  if (AVal given = Given(app); given.length) link.app = given;
  if (AVal given = Given(subscribe_path); given.length) link.subscribe_path = given;
  if (AVal given = Given(auth); given.length) {
    link.auth = given;
    link.flags |= RTMP_LF_AUTH;
  }
  link.flash_ver = Given(flash_ver).length ? *flash_ver : VykC_RTMP_DefaultFlashVer;
  link.seek_time = start;
  link.stop_time = stop;
  link.timeout = static_cast<int32_t>(timeout);
  if (live) link.flags |= RTMP_LF_LIVE;
  link.protocol = protocol;
  link.hostname = host ? *host : AVal{};
  link.port = static_cast<uint16_t>(port);
  link.playpath = playpath ? *playpath : AVal{};
  if (link.port == 0) link.port = DefaultPort(protocol);
}
