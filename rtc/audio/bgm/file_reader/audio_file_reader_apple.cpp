#include <optional>

#include "platform/base/text.h"
#include "platform/net/url.h"
#include "rtc/audio/bgm/file_reader/audio_file_extension_repairer.h"
#include "rtc/audio/bgm/file_reader/audio_file_reader.h"
#include "rtc/audio/bgm/file_reader/url_loader.h"
#include "rtc/audio/bgm/music_format.h"
#include "rtc/audio/common_audio/resampler/resampler_wrapper.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {
namespace {

using platform::Failure;
using platform::Result;
using platform::codec::AudioStreamReader;

constexpr int32_t kDecodeError = -1;
// Whatever the codec's frames, decoding every 10 ms must outrun play at double speed.
constexpr int64_t kLeastPieceMs = 60;

// A reading that ends at once, with much of the file ahead, is tried again.
constexpr int64_t kEarlyEndMs = 300;
constexpr int64_t kMuchAheadMs = 1500;
constexpr int kMaxRetries = 3;

bool isNetStream(const std::string& path) {
  const std::string lower = platform::ToLower(path);
  return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("rtmp://") ||
         lower.starts_with("rtsp://");
}

Result<AudioStreamReader::Source> NetworkSource(const std::string& address) {
  const auto url = net::Url::Parse(address);
  if (!url) return Failure{"VykCAudioFileReaderApple BGM stream url is invalid: " + address};
  if (!url->scheme.starts_with("http"))
    return AudioStreamReader::Source{url->scheme + address.substr(url->scheme.size())};

  auto loader = std::make_shared<VykCFixNoSuffixUrlLoader>(address);
  const Result<std::string> probed = loader->Open();
  if (!probed) return probed.failure();
  const std::string suffix = fs::path(url->path).extension();
  return AudioStreamReader::Source{"dummy" + (suffix.empty() ? *probed : suffix), std::move(loader)};
}

class AudioFileReaderApple : public AudioFileReaderInterface {
 public:
  bool Open(const std::string& path) override;
  void Close() override { stream_.reset(); }
  bool SeekTo(int64_t position_ms) override;
  void SetOutputAudioParameters(int sample_rate, int channels) override;
  void SetDecodeDataCallback(AudioDecodeCallback* callback) override { callback_ = callback; }
  void Decode() override;
  int64_t GetDuration() override { return duration_ms_; }

 private:
  Result<AudioStreamReader::Source> BuildSource();
  bool StartReading();
  platform::Status Gather(AudioFrame* output);
  int64_t ReadLengthMs() const { return bytes_read_ * kBlockMs / BytesPerBlock(sample_rate_, channels_); }
  void OnEndOfStream();

  std::string path_;
  AudioDecodeCallback* callback_ = nullptr;
  std::optional<VykCAudioFileExtensionRepairer> repairer_;
  std::unique_ptr<AudioStreamReader> stream_;
  SilkResamplerWrapper resampler_;
  int sample_rate_ = kMusicSampleRate;
  int channels_ = kMusicChannels;
  int64_t duration_ms_ = 0;
  int64_t start_ms_ = 0;
  int64_t bytes_read_ = 0;  // Of output, since `start_ms_`.
  int retry_count_ = 0;
};

bool AudioFileReaderApple::Open(const std::string& path) {
  path_ = path;
  retry_count_ = 0;
  return StartReading();
}

Result<AudioStreamReader::Source> AudioFileReaderApple::BuildSource() {
  if (isNetStream(path_)) return NetworkSource(path_);
  std::error_code error;
  if (!fs::is_regular_file(path_, error)) return Failure{"not a file: " + path_};
  repairer_.emplace(fs::absolute(path_, error));
  return AudioStreamReader::Source{.location = repairer_->repairedFilePath(), .precise_duration = true};
}

bool AudioFileReaderApple::StartReading() {
  stream_.reset();
  auto source = BuildSource();
  auto stream = source ? AudioStreamReader::Open(*std::move(source)) : source.failure();
  if (!stream) {
    MISTRA_LOG(kWarning, "AudioEngine: {}", stream.error());
    return false;
  }
  stream_ = *std::move(stream);
  duration_ms_ = stream_->DurationMs();
  if (duration_ms_ <= 0) MISTRA_LOG(kWarning, "AudioEngine: Invalid duration: {}", duration_ms_);
  return true;
}

// A failure shows at the next Decode.
bool AudioFileReaderApple::SeekTo(int64_t position_ms) {
  start_ms_ = position_ms;
  bytes_read_ = 0;
  resampler_ = {};
  if (stream_ && !stream_->Seek(position_ms)) {
    MISTRA_LOG(kWarning, "AudioEngine: VykCAudioFileReaderApple Failed to start reading.");
    stream_.reset();
  }
  return true;
}

void AudioFileReaderApple::SetOutputAudioParameters(int sample_rate, int channels) {
  sample_rate_ = sample_rate;
  channels_ = channels;
}

void AudioFileReaderApple::Decode() {
  if (!stream_) return callback_->OnDecodeError(kDecodeError, "decode error. readerOutput is nil");
  AudioFrame output(0, sample_rate_, channels_);
  output.timestamp_ms = static_cast<uint32_t>(start_ms_ + ReadLengthMs());
  if (const platform::Status status = Gather(&output); !status) {
    return callback_->OnDecodeError(kDecodeError, status.error());
  }
  if (output.data.empty()) return OnEndOfStream();
  bytes_read_ += output.data.size();
  callback_->OnDecodeData(output);
}

platform::Status AudioFileReaderApple::Gather(AudioFrame* output) {
  const size_t wanted = BytesPerBlock(sample_rate_, channels_) * kLeastPieceMs / kBlockMs;
  output->data.EnsureCapacity(2 * wanted);
  while (output->data.size() < wanted) {
    const auto piece = stream_->Read();
    if (!piece) return piece.failure();
    if (piece->samples.empty()) break;
    if (piece->sample_rate < ResamplerWrapper::kMinRate || piece->sample_rate > ResamplerWrapper::kMaxRate) {
      return Failure{"decode error"};
    }
    AudioFrame frame(0, piece->sample_rate, piece->channels);
    frame.data.SetData(piece->samples.data(), piece->samples.size() * kBytesPerSample);
    resampler_.ResampleInPlace(&frame, sample_rate_, channels_);
    output->data.AppendData(frame.data.data(), frame.data.size());
  }
  return {};
}

void AudioFileReaderApple::OnEndOfStream() {
  const bool is_end_at_beginning =
      ReadLengthMs() < kEarlyEndMs && start_ms_ + ReadLengthMs() + kMuchAheadMs < duration_ms_;
  if (!is_end_at_beginning) return callback_->OnDecodeEndOfFile();
  MISTRA_LOG(kWarning, "reader status is not completed, retry {}", retry_count_);
  if (retry_count_++ >= kMaxRetries || !StartReading()) return callback_->OnDecodeError(kDecodeError, "decode error");
  SeekTo(start_ms_);
}

}  // namespace

std::unique_ptr<AudioFileReaderInterface> AudioFileReaderInterface::CreateReader() {
  return std::make_unique<AudioFileReaderApple>();
}

}  // namespace mistra::audio
