#pragma once

#include <future>
#include <map>

#include "platform/codec/audio_stream_reader.h"
#include "platform/net/http_client.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra::audio {

// Reads music from a web address in ranges, one ahead of the decoder. Addresses with a suffix come this way too, since
// the decoder's own HTTP knows nothing of the deployment's proxy and authorities. One thread at a time.
class VykCFixNoSuffixUrlLoader : public platform::codec::ByteSource {
 public:
  explicit VykCFixNoSuffixUrlLoader(std::string url);

  // Fetches the head of the file, and returns the suffix that suits it.
  platform::Result<std::string> Open();
  int64_t Size() const override { return size_; }
  platform::Result<size_t> ReadAt(int64_t offset, std::span<uint8_t> bytes) override;

  static std::string probeAudioTypeWithHeadData(std::string_view head, std::string_view content_type);

 private:
  std::shared_future<net::HttpResponse>& Request(int64_t index);
  platform::Result<const net::HttpResponse*> Fetch(int64_t index);

  const std::string url_;
  int64_t size_ = 0;
  bool has_ranges_ = true;  // Otherwise the first answer is the whole file.
  std::map<int64_t, std::shared_future<net::HttpResponse>> ranges_;
  net::HttpClient http_;
};

}  // namespace mistra::audio
