/*
 * Plays the three steps of a log upload. Sign gives the client a fresh folder and a signature for
 * it, Store accepts a form that carries this signature and holds the file under its URL, and
 * Report moves the file to the finished uploads. Uploads therefore shows a file only once it has
 * been reported.
 */
#include "tests/service/sdk_base/sdk_logs.h"

#include <ctime>

#include "tests/service/core/text.h"

namespace service {
namespace {

constexpr char kLogHosts[] = "sdklog*.quillon.test";
constexpr int kSignatureLifetimeS = 600;

Json::Value Verdict(bool accepted) {
  Json::Value verdict;
  verdict["retcode"] = accepted ? 0 : 1;
  verdict["errmsg"] = accepted ? "" : "bad request";
  return verdict;
}

}  // namespace

SdkLogs::SdkLogs(LocalService& service) : service_(service), access_key_(RandomHex(8)), secret_(RandomHex(16)) {
  service.http().Route(kLogHosts, "/log/appsign", std::bind_front(&SdkLogs::Sign, this));
  service.http().Route("sdkbucket*.quillon.test", "/", std::bind_front(&SdkLogs::Store, this));
  service.http().Route(kLogHosts, "/log/report", std::bind_front(&SdkLogs::Report, this));
}

std::vector<SdkLogs::Upload> SdkLogs::Uploads() const {
  const auto lock = service_.Lock();
  return uploads_;
}

std::string SdkLogs::SignatureOf(const std::string& policy, const std::string& key_time) const {
  // The secret is part of the hash but is not sent, so Store can recompute the signature from the
  // form's own fields and needs no record of what was signed.
  return Hex(Digest("SHA1", policy + key_time + secret_));
}

// The policy is the folder that the form may write to.
Response SdkLogs::Sign(const Request& request) {
  // The id must be a JSON number; a string of digits is refused.
  const Json::Value app_id = ParseJson(request.body)["sdkappid"];
  if (request.method != "POST" || !app_id.isUInt()) return Response::Json(Verdict(false));
  const std::string log_key = RandomHex(8);
  const std::string folder = app_id.asString() + "/" + log_key;
  const std::time_t now = std::time(nullptr);
  // Start and end in seconds, such as "1000;1600".
  const std::string key_time = std::to_string(now) + ";" + std::to_string(now + kSignatureLifetimeS);

  Json::Value answer = Verdict(true);
  answer["logkey"] = log_key;
  answer["path"] = folder;
  answer["policy"] = Base64(folder);
  answer["q-ak"] = access_key_;
  answer["q-key-time"] = key_time;
  // The signature covers the Base64 form of the folder, because that is what comes back in the
  // form's policy field.
  answer["q-signature"] = SignatureOf(Base64(folder), key_time);
  return Response::Json(answer);
}

Response SdkLogs::Store(const Request& request) {
  auto form = request.FormParts();
  const std::string& key = form["key"].contents;
  const std::string& policy = form["policy"].contents;
  const bool is_signed = form["q-sign-algorithm"].contents == "sha1" && form["q-ak"].contents == access_key_ &&
                         form["q-signature"].contents == SignatureOf(policy, form["q-key-time"].contents);
  // The key without its last part must be the signed folder: "7/ab/x.log" needs the policy for
  // "7/ab".
  if (!is_signed || Base64(key.substr(0, key.rfind('/'))) != policy || !form.contains("file"))
    return Response::Status(403);

  const std::string url = "https://" + request.host + "/" + key;
  stored_[url] = form["file"];
  return {.status = 204, .headers = {{"location", url}}};
}

Response SdkLogs::Report(const Request& request) {
  const Json::Value report = ParseJson(request.body);
  const std::string url = report["data"]["fileurl"].asString();
  // The slashes on both sides make the id and the log key match whole path parts, so id 7 doesn't
  // match a folder of 17.
  const std::string folder = "/" + report["sdkappid"].asString() + "/" + report["data"]["logkey"].asString() + "/";
  // Extracting removes the file from the store, so a second report of the same URL is refused. The
  // node stays empty if the folder doesn't fit or nothing is stored there.
  const auto stored = url.find(folder) == url.npos ? decltype(stored_)::node_type() : stored_.extract(url);
  if (stored) uploads_.push_back({report, stored.mapped().file_name, stored.mapped().contents});
  return Response::Json(Verdict(!stored.empty()));
}

}  // namespace service
