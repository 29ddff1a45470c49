/*
 * Takes enciphered reports over HTTP, checks their framing and keeps the deciphered bodies for
 * Received. The key is made afresh for each instance and published as a setting, so sender and
 * receiver share it.
 */
#include "tests/service/sdk_cloud/completion_reports.h"

#include "tests/service/core/tea.h"
#include "tests/service/core/text.h"

namespace service {
namespace {

constexpr size_t kMostReports = 1000;
constexpr size_t kOuterHeadSize = 18;
constexpr size_t kLeastBlocks = 3;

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
  // The size is tested first, so the length is read only from a packet that has a whole outer
  // head.
  if (packet.size() < kOuterHeadSize || ReadBigEndian32(packet) != packet.size()) return Response::Status(400);
  const std::string inner = TeaDeciphered(packet.substr(kOuterHeadSize), key_, kLeastBlocks);
  // A length beyond the end makes the head take everything, which leaves the body empty and the
  // report refused below.
  const std::string head = inner.substr(0, ReadBigEndian32(inner));
  const std::string body = inner.substr(head.size());
  if (head.find("VIZerezurEvozirOvo.C2S") == head.npos || body.size() < 4 || ReadBigEndian32(body) != body.size()) {
    return Response::Status(400);
  }
  received_.push_back(body.substr(4));
  // Drops the oldest report once there are more than 1000.
  if (received_.size() > kMostReports) received_.pop_front();
  return Response::Status(200);
}

}  // namespace service
