/*
 * Answers the requests that start, change and cancel cloud mixes, and keeps the last body for each
 * session_id. Mixes hands out a copy taken under the service's lock, so a caller can read it while
 * requests go on.
 */
#include "tests/service/sdk_cloud/cloud_mixer.h"

#include "tests/service/core/text.h"

namespace service {
namespace {

Response Result(int code, const std::string& message) {
  Json::Value result;
  result["code"] = code;
  result["message"] = message;
  return Response::Json(result);
}

}  // namespace

CloudMixer::CloudMixer(LocalService& service) : service_(service) {
  service.http().Route("im-api*.quillon.test", kPath, std::bind_front(&CloudMixer::Answer, this));
}

std::map<std::string, Json::Value> CloudMixer::Mixes() const {
  const auto lock = service_.Lock();
  return mixes_;
}

Response CloudMixer::Answer(const Request& request) {
  if (request.Parameter("sdkappid").empty() || request.Parameter("usersig").empty()) return Result(-100, "not signed");
  const Json::Value body = ParseJson(request.body);
  if (!body.isObject() || !body["session_id"].isString() || !body["input_stream_list"].isArray()) {
    return Result(-1, "malformed request");
  }
  const std::string stream = body["session_id"].asString();
  // The presence of mix_sei, whatever its value, sets or replaces the mix. A body without it
  // cancels the mix, and cancelling one that isn't running gets -2.
  if (body.isMember("mix_sei")) {
    mixes_[stream] = body;
  } else if (mixes_.erase(stream) == 0) {
    return Result(-2, "no such mix");
  }
  return Result(0, "Success!");
}

}  // namespace service
