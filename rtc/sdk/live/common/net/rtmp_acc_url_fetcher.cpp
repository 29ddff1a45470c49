/*
 * Asks an address server over HTTPS for faster addresses for a live stream and hands the client a
 * list of URLs to try. Fetch decides whether the server is asked at all; DoHttpRequest builds and
 * sends the push or play request, and the answer returns through the runner to OnRecvData and on
 * to the handler for its kind. Unusable answers go to PrepareRetry, which sends again later, and
 * each outcome is reported through Complete. The retry count also selects the IPv4 or IPv6 server.
 * Mostly the stream's own URL is the fallback, so a client can go on without an address list.
 */
#include "rtc/sdk/live/common/net/rtmp_acc_url_fetcher.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/net/address.h"
#include "platform/system/settings.h"
#include "rtc/mistra_base/mistra_version.h"
#include "rtc/mistra_base/system/system_info.h"
#include "rtc/sdk/live/common/url_parser.h"

namespace mistra::live {
namespace {

constexpr const char* kPushURL = "forward_stream";
constexpr const char* kSDKVersion = "sdk_version";
constexpr const char* kChannelType = "request_type";
constexpr const char* kNetworkType = "network_type";
constexpr const char* kInternational = "International";
constexpr const char* kUTF8 = "UTF-8";
constexpr const char* kContentType = "Content-Type";
constexpr const char* kTextPlain = "text/plain;";
constexpr const char* kContentLength = "Content-Length";
constexpr const char* kQueryPath = "/queryip";
constexpr const char* kPullPath = "/getpulladdr";
constexpr const char* kSecretKey = "vykSecret";

constexpr int kTimeoutMs = 5000;
// Counts retries, not attempts: the first attempt has count 0, so one fetch sends at most 8
// requests.
constexpr uint16_t kLastRetry = 7;
constexpr uint16_t kIPv4FirstTries = 5;
constexpr uint16_t kIPv6FirstTries = 2;
constexpr int kJsonDepthLimit = 200;
constexpr auto kRetryDelay = std::chrono::seconds(1);
constexpr int kQuicProto = 1;

// Empty text is not a number, so a host without a first label does not pass.
bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<Json::Value> ParseJson(const CopyOnWriteBuffer& body) {
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = kJsonDepthLimit;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  const char* begin = reinterpret_cast<const char*>(body.data());
  // Takes the end of the body explicitly, as the body need not end in a zero byte.
  if (!reader->parse(begin, begin + body.size(), &value, nullptr)) return std::nullopt;
  return value;
}

// A member of the kind asked for; one of another kind counts as missing.
const Json::Value* Member(const Json::Value& object, const char* name, Json::ValueType type) {
  // find may only be called on an object, and elements of a server's list can be anything.
  if (!object.isObject()) return nullptr;
  const Json::Value* found = object.find(name, name + std::strlen(name));
  if (!found) return nullptr;
  // Integers are tested by range and not by stored type, so a number too large for int counts as
  // missing and the callers can use asInt freely.
  const bool matches = type == Json::intValue ? found->isInt() : found->type() == type;
  return matches ? found : nullptr;
}

// The setting replaces only the host; the scheme and the path stay fixed.
std::string Host(const char* key, const char* fallback) {
  return "https://" + platform::system::SettingString(key, fallback);
}

// The address servers, whose hosts are deployment settings.
std::string kPushCGI() { return Host("sdk_live_push_query_host", "livepush-query.quillon.test") + kQueryPath; }
std::string kPushCGIIPV6() {
  return Host("sdk_live_push_query_host_ipv6", "livepush-query6.quillon.test") + kQueryPath;
}
std::string kPlayCGI() { return Host("sdk_live_pull_query_host", "livepull-query.quillon.test") + kPullPath; }
std::string kPlayCGIIPV6() { return Host("sdk_live_pull_query_host_ipv6", "livepull-query6.quillon.test") + kPullPath; }

// The path of a URL with its query, if it has one.
std::string PathAndQuery(const URLParser::Result& parsed) {
  return parsed.query.empty() ? parsed.path : parsed.path + "?" + parsed.query;
}

}  // namespace

std::string RTMPAccURLFetcher::AccURL::ToString() const {
  static constexpr const char* kTypeNames[] = {"SRT", "QUIC", "TCP", "Domain"};
  // The names have to stay in the order of the enum, whose first value, kSRT, is taken as 1. A
  // missing type or one out of range prints as null.
  const std::string type_name = type && *type >= kSRT && *type <= kDomain ? kTypeNames[*type - 1] : "null";
  return "[url:" + url + "][ip:" + ip.value_or("null") + "][port:" + port.value_or("null") + "][type:" + type_name +
         "]";
}

std::string RTMPAccURLFetcher::ResultCodeToString(int32_t result) {
  switch (result) {
    case kSuccess:
      return "success";
    case kNotAllowed:
      return "not allowed";
    default:
      return "failed";
  }
}

bool RTMPAccURLFetcher::IsValidQuillonCloudURL(const std::string& url) {
  int pieces = 0;
  std::istringstream parts(url);
  for (std::string piece; std::getline(parts, piece, '/');) pieces += piece.empty() ? 0 : 1;
  return pieces == 4 && URLParser().Parse(url).params.contains(kSecretKey);
}

// The client may be null, in which case results are only logged. Otherwise it has to stay valid as
// long as results can arrive.
RTMPAccURLFetcher::RTMPAccURLFetcher(Client* client, platform::task::RunnerPtr runner, bool international,
                                     int32_t strategy)
    : client_(client), runner_(std::move(runner)), international_(international), strategy_(strategy) {
  HttpClient::Config config = HttpClient::Config::WithSocks5Proxy();
  config.timeout_ms = kTimeoutMs;
  http_ = HttpClientFactory::Create(config);
}

// The pending retry and the guarded tasks are disabled before the requests are cancelled, so
// nothing that cancelling sets off can lead back into this object.
RTMPAccURLFetcher::~RTMPAccURLFetcher() {
  retry_.Cancel();
  lifetime_.Invalidate();
  if (http_) http_->CancelAll();
}

// Starts over: a retry still waiting from an earlier fetch is dropped and the count returns to 0,
// which also selects the first server again.
void RTMPAccURLFetcher::Fetch(FetchType type, const std::string& url, ChannelType channel_type) {
  fetch_type_ = type;
  stream_url_ = url;
  channel_type_ = channel_type;
  retry_.Cancel();
  retry_count_ = 0;
  // The international version asks about other URLs as well, because the server decides there
  // whether pushing is allowed.
  if (IsValidQuillonCloudURL(url) || international_) {
    DoHttpRequest();
  } else {
    // Posted rather than called, so the client gets its result through the runner here too and not
    // from within Fetch.
    runner_->Post(lifetime_.Guard([this] { OnCallbackOriginalURL(); }));
  }
}

void RTMPAccURLFetcher::OnCallbackOriginalURL() {
  Complete(kSuccess, "Non-Quillon Cloud URL, return the original URL.", OriginalURL());
}

void RTMPAccURLFetcher::Complete(ResultCode result, const std::string& message, std::list<AccURL> urls) {
  // Logs the number of URLs and not their text, and does so before the list is moved away.
  LIVE_LOG(kInfo, "fetch url list: {} {} ({} urls)", ResultCodeToString(result), message, urls.size());
  if (client_) client_->OnFetchURLListComplete(result, message, std::move(urls));
}

// With kIPv4First, counts 0 to 5 use the IPv4 server and 6 and 7 the IPv6 one. With any other
// strategy, counts 0 to 2 use IPv6 and 3 to 7 IPv4. Either way a fetch that runs out of retries
// has tried both.
std::string RTMPAccURLFetcher::Endpoint(bool push) const {
  const bool ipv6 = strategy_ == kIPv4First ? retry_count_ > kIPv4FirstTries : retry_count_ <= kIPv6FirstTries;
  if (push) return ipv6 ? kPushCGIIPV6() : kPushCGI();
  return ipv6 ? kPlayCGIIPV6() : kPlayCGI();
}

void RTMPAccURLFetcher::DoHttpRequest() {
  if (!http_) return;
  // An answer to an earlier request may already be waiting on the runner. With the id at -1 until
  // Send returns, it no longer matches and is dropped in OnRecvData.
  http_->CancelAll();
  request_id_ = -1;
  HttpClient::Request request;
  if (fetch_type_ == kPlay) {
    request = BuildPlayRequest();
  } else {
    const bool qualifies = IsValidQuillonCloudURL(stream_url_);
    std::string target;
    if (qualifies && URLParser().Parse(stream_url_).params.contains("bizid")) {
      target = stream_url_;
    } else if (qualifies) {
      const std::string host = URLParser().Parse(stream_url_).host;
      const size_t dot = host.find('.');
      const std::string label = dot == std::string::npos ? "" : host.substr(0, dot);
      // The push server is given a bizid, taken from the first label of the host if that is a
      // number: a label of 12345 adds &bizid=12345. An & is right because a qualifying URL already
      // has a query with the secret in it. Any other label leaves the target empty.
      if (IsDigits(label)) target = stream_url_ + "&bizid=" + label;
    } else {
      target = stream_url_;
    }
    // Without a bizid there is nothing to ask, so the original URL is the result.
    if (target.empty() && !international_) {
      runner_->Post(lifetime_.Guard([this] { OnCallbackOriginalURL(); }));
      return;
    }
    // Kept for retries and for the answer: a retry finds the bizid in place and does not add it
    // twice, and the pushed path and query are taken from this URL.
    stream_url_ = target;
    request = BuildPushRequest();
  }
  // The callback only passes the answer on to the runner, holding its own reference to it, and the
  // fetcher is looked up there through the weak pointer. If this method runs on the runner as
  // well, request_id_ is set before the answer is compared with it.
  request_id_ = http_->Send(
      std::move(request), [this, weak = lifetime_.Weak(this), runner = runner_](
                              HttpClient::State state, const HttpClient::Request& sent, HttpClient::Response response) {
        runner->Post([weak, id = sent.request_id, state, response = std::move(response)] {
          if (RTMPAccURLFetcher* fetcher = weak.get()) fetcher->OnRecvData(id, state, response);
        });
      });
}

// The push query has no body: the stream URL and the client's details travel in the headers.
HttpClient::Request RTMPAccURLFetcher::BuildPushRequest() const {
  HttpClient::Request request{.url = Endpoint(true), .method = "GET"};
  request.headers[kPushURL] = stream_url_;
  request.headers[kSDKVersion] = GetSDKVersion();
  if (international_) request.headers["sdk_type"] = kInternational;
  request.headers[kChannelType] = std::to_string(channel_type_);
  request.headers[kNetworkType] = std::to_string(SystemInfo::GetNetworkType());
  return request;
}

HttpClient::Request RTMPAccURLFetcher::BuildPlayRequest() const {
  HttpClient::Request request{.url = Endpoint(false), .method = "POST"};
  const URLParser::Result parsed = URLParser().Parse(stream_url_);
  std::string body;
  // A URL without a query is sent with an empty body.
  if (!parsed.query.empty()) {
    Json::Value document(Json::objectValue);
    std::string stream_id;
    std::istringstream segments(parsed.path);
    for (std::string segment; std::getline(segments, segment, '/');) {
      // The last non-empty path segment wins, so /live/abc gives abc.
      if (!segment.empty()) stream_id = segment;
    }
    document["stream_id"] = stream_id;
    for (const auto& [key, value] : parsed.params) {
      // The server gets bizid as an integer and the other parameters as strings. A bizid that does
      // not start with a number becomes 0.
      document[key] =
          key == "bizid" ? Json::Value(Json::Int64(std::strtoll(value.c_str(), nullptr, 10))) : Json::Value(value);
    }
    // Set after the loop, so a query parameter named type cannot replace it. A parameter named
    // stream_id does replace the one from the path.
    document["type"] = 1;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    body = Json::writeString(writer, document);
  }
  request.headers["Charsert"] = kUTF8;
  request.headers[kContentType] = kTextPlain;
  request.headers[kContentLength] = std::to_string(body.size());
  request.body = CopyOnWriteBuffer(body);
  return request;
}

void RTMPAccURLFetcher::OnRecvData(int64_t request_id, HttpClient::State state, const HttpClient::Response& response) {
  if (request_id != request_id_) {
    LIVE_LOG(kInfo, "Wrong request id.");
    return;
  }
  OnHandleData(state, response);
}

void RTMPAccURLFetcher::OnHandleData(HttpClient::State state, const HttpClient::Response& response) {
  // A failed request, an empty body and a body that is not JSON are all treated as passing trouble
  // and tried again.
  if (state != HttpClient::State::kCompleted || response.body.empty()) {
    PrepareRetry();
    return;
  }
  const std::optional<Json::Value> answer = ParseJson(response.body);
  if (!answer) {
    PrepareRetry();
    return;
  }
  if (fetch_type_ == kPush) {
    OnHandlePushResponse(*answer);
  } else {
    OnHandlePlayResponse(*answer);
  }
}

void RTMPAccURLFetcher::OnHandlePushResponse(const Json::Value& answer) {
  // An answer with use carries no address list and is final, so there is no retry. Only -1 in the
  // international version refuses the push, with an empty list; a different value, or one that is
  // not an integer, gives the original URL.
  if (answer.isObject() && answer.isMember("use")) {
    const Json::Value* use = Member(answer, "use", Json::intValue);
    if (international_ && use && use->asInt() == -1) {
      Complete(kNotAllowed,
               "It is an international version and is not configured with a whitelist, push is not allowed.", {});
    } else {
      Complete(kSuccess, "Fetch URL list successful.", OriginalURL());
    }
    return;
  }
  std::list<AccURL> urls = GetPushURLListFromJson(answer);
  if (urls.empty()) {
    PrepareRetry();
    return;
  }
  Complete(kSuccess, "Fetch URL list successful.", std::move(urls));
}

std::list<RTMPAccURLFetcher::AccURL> RTMPAccURLFetcher::GetPushURLListFromJson(const Json::Value& answer) const {
  std::list<AccURL> urls;
  const Json::Value* state = Member(answer, "state", Json::intValue);
  const Json::Value* content = Member(answer, "content", Json::objectValue);
  const Json::Value* list = content ? Member(*content, "list", Json::arrayValue) : nullptr;
  // An error state and a missing list both give an empty result, which the caller answers with a
  // retry.
  if (!state || state->asInt() != 0 || !list) return urls;
  // The addresses replace only host and port; the path and query of the pushed URL, with its
  // secret, are kept.
  const std::string suffix = PathAndQuery(URLParser().Parse(stream_url_));
  for (const Json::Value& element : *list) {
    const Json::Value* ip = Member(element, "ip", Json::stringValue);
    const Json::Value* port = Member(element, "port", Json::stringValue);
    // The port has to be a string. An entry with a numeric port is skipped, and the rest of the
    // list is still used.
    if (!ip || !port) continue;
    AccURL candidate{.ip = ip->asString(), .port = port->asString()};
    const std::optional<platform::net::IpAddress> literal = platform::net::IpAddress::Parse(*candidate.ip);
    // An unknown type text leaves the type unset. Without a type, a literal address counts as TCP
    // and a name as a domain.
    if (const Json::Value* type = Member(element, "type", Json::stringValue)) {
      const std::string text = type->asString();
      if (text == "1") candidate.type = kTCP;
      if (text == "2") candidate.type = kQUIC;
      if (text == "4") candidate.type = kSRT;
    } else {
      candidate.type = literal ? kTCP : kDomain;
    }
    // An IPv6 address needs brackets in the URL to keep its colons apart from the port; the ip
    // field keeps it bare.
    const std::string host = literal && literal->is_v6() ? "[" + *candidate.ip + "]" : *candidate.ip;
    candidate.url = "rtmp://" + host + ":" + *candidate.port + suffix;
    urls.push_back(std::move(candidate));
  }
  return urls;
}

void RTMPAccURLFetcher::OnHandlePlayResponse(const Json::Value& answer) {
  const Json::Value* code_value = Member(answer, "code", Json::intValue);
  // A missing code counts as -1, and so as an error.
  const int code = code_value ? code_value->asInt() : -1;
  if (code != 0) {
    const Json::Value* message_value = Member(answer, "message", Json::stringValue);
    const std::string message = code == -5 ? "Push has not started." : message_value ? message_value->asString() : "";
    // The server has given a definite answer, so there is no retry and the original URL is used.
    // For code -5 the message reads "Push has not started.(-5)".
    Complete(kSuccess, message + "(" + std::to_string(code) + ")", OriginalURL());
    return;
  }
  std::list<AccURL> urls = GetPlayURLListFromJson(answer);
  // Also reached when the server sent addresses but the channel type ruled out each of them.
  if (urls.empty()) {
    PrepareRetry();
    return;
  }
  Complete(kSuccess, "Fetch URL list successful.", std::move(urls));
}

std::list<RTMPAccURLFetcher::AccURL> RTMPAccURLFetcher::GetPlayURLListFromJson(const Json::Value& answer) const {
  std::list<AccURL> urls;
  const Json::Value* addresses = Member(answer, "pull_addr", Json::arrayValue);
  if (!addresses) return urls;
  const std::string query = URLParser().Parse(stream_url_).query;
  for (const Json::Value& element : *addresses) {
    const Json::Value* rtmp_url = Member(element, "rtmp_url", Json::stringValue);
    const Json::Value* proto = Member(element, "proto", Json::intValue);
    if (!rtmp_url || !proto) continue;
    const URLType type = proto->asInt() == kQuicProto ? kQUIC : kTCP;
    // Channel type 1 leaves out QUIC addresses and 2 leaves out TCP ones; other values keep both.
    if ((type == kQUIC && channel_type_ == 1) || (type == kTCP && channel_type_ == 2)) continue;
    const URLParser::Result parsed = URLParser().Parse(rtmp_url->asString());
    // The server's URL is extended by the query of the played URL. The ip field takes whatever
    // host the URL has, which may be a name.
    AccURL candidate{.url = rtmp_url->asString() + (query.empty() ? "" : "?" + query), .ip = parsed.host, .type = type};
    if (parsed.port > 0) candidate.port = std::to_string(parsed.port);
    urls.push_back(std::move(candidate));
  }
  return urls;
}

// Waits a second between attempts. After the retry with count 7 it gives up and reports kFailed,
// still with the original URL. If all 8 attempts run into the 5 s timeout, that takes about 47 s
// with the 7 pauses.
void RTMPAccURLFetcher::PrepareRetry() {
  if (retry_count_ < kLastRetry) {
    ++retry_count_;
    // The handle is kept so that a new Fetch or the destructor can cancel the waiting retry.
    retry_ = runner_->PostCancellable(kRetryDelay, lifetime_.Guard([this] { DoHttpRequest(); }));
    return;
  }
  LIVE_LOG(kError, "Give up to retry. Limit of retries reached. Fetch url list failed.");
  Complete(kFailed, "Fetch URL list failed.", OriginalURL());
}

}  // namespace mistra::live
