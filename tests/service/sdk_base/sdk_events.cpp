/*
 * Receives event reports and keeps the latest ones for tests to read. Take inflates and parses a
 * request's body, stores it if it is an object with a data array, and answers with the values set
 * through Tune plus its verdict.
 */
#include "tests/service/sdk_base/sdk_events.h"

#include <zlib.h>

#include "tests/service/core/text.h"

namespace service {
namespace {

constexpr size_t kMostPackets = 10'000;
constexpr size_t kLargestPacket = 1 << 20;

// Empty unless the stream is whole.
std::string Inflated(std::string deflated) {
  // The output buffer is also the limit: a report that inflates to more than 1 MiB never reaches
  // the stream's end and comes back empty.
  std::string text(kLargestPacket, '\0');
  z_stream stream{.next_in = reinterpret_cast<Bytef*>(deflated.data()),
                  .avail_in = static_cast<uInt>(deflated.size()),
                  .next_out = reinterpret_cast<Bytef*>(text.data()),
                  .avail_out = kLargestPacket};
  // Negative window bits mean raw deflate, with no zlib header or checksum.
  inflateInit2(&stream, -MAX_WBITS);
  text.resize(inflate(&stream, Z_FINISH) == Z_STREAM_END ? stream.total_out : 0);
  inflateEnd(&stream);
  return text;
}

}  // namespace

SdkEvents::SdkEvents(LocalService& service) : service_(service) {
  service.http().Route("sdkevents*.quillon.test", "/mistra", std::bind_front(&SdkEvents::Take, this));
}

std::vector<Json::Value> SdkEvents::Packets() const {
  const auto lock = service_.Lock();
  return {packets_.begin(), packets_.end()};
}

void SdkEvents::Tune(const std::string& key, int value) {
  const auto lock = service_.Lock();
  tuning_[key] = value;
}

Response SdkEvents::Take(const Request& request) {
  const Json::Value packet = ParseJson(Inflated(request.body));
  const bool well_formed = packet.isObject() && packet["data"].isArray();
  if (well_formed) packets_.push_back(packet);
  if (packets_.size() > kMostPackets) packets_.pop_front();
  // Working on a copy keeps the verdict out of the tuned values.
  Json::Value answer = tuning_;
  answer["bytes_errinfo"] = well_formed ? "success" : "malformed packet";
  return Response::Json(answer);
}

}  // namespace service
