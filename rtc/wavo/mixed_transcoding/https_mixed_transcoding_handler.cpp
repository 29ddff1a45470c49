/*
 * Turns start and stop calls into HTTPS POST requests to the mixing service and tells the client
 * how each one ended. Setters, starts, stops, replies and delayed retries are all posted to one
 * thread, so the post content and the started stream's id need no lock. A request travels by value
 * as a RequestInfo: SendRequest posts it, HandleResponse schedules it again or passes the reply
 * on, and HandleResult turns the result code into an answer. User info and stream ids have to be
 * set before a start, since URL and body are built when the start runs.
 */
#include "rtc/wavo/mixed_transcoding/https_mixed_transcoding_handler.h"

#include <algorithm>

#include "platform/base/random.h"
#include "platform/system/settings.h"
#include "rtc/mistra_base/util/strict_json.h"
#include "rtc/wavo/loggable.h"
#include "rtc/wavo/records/error.h"

namespace wavo {
namespace {

using mistra::HttpClient;
using RequestInfo = HttpsMixedTranscodingHandler::RequestInfo;

// Waits before each repeat, picked by retry_count: ten repeats with 29 seconds of waiting in all,
// after which the last reply counts.
constexpr int kHttpPostRetryDelaySeconds[] = {1, 1, 1, 2, 2, 2, 5, 5, 5, 5};
constexpr int kRetriedCodes[] = {-10017, -507, -505, -41, -28};
constexpr int kRetriedCodesOfSingleInput[] = {-5, -4, -3};

struct ServiceResult {
  int code;
  std::string message;
};

// The mixing service and the gateway before it name their results differently.
std::optional<ServiceResult> ResultOf(const Json::Value& reply) {
  // The first pair whose code is present wins, so a reply with both names is read by "code".
  for (const auto& [code_key, text_key] : {std::pair("code", "message"), std::pair("ErrorCode", "ErrorInfo")}) {
    if (const auto code = mistra::JsonInteger<int>(reply, code_key)) {
      return ServiceResult{*code, platform::JsonString(reply, text_key, "null")};
    }
  }
  return std::nullopt;
}

// A reply without a code is final. Only starts are repeated because of their code.
bool NeedRetry(const Json::Value& reply, const RequestInfo& info) {
  const auto result = ResultOf(reply);
  if (!result || !info.is_start) return false;
  return std::ranges::count(kRetriedCodes, result->code) > 0 ||
         (info.single_input && std::ranges::count(kRetriedCodesOfSingleInput, result->code) > 0);
}

const char* KindOf(const RequestInfo& info) { return info.is_start ? "Start" : "Stop"; }

}  // namespace

HttpsMixedTranscodingHandler::HttpsMixedTranscodingHandler(Client* client, std::shared_ptr<mistra::OnlineLogger> logger)
    : client_(client), logger_(std::move(logger)), http_(mistra::HttpClientFactory::Create({})) {}

HttpsMixedTranscodingHandler::~HttpsMixedTranscodingHandler() {
  // The thread stops before the requests are cancelled; in the other order a queued task or a
  // delayed retry could still send a request after CancelAll.
  thread_.Stop();
  http_->CancelAll();
}

void HttpsMixedTranscodingHandler::SetUserInfo(const MixedTranscodingUserInfo& user) {
  thread_.Post([this, user] { content_.local_user = user; });
}

void HttpsMixedTranscodingHandler::SetHighVideoCdnStreamId(const std::string& id) {
  thread_.Post([this, id] { content_.cdn_stream_ids.high_video = id; });
}

void HttpsMixedTranscodingHandler::SetAuxVideoCdnStreamId(const std::string& id) {
  thread_.Post([this, id] { content_.cdn_stream_ids.aux_video = id; });
}

void HttpsMixedTranscodingHandler::StartMixedTranscoding(const MixedTranscodingConfig& config,
                                                         const std::string& session_id) {
  thread_.Post([this, config, session_id] { DoStartMixedTranscoding(config, session_id); });
}

void HttpsMixedTranscodingHandler::StopMixedTranscoding() {
  thread_.Post([this] { DoStopMixedTranscoding(); });
}

void HttpsMixedTranscodingHandler::DoStartMixedTranscoding(MixedTranscodingConfig config,
                                                           const std::string& session_id) {
  if (const auto checked = CheckAndReviseMixedConfig(config); !checked) {
    WAVO_LOG(kError, "CheckAndReviseMixedConfig failed, {}", checked.error());
    // The empty request has is_start at its default of true, so the client takes this as the end
    // of a start.
    return client_->OnHttpsMixedTranscodingResponse({}, MixedTranscodingErrorCode::kInvalidParameter, "InvalidParam");
  }
  const auto start = content_.GenerateStartMixingPostContent(config, session_id);
  WAVO_LOG(kInfo, "Https start mixing:{} output_stream_id:{}", start.body, start.output_stream_id);
  // Single input needs both a missing picture size and at most one user: 0x0 with one user counts,
  // 1280x720 with one user does not.
  SendRequest({.url = MakeUrl(),
               .body = start.body,
               .single_input = (config.width == 0 || config.height == 0) && config.users.size() < 2,
               .output_stream_id = start.output_stream_id});
}

void HttpsMixedTranscodingHandler::DoStopMixedTranscoding() {
  // This is the id of the last start that succeeded. It is empty until then, and a start still
  // under way has not changed it yet.
  const std::string body = content_.GenerateStopMixingPostContent(started_stream_id_);
  WAVO_LOG(kInfo, "Https stop mixing:{} output_stream_id:{}", body, started_stream_id_);
  SendRequest({.url = MakeUrl(),
               .body = body,
               .is_start = false,
               .single_input = false,
               .output_stream_id = started_stream_id_});
}

std::string HttpsMixedTranscodingHandler::MakeUrl() const {
  constexpr int kLargestRandom = 10000;
  const MixedTranscodingUserInfo& user = content_.local_user;
  return Format("https://{}/v3/liveinterface/{}?sdkappid={}&random={}&usersig={}&parivMapKey={}",
                platform::system::SettingString("sdk_mixing_host", "im-api.quillon.test"), kMixingInterfaceName,
                static_cast<int32_t>(user.sdk_app_id), platform::RandomInRange(0, kLargestRandom), user.user_sig,
                user.private_map_key);
}

// A retry comes here with the URL and body of the first attempt, so later changes of the user info
// do not reach it.
void HttpsMixedTranscodingHandler::SendRequest(const RequestInfo& info) {
  http_->Send({.url = info.url, .method = "POST", .body = CopyOnWriteBuffer(info.body)},
              [this, info](HttpClient::State state, const HttpClient::Request&, HttpClient::Response response) {
                const bool answered = state == HttpClient::State::kCompleted && response.status_code == HttpClient::kOk;
                // The task owns a copy of the body, which keeps the text that HandleResponse looks
                // at alive until it returns.
                thread_.Post([=, this, body = response.body] { HandleResponse(info, answered, mistra::AsText(body)); });
              });
}

void HttpsMixedTranscodingHandler::HandleResponse(RequestInfo info, bool answered, std::string_view body) {
  // A failed transfer or a status other than 200 ends the request at once, without a retry.
  if (!answered) {
    WAVO_LOG(kError, "{} https mixed transcoding server error.", KindOf(info));
    return client_->OnHttpsMixedTranscodingResponse(info, MixedTranscodingErrorCode::kServerError,
                                                    "Https mixed transcoding server error");
  }
  // A body that is not a JSON object becomes a null value, which leads to a retry for stops as
  // well as starts.
  const Json::Value reply = platform::ParseJsonObject(body).value_or({});
  if (reply.isObject() && !NeedRetry(reply, info)) return HandleResult(reply, info);

  if (info.retry_count < std::size(kHttpPostRetryDelaySeconds)) {
    // The count goes up before the lambda copies info, so the next round picks the next delay: the
    // first repeat waits 1 second, the tenth 5.
    const std::chrono::seconds delay(kHttpPostRetryDelaySeconds[info.retry_count++]);
    thread_.PostDelayed(delay, [this, info] { SendRequest(info); });
    return;
  }
  WAVO_LOG(kError, "{} https mixed transcoding reach to max retry count.", KindOf(info));
  HandleResult(reply, info);
}

void HttpsMixedTranscodingHandler::HandleResult(const Json::Value& reply, const RequestInfo& info) {
  const auto result = ResultOf(reply);
  if (result && result->code == 0) {
    if (info.is_start) started_stream_id_ = info.output_stream_id;
    return client_->OnHttpsMixedTranscodingResponse(info, MixedTranscodingErrorCode::kSuccess, "OK.");
  }
  std::string text = reply.isObject() ? "No result code" : "Response is null.";
  if (result) text = ErrorToString(result->code, result->message);
  WAVO_LOG(kError, "{} mixed transcoding failed. {}", KindOf(info), text);
  client_->OnHttpsMixedTranscodingResponse(info, MixedTranscodingErrorCode::kServerError, text);
}

}  // namespace wavo
