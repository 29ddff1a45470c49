#include "tests/service/reports/usage_reports.h"

#include "tests/service/core/text.h"

namespace service {
namespace {

constexpr size_t kBlock = 8;
constexpr size_t kTrailerSize = 7;
constexpr size_t kMostReports = 1000;

std::string Xor(std::string a, std::string_view b) {
  for (size_t i = 0; i < a.size(); ++i) a[i] ^= b[i];
  return a;
}

std::string TeaDecipher(std::string_view block, std::string_view key) {
  const auto k = [key](int word) { return ReadBigEndian32(key.substr(4 * word)); };
  uint32_t y = ReadBigEndian32(block);
  uint32_t z = ReadBigEndian32(block.substr(4));
  for (uint32_t sum = 0xE3779B90; sum != 0; sum -= 0x9E3779B9) {
    z -= ((y << 4) + k(2)) ^ (y + sum) ^ ((y >> 5) + k(3));
    y -= ((z << 4) + k(0)) ^ (z + sum) ^ ((z >> 5) + k(1));
  }
  return BigEndian32(y) + BigEndian32(z);
}

// Empty for a damaged text.
std::string Deciphered(std::string_view text, std::string_view key) {
  if (text.size() < 2 * kBlock || text.size() % kBlock != 0) return {};
  std::string stream;
  std::string mixed(kBlock, '\0');
  for (size_t at = 0; at < text.size(); at += kBlock) {
    mixed = TeaDecipher(Xor(mixed, text.substr(at)), key);
    stream += at == 0 ? mixed : Xor(mixed, text.substr(at - kBlock));
  }
  if (!stream.ends_with(std::string(kTrailerSize, '\0'))) return {};
  stream.resize(stream.size() - kTrailerSize);
  size_t start = 3 + (stream[0] & 7);
  return start <= stream.size() ? stream.substr(start) : std::string();
}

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
  const std::string text = Deciphered(request.body, key_);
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
