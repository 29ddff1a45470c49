#include "tests/service/reports/usage_reports.h"

#include "tests/service/core/tea.h"
#include "tests/service/core/text.h"

namespace service {
namespace {

constexpr size_t kLeastBlocks = 2;
constexpr size_t kMostReports = 1000;

}  // namespace

UsageReports::UsageReports(LocalService& service) : service_(service), key_(RandomHex(8)) {
  service.SetSetting("vqn_report_key", key_);
  service.SetSetting("vqn_report_url", "http://usage.quillon.test/vqn/report");
  service.http().Route("usage.quillon.test", "/vqn/report", std::bind_front(&UsageReports::Take, this));
}

std::vector<std::map<std::string, std::string>> UsageReports::Received() const {
  const auto lock = service_.Lock();
  return received_;
}

// A report names its time, platform and table before its own items.
Response UsageReports::Take(const Request& request) {
  if (request.method != "POST") return Response::Status(405);
  const std::string text = TeaDeciphered(request.body, key_, kLeastBlocks);
  std::map<std::string, std::string> items;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('&', at);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(at, end - at);
    const size_t equals = pair.find('=');
    if (equals == std::string::npos) return Response::Status(400, "not a report");
    items[pair.substr(0, equals)] = pair.substr(equals + 1);
    at = end + 1;
  }
  for (const char* key : {"gmt_time_stamp", "platform", "dc_table"})
    if (!items.count(key)) return Response::Status(400, "no common items");
  received_.push_back(std::move(items));
  if (received_.size() > kMostReports) received_.erase(received_.begin());
  return Response::Status(200);
}

}  // namespace service
