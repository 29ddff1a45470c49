#include "tests/service/sdk_cloud/completion_reports.h"

#include "tests/service/core/text.h"

namespace service {
namespace {

constexpr size_t kMostReports = 1000;
constexpr size_t kOuterHeadSize = 18;
constexpr size_t kBlock = 8;
constexpr size_t kTrailerSize = 7;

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
  if (text.size() < 3 * kBlock || text.size() % kBlock != 0) return {};
  std::string stream;
  std::string mixed(kBlock, '\0');
  for (size_t at = 0; at < text.size(); at += kBlock) {
    mixed = TeaDecipher(Xor(mixed, text.substr(at)), key);
    stream += at == 0 ? mixed : Xor(mixed, text.substr(at - kBlock));
  }
  if (!stream.ends_with(std::string(kTrailerSize, '\0'))) return {};
  stream.resize(stream.size() - kTrailerSize);
  return stream.substr(3 + (stream[0] & 7));
}

}  // namespace

CompletionReports::CompletionReports(LocalService& service) : service_(service), key_(RandomHex(8)) {
  service.SetSetting("sdk_report_key", key_);
  service.http().Route("completion*.quillon.test", "*", std::bind_front(&CompletionReports::Take, this));
}

std::vector<std::string> CompletionReports::Received() const {
  const auto lock = service_.Lock();
  return {received_.begin(), received_.end()};
}

// The whole, the inner head and the body each begin with a length that counts itself.
Response CompletionReports::Take(const Request& request) {
  const std::string_view packet = request.body;
  if (packet.size() < kOuterHeadSize || ReadBigEndian32(packet) != packet.size()) return Response::Status(400);
  const std::string inner = Deciphered(packet.substr(kOuterHeadSize), key_);
  const std::string head = inner.substr(0, ReadBigEndian32(inner));
  const std::string body = inner.substr(head.size());
  if (head.find("VIZerezurEvozirOvo.C2S") == head.npos || body.size() < 4 || ReadBigEndian32(body) != body.size()) {
    return Response::Status(400);
  }
  received_.push_back(body.substr(4));
  if (received_.size() > kMostReports) received_.pop_front();
  return Response::Status(200);
}

}  // namespace service
