#include "tests/service/reports/reports.h"

#include <json/reader.h>
#include <algorithm>
#include <functional>
#include <sstream>

namespace service {
namespace {

constexpr int kBadRequest = 400;

// Null for text that is not JSON.
Json::Value Parse(const std::string& text) {
  Json::Value value;
  std::istringstream stream(text);
  return Json::parseFromStream(Json::CharReaderBuilder(), stream, &value, nullptr) ? value : Json::Value();
}

bool HasAll(const Json::Value& object, std::initializer_list<const char*> keys) {
  return object.isObject() && std::ranges::all_of(keys, [&](const char* key) { return object.isMember(key); });
}

Response Accepted() {
  Json::Value reply;
  reply["retcode"] = 0;
  return Response::Json(reply);
}

Response FeedbackAddress(const Request& request) {
  Json::Value reply;
  reply["retcode"] = 0;
  reply["result"]["teacher_client_win_other"] = "https://" + request.host + "/pages/index.html";
  return Response::Json(reply);
}

}  // namespace

Reports::Reports(LocalService& service) {
  quality_rules["upload_num"] = 10;
  quality_rules["interval_time"] = 30;
  quality_rules["log_level"] = 5;

  HttpServer& http = service.http();
  http.Route("*", "/data_report/fulllink_report/*", std::bind_front(&Reports::TakeQuality, this));
  http.Route("*", "/cdr/v1/avm", std::bind_front(&Reports::TakeMonitor, this));
  http.Route("*", "/cgi-bin/activity_platform/gravik/report", std::bind_front(&Reports::TakeTableRow, this));
  http.Route("*", "/cgi-bin/tarn_service_service", FeedbackAddress);
}

Response Reports::TakeQuality(const Request& request) {
  const Json::Value envelope = Parse(request.body);
  if (!HasAll(envelope, {"uin", "ver", "env", "platform"}) || !envelope["list"].isArray())
    return Response::Status(kBadRequest, "no envelope");
  for (const Json::Value& record : envelope["list"]) {
    if (!HasAll(record, {"module", "cmd", "msg_timestamp", "project"}))
      return Response::Status(kBadRequest, "bad record");
    quality_records.push_back(record);
  }
  return Response::Json(quality_rules);
}

Response Reports::TakeMonitor(const Request& request) {
  const Json::Value record = Parse(request.body);
  if (request.Parameter("type").empty() || request.Parameter("level").empty() ||
      !HasAll(record, {"uin", "tid", "metrics"})) {
    return Response::Status(kBadRequest, "bad record");
  }
  monitor_records.push_back(record);
  return Response::Json(monitor_rules);
}

Response Reports::TakeTableRow(const Request& request) {
  const Json::Value names = Parse(request.Parameter("fields"));
  const Json::Value rows = Parse(request.Parameter("datas"));
  if (!names.isArray() || !rows.isArray() || !rows[0].isArray() || rows[0].size() != names.size()) {
    return Response::Status(kBadRequest, "fields and values differ");
  }
  Json::Value& row = table_rows.emplace_back();
  for (Json::ArrayIndex i = 0; i < names.size(); ++i) {
    if (names[i].isString()) row[names[i].asString()] = rows[0][i];
  }
  return Accepted();
}

}  // namespace service
