#include "lite/application/Brisa/util/misc/sound_player.h"

#include <QFile>
#include <QUrl>
#include <algorithm>

#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/codec/audio_file.h"
#include "platform/sound/stream.h"
#include "platform/task/thread.h"

namespace Zuz::Misc {
namespace {

namespace sound = platform::sound;

constexpr char kLogTag[] = "PlayMusic";
constexpr int kSampleRate = 48000;
constexpr int kChannels = 2;
constexpr int kVolumePercent = 50;
// Half a second of silence pushes the end of a sound through the server's buffers before the stream is closed.
constexpr size_t kTailSamples = kSampleRate * kChannels / 2;

std::vector<int16_t> LoadSound(const QUrl& url) {
  QFile file(url.scheme() == "qrc" ? ':' + url.path() : url.toString(QUrl::PreferLocalFile));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const std::span content(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
  return platform::codec::DecodeAudioFile(content, kSampleRate, kChannels);
}

// Works on a thread of its own, because opening a stream waits for the sound server.
class SoundPlayer {
 public:
  void Play(const QUrl& url) {
    thread_.Post([this, url] { Start(url); });
  }

 private:
  void Start(const QUrl& url) {
    stream_.reset();
    samples_ = LoadSound(url);
    if (samples_.empty()) return ZUZ_LOG(kLogTag, "no sound in {}", url.toString());
    for (int16_t& sample : samples_) sample = static_cast<int16_t>(sample * kVolumePercent / 100);
    samples_.resize(samples_.size() + kTailSamples);
    played_bytes_ = 0;

    sound::StreamError error;
    stream_ = sound::Stream::Open({.device = sound::DefaultDevice(sound::Side::kOutput),
                                   .sample_rate = kSampleRate,
                                   .channels = kChannels,
                                   .fill = std::bind_front(&SoundPlayer::Fill, this)},
                                  &error);
    if (!stream_) ZUZ_LOG(kLogTag, "no speaker: {}", error.message);
  }

  // The stream's thread.
  void Fill(std::span<uint8_t> block) {
    const std::span<const uint8_t> rest = Unplayed();
    const size_t count = std::min(rest.size(), block.size());
    std::ranges::copy(rest.first(count), block.begin());
    std::ranges::fill(block.subspan(count), 0);
    played_bytes_ += count;
    if (count == rest.size()) thread_.Post([this] { CloseIfFinished(); });
  }

  // Another sound may have begun meanwhile.
  void CloseIfFinished() {
    if (stream_ && Unplayed().empty()) stream_.reset();
  }

  std::span<const uint8_t> Unplayed() const {
    const std::span all(reinterpret_cast<const uint8_t*>(samples_.data()), samples_.size() * sizeof(int16_t));
    return all.subspan(played_bytes_);
  }

  std::vector<int16_t> samples_;  // Changed only while there is no stream.
  std::atomic<size_t> played_bytes_ = 0;
  std::unique_ptr<sound::Stream> stream_;
  platform::task::Thread thread_{"sound-player"};
};

}  // namespace

void PlayMusic(const QString& url) {
  // Never destroyed, so that a silent sound server cannot hold up the end of the process.
  static auto* const player = new SoundPlayer;
  player->Play(QUrl(url));
}

}  // namespace Zuz::Misc
