#include <algorithm>
#include <filesystem>

#include "platform/camera/backends.h"
#include "platform/codec/ffmpeg.h"
#include "platform/codec/pixel_transfer.h"
#include "platform/system/settings.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace platform::camera {
namespace {

using namespace std::chrono_literals;
using codec::PixelLayout;

constexpr int kHighestFrameRate = 60;
constexpr AVRational kAssumedFrameRate{25, 1};
// After a longer stall the file goes on where it was, and does not hurry to catch up.
constexpr task::Duration kLongestLag = 500ms;

struct CloseInput {
  void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};

// The largest even size of the picture's shape inside the mode; the mode itself for a picture of its shape.
std::pair<int, int> FittedSize(int width, int height, const Mode& mode) {
  const int64_t across = int64_t{mode.height} * width;  // Compared with mode.width * height.
  if (across == int64_t{mode.width} * height) return {mode.width, mode.height};
  if (across < int64_t{mode.width} * height) return {std::max<int>(across / height & ~1, 2), mode.height};
  return {mode.width, std::max<int>(int64_t{mode.width} * height / width & ~1, 2)};
}

// One pass over the pictures of a file.
class Playback {
 public:
  bool Open(const std::string& path) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);  // A playlist must not reach for the network.
    AVFormatContext* input = nullptr;
    avformat_open_input(&input, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    input_.reset(input);
    if (!input || avformat_find_stream_info(input, nullptr) < 0) return false;

    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    decoder_ = codec::NewCodecContext(codec);
    if (stream_ < 0 || !decoder_) return false;
    AVRational rate = av_guess_frame_rate(input, input->streams[stream_], nullptr);
    if (rate.num <= 0 || rate.den <= 0) rate = kAssumedFrameRate;
    picture_duration_ = std::max<task::Duration>(task::Duration(1s) * rate.den / rate.num, 1ms);
    return avcodec_parameters_to_context(decoder_.get(), input->streams[stream_]->codecpar) >= 0 &&
           avcodec_open2(decoder_.get(), nullptr, nullptr) >= 0;
  }

  // Null at the end.
  codec::AvPtr<AVFrame> Next() {
    codec::AvPtr<AVFrame> frame(av_frame_alloc());
    const codec::AvPtr<AVPacket> packet(av_packet_alloc());
    while (avcodec_receive_frame(decoder_.get(), frame.get()) < 0) {
      av_packet_unref(packet.get());
      if (av_read_frame(input_.get(), packet.get()) < 0) {
        if (avcodec_send_packet(decoder_.get(), nullptr) < 0) return nullptr;
      } else if (packet->stream_index == stream_) {
        avcodec_send_packet(decoder_.get(), packet.get());
      }
    }
    ++picture_count_;
    return frame;
  }

  task::Duration picture_duration() const { return picture_duration_; }
  int64_t picture_count() const { return picture_count_; }

 private:
  std::unique_ptr<AVFormatContext, CloseInput> input_;
  codec::AvPtr<AVCodecContext> decoder_;
  int stream_ = -1;
  task::Duration picture_duration_{};
  int64_t picture_count_ = 0;
};

class FileCamera final : public Camera {
 public:
  FileCamera(std::string path, const Mode& mode, Listener listener)
      : path_(std::move(path)), mode_(mode), listener_(std::move(listener)) {}

  bool Start() {
    if (!Rewind()) return false;
    const task::Duration period = task::Duration(1s) / std::clamp(mode_.frame_rate, 1, kHighestFrameRate);
    // Ticks fall in the middle of pictures, so that jitter neither repeats nor skips one.
    picture_end_ = task::Now() + period + playback_.picture_duration() / 2;
    timer_.StartRepeating(period, [this] { Tick(); });
    return true;
  }

 private:
  bool Rewind() {
    playback_ = Playback();
    picture_ = playback_.Open(path_) ? playback_.Next() : nullptr;
    if (!picture_) listener_.on_failure("cannot play " + path_);
    return picture_ != nullptr;
  }

  bool Advance() {
    auto next = playback_.Next();
    const bool is_still_image = !next && playback_.picture_count() == 1;
    if (is_still_image) return true;
    picture_ = std::move(next);
    return picture_ || Rewind();
  }

  void Tick() {
    const task::TimePoint now = task::Now();
    for (picture_end_ = std::max(picture_end_, now - kLongestLag); picture_end_ <= now;) {
      if (!Advance()) return timer_.Stop();
      picture_end_ += playback_.picture_duration();
    }
    if (auto frame = Convert()) listener_.on_frame(std::move(frame));
  }

  // As a device would, the file keeps the shape of its pictures: they are scaled to fit inside the mode, never cut
  // to its shape, so that an encoder of another shape trims the picture itself and not a part of it again.
  codec::PixelBufferRef Convert() {
    auto decoded = codec::ImportPicture(*picture_, PixelLayout::kNv12, decoded_pool_);
    if (!decoded) return nullptr;
    const auto [width, height] = FittedSize(decoded->width(), decoded->height(), mode_);
    const codec::PictureFormat format{PixelLayout::kNv12, width, height};
    if (decoded->format() == format) return decoded;
    auto scaled = scaled_pool_.Take(format);
    if (!scaled) return nullptr;
    scaled->set_matrix(decoded->matrix());
    codec::Transfer(decoded->view(), *scaled);
    return scaled;
  }

  const std::string path_;
  const Mode mode_;
  const Listener listener_;
  Playback playback_;
  codec::AvPtr<AVFrame> picture_;
  task::TimePoint picture_end_;
  codec::PixelBufferPool decoded_pool_;
  codec::PixelBufferPool scaled_pool_;
  task::Timer timer_;
};

}  // namespace

std::vector<Device> ListFileCameras() {
  std::vector<Device> devices;
  std::error_code error;
  for (const auto& file : std::filesystem::directory_iterator(system::SettingString("camera_folder"), error)) {
    const std::string name = file.path().stem();
    if (file.is_regular_file(error) && !name.starts_with('.')) devices.push_back({file.path(), name});
  }
  std::ranges::sort(devices, {}, &Device::id);
  return devices;
}

std::unique_ptr<Camera> OpenFileCamera(const std::string& id, const Mode& mode, const Camera::Listener& listener) {
  auto camera = std::make_unique<FileCamera>(id, mode, listener);
  return camera->Start() ? std::move(camera) : nullptr;
}

}  // namespace platform::camera
