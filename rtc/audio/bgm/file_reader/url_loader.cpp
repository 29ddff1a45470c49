#include "rtc/audio/bgm/file_reader/url_loader.h"

#include <algorithm>

#include "platform/base/text.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {
namespace {

using platform::Failure;
using platform::Result;

constexpr int64_t kRangeBytes = 128 * 1024;
constexpr int64_t kRangesKeptEachWay = 32;
constexpr size_t kLargestWholeFile = 128 << 20;
constexpr size_t kProbeBytes = 16;
constexpr int kOk = 200;
constexpr int kPartialContent = 206;

constexpr std::pair<std::string_view, const char*> kSuffixOfType[] = {
    {"audio/mpeg", ".mp3"},  {"audio/mp4", ".m4a"},   {"audio/x-m4a", ".m4a"},
    {"video/mp4", ".mp4"},   {"audio/aac", ".aac"},   {"audio/wav", ".wav"},
    {"audio/x-wav", ".wav"}, {"audio/flac", ".flac"}, {"audio/ogg", ".ogg"},
};

std::string_view HeaderOf(const net::HttpResponse& response, const char* name) {
  const auto found = response.headers.find(name);
  return found == response.headers.end() ? std::string_view() : found->second;
}

// The size of the file, if the answer is the very range that was asked for.
std::optional<int64_t> CheckRange(const net::HttpResponse& response, int64_t first) {
  const std::string_view range = HeaderOf(response, "Content-Range");
  const auto size = platform::ParseNumber<int64_t>(range.substr(range.rfind('/') + 1));
  if (response.status != kPartialContent || !size || *size <= first) return std::nullopt;
  const int64_t length = std::min(kRangeBytes, *size - first);
  const bool matches = range == Format("bytes {}-{}/{}", first, first + length - 1, *size);
  return matches && std::ssize(response.body) == length ? size : std::nullopt;
}

}  // namespace

VykCFixNoSuffixUrlLoader::VykCFixNoSuffixUrlLoader(std::string url)
    : url_(std::move(url)), http_({.max_body_size = kLargestWholeFile}) {}

Result<std::string> VykCFixNoSuffixUrlLoader::Open() {
  const net::HttpResponse& head = Request(0).get();
  has_ranges_ = head.status != kOk;
  size_ = has_ranges_ ? CheckRange(head, 0).value_or(0) : std::ssize(head.body);
  if (const auto checked = Fetch(0); !checked) return checked.failure();
  return probeAudioTypeWithHeadData(std::string_view(head.body).substr(0, kProbeBytes), HeaderOf(head, "Content-Type"));
}

Result<size_t> VykCFixNoSuffixUrlLoader::ReadAt(int64_t offset, std::span<uint8_t> bytes) {
  if (offset >= size_) return 0;
  const int64_t index = has_ranges_ ? offset / kRangeBytes : 0;
  std::erase_if(ranges_, [index](const auto& range) { return std::abs(range.first - index) > kRangesKeptEachWay; });
  const auto response = Fetch(index);
  if (!response) return response.failure();
  if (has_ranges_ && size_ - index * kRangeBytes > kRangeBytes) Request(index + 1);
  return (*response)->body.copy(reinterpret_cast<char*>(bytes.data()), bytes.size(), offset - index * kRangeBytes);
}

std::string VykCFixNoSuffixUrlLoader::probeAudioTypeWithHeadData(std::string_view head, std::string_view content_type) {
  for (const auto& [type, suffix] : kSuffixOfType) {
    if (content_type.starts_with(type)) return suffix;
  }
  return head.find("M4A") != head.npos ? ".m4a" : ".mp3";
}

std::shared_future<net::HttpResponse>& VykCFixNoSuffixUrlLoader::Request(int64_t index) {
  std::shared_future<net::HttpResponse>& answer = ranges_[index];
  if (answer.valid()) return answer;
  std::promise<net::HttpResponse> promise;
  answer = promise.get_future();
  const int64_t first = index * kRangeBytes;
  http_.Send(
      {.url = url_, .headers = {{"Range", Format("bytes={}-{}", first, first + kRangeBytes - 1)}}},
      [promise = std::move(promise)](net::HttpResponse response) mutable { promise.set_value(std::move(response)); });
  return answer;
}

Result<const net::HttpResponse*> VykCFixNoSuffixUrlLoader::Fetch(int64_t index) {
  const net::HttpResponse& response = Request(index).get();
  if (response.error == net::kOk && (!has_ranges_ || CheckRange(response, index * kRangeBytes) == size_))
    return &response;
  const Failure failure{response.error != net::kOk ? response.error_text
                                                   : Format("not the range asked for, status {}", response.status)};
  ranges_.erase(index);
  return failure;
}

}  // namespace mistra::audio
