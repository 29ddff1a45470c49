#include "lite/application/pellixwrapper/call_layer.h"

#include "lite/application/pellixwrapper/base64_util.h"
#include "lite/application/pellixwrapper/protosrc/im_quality_report.pb.h"
#include "lite/application/pellixwrapper/protosrc/svccmd_im_open_relay.pb.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/base/json.h"
#include "platform/base/random.h"
#include "platform/messenger/jorum.h"

namespace {

using Layer = CRealJorumIntImplForZuz;
using OperationCallBack = JorumValueCallBackV4<Json::Value>;
using platform::JsonMember;
using platform::JsonString;

constexpr char kParseFailedText[] = "parse resp failed";
constexpr char kRequestKey[] = "request_internal_operation";
constexpr char kResponseKey[] = "response_internal_operation";
constexpr char kOperationPrefix[] = "internal_operation_";
constexpr char kSsoOperation[] = "internal_operation_sso_data";

// The channel's thread. The channel calls it exactly once for each operation that it has started.
void OnOperationDone(int code, const char* text, const char* json, const void* userData) {
  const std::shared_ptr<const OperationCallBack> done(static_cast<const OperationCallBack*>(userData));
  std::string message = text ? text : "";
  auto result = platform::ParseJsonObject(json ? json : "");
  if (code == 0 && !result) {
    code = Layer::kParseFailed;
    message = kParseFailedText;
  }
  BaseLib::Base::PostDelayInMainThread(
      nullptr, 0, [done, code, message, reply = std::move(result).value_or({})] { (*done)(code, message, reply); });
}

}  // namespace

Layer* Layer::get() {
  static Layer layer;
  return &layer;
}

void Layer::RealJorumIntManagerInit(uint64_t userId, uint32_t appId) {
  tiny_id_ = 0;
  user_id_ = userId;
  app_id_ = appId;
  ready_ = true;
}

void Layer::JorumIntManagerInit(const BytesCallBack& done) const {
  if (!ready_) return done(kNotInitialised, "parlo not initialized", {});
  done(0, {}, {});
}

void Layer::JorumIntManagerUnInit(const BytesCallBack& done) {
  ready_ = false;
  user_id_ = 0;
  app_id_ = 0;
  if (done) done(0, {}, {});
}

uint64_t Layer::tiny_id() const {
  ZUZ_ASSERT(tiny_id_ != 0);
  return tiny_id_;
}

void Layer::GetPARLOLogSettings(bool& toConsole, bool& toFile, std::string& folder) const {
  toConsole = toFile = true;
  folder = log_folder_.toStdString();
}

void Layer::Operate(const Json::Value& request, OperationCallBack done) {
  if (!ZUZ_ASSERT(ready_)) return done(kNotReady, "jorum not ready", {});
  auto* record = new OperationCallBack(std::move(done));
  if (const int code = callExperimentalAPI(platform::WriteJsonIndented(request).c_str(), OnOperationDone, record)) {
    const std::unique_ptr<OperationCallBack> refused(record);
    (*refused)(code, "jorum callExperimentalAPI error", {});
  }
}

void Layer::UserIdToTinyId(const std::vector<std::string>& userIds, IdsCallBack done) {
  Json::Value ids(Json::arrayValue);
  for (const std::string& id : userIds) ids.append(id);
  ConvertIds("userid_tinyid", ids, std::move(done));
}

void Layer::TinyIdToUserId(const std::vector<uint64_t>& tinyIds, IdsCallBack done) {
  Json::Value ids(Json::arrayValue);
  for (const uint64_t id : tinyIds) ids.append(Json::UInt64(id));
  ConvertIds("tinyid_userid", ids, std::move(done));
}

void Layer::ConvertIds(const std::string& direction, const Json::Value& ids, IdsCallBack done) {
  ZUZ_REQUIRE(done);
  Json::Value request;
  request[kRequestKey] = kOperationPrefix + direction;
  request["request_" + direction + "_param"] = ids;
  Operate(request, [direction, done](int code, const std::string& text, const Json::Value& reply) {
    std::vector<IdPair> pairs;
    if (code == 0 && ZUZ_ASSERT(JsonString(reply, kResponseKey) == kOperationPrefix + direction)) {
      for (const Json::Value& user : JsonMember(reply, "response_" + direction + "_res")) {
        pairs.push_back(
            {platform::JsonGet<uint64_t>(user, "user_info_tinyid").value_or(0), JsonString(user, "user_info_userid")});
      }
    }
    done(code, text, pairs);
  });
}

void Layer::FetchSelfTinyId(std::function<void(int)> done, int retries) {
  if (tiny_id_ != 0) return done(0);
  UserIdToTinyId({std::to_string(user_id_)}, [this, done, retries](int code, const auto&, const auto& pairs) {
    if (!ZUZ_ASSERT(code == 0)) return retries > 0 ? FetchSelfTinyId(done, retries - 1) : done(code);
    if (ZUZ_ASSERT(!pairs.empty() && pairs.front().userId == std::to_string(user_id_))) tiny_id_ = pairs.front().tinyId;
    done(tiny_id_ != 0 ? 0 : kParseFailed);
  });
}

void Layer::Request(const std::string& command, const std::string& body, BytesCallBack done, uint64_t timeoutMs) {
  Json::Value request;
  request[kRequestKey] = kSsoOperation;
  Json::Value& parameter = request["request_sso_data_param"];
  parameter["sso_data_param_cmd"] = command;
  parameter["sso_data_param_body"] = Base64Util::Base64Encode(body);
  parameter["sso_data_param_timeout"] = Json::UInt64(timeoutMs);

  Operate(request, [done = std::move(done)](int code, const std::string& text, const Json::Value& reply) {
    if (!done) return;
    if (code != 0) return done(code, text, {});
    if (JsonString(reply, kResponseKey) != kSsoOperation)
      return done(kParseFailed, "resp internal op is not sso data", {});
    done(0, text,
         Base64Util::Base64Decode(JsonString(JsonMember(reply, "response_sso_data_res"), "sso_data_res_body")));
  });
}

void Layer::MultiVideoApp(const std::string& body, BytesCallBack done) {
  Relay("rirede.pbvideoapp", body, std::move(done));
}

void Layer::MultiVideoInfo(const std::string& body, BytesCallBack done) {
  Relay("rirede.pbvideoinfo", body, std::move(done));
}

void Layer::Relay(const char* command, const std::string& body, BytesCallBack done) {
  namespace relay = quillon::im::im_service::im_open::relay;
  ZUZ_REQUIRE(done);
  relay::ReqBody request;
  request.mutable_msg_sdk_data()->set_uint32_sdk_appid(app_id_);
  request.mutable_msg_sdk_data()->set_bytes_extra("");
  request.set_bytes_body(body);

  Request(command, request.SerializeAsString(), [done](int code, const std::string& text, const std::string& bytes) {
    if (code != 0) return done(code, text, {});
    relay::RspBody reply;
    if (!reply.ParseFromString(bytes)) return done(kParseFailed, kParseFailedText, {});
    const auto& error = reply.msg_error_code();
    if (error.uint32_code() != 0) return done(static_cast<int>(error.uint32_code()), error.bytes_err_msg(), {});
    done(0, {}, reply.bytes_body());
  });
}

void Layer::RequestQualityReport(int type, const std::string& content, BytesCallBack done) {
  namespace report = quillon::im::quality::report;
  report::ReqBody request;
  request.set_uint64_from_uin(tiny_id());
  request.set_uint32_timestamp(QDateTime::currentSecsSinceEpoch());
  request.set_uint32_seq(platform::RandomUint32());
  request.mutable_msg_report_content()->set_uint32_type(type);
  request.mutable_msg_report_content()->set_bytes_report_data(content);

  auto onReply = [done](int code, const std::string& text, const std::string& bytes) {
    if (!done) return;
    if (code != 0) return done(code, text, {});
    report::RspBody reply;
    if (!reply.ParseFromString(bytes)) return done(kBadQualityReply, {}, {});
    done(static_cast<int>(reply.uint32_result()), reply.uint32_result() != 0 ? reply.str_err_msg() : text, {});
  };
  Request("VIZerezurEvozirOvo.C2S", request.SerializeAsString(), onReply);
}
