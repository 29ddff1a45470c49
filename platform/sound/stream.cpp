#include "platform/sound/stream.h"

#include <mutex>
#include <utility>

#include "platform/sound/connection.h"

namespace platform::sound {
namespace {

constexpr pa_usec_t kBlockTime = 10 * PA_USEC_PER_MSEC;
constexpr pa_usec_t kPlayoutLatency = 60 * PA_USEC_PER_MSEC;
constexpr uint32_t kServerDefault = UINT32_MAX;

StreamError ErrorFor(int code) { return {code, pa_strerror(code)}; }

class PulseStream : public Stream {
 public:
  explicit PulseStream(Options options)
      : options_(std::move(options)), connection_(options_.fill ? "SoundPlayout" : "SoundCapture") {}

  ~PulseStream() override {
    std::lock_guard lock(connection_);
    if (!stream_) return;
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
  }

  StreamError Start() {
    const auto endpoint = FindEndpoint(options_.device, options_.fill ? Side::kOutput : Side::kInput);
    if (!endpoint) return ErrorFor(PA_ERR_NOENTITY);
    std::lock_guard lock(connection_);
    if (connection_.Connect() && Attach(endpoint->unique_id.c_str())) {
      connection_.WaitUntil([this] { return pa_stream_get_state(stream_) != PA_STREAM_CREATING; });
    }
    return running_ ? StreamError() : ErrorFor(connection_.LastError() ? connection_.LastError() : PA_ERR_UNKNOWN);
  }

 private:
  static PulseStream* From(void* self) { return static_cast<PulseStream*>(self); }

  bool Attach(const char* device) {
    const pa_sample_spec format{PA_SAMPLE_S16NE, uint32_t(options_.sample_rate), uint8_t(options_.channels)};
    stream_ = pa_stream_new(connection_.context(), options_.fill ? "Playout" : "Capture", &format, nullptr);
    if (!stream_) return false;
    pa_stream_set_state_callback(
        stream_, [](pa_stream*, void* self) { From(self)->OnState(); }, this);

    const uint32_t block = pa_usec_to_bytes(kBlockTime, &format);
    const pa_buffer_attr buffering{.maxlength = kServerDefault,
                                   .tlength = uint32_t(pa_usec_to_bytes(kPlayoutLatency, &format)),
                                   .prebuf = kServerDefault,
                                   .minreq = block,
                                   .fragsize = block};
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (options_.fill) {
      pa_stream_set_write_callback(
          stream_, [](pa_stream*, size_t size, void* self) { From(self)->Write(size); }, this);
      return pa_stream_connect_playback(stream_, device, &buffering, flags, nullptr, nullptr) == 0;
    }
    pa_stream_set_read_callback(
        stream_, [](pa_stream*, size_t, void* self) { From(self)->Read(); }, this);
    return pa_stream_connect_record(stream_, device, &buffering, flags) == 0;
  }

  void OnState() {
    const bool was_running = std::exchange(running_, pa_stream_get_state(stream_) == PA_STREAM_READY);
    if (was_running && !running_ && options_.on_lost) options_.on_lost(ErrorFor(connection_.LastError()));
    connection_.Wake();
  }

  void Write(size_t size) {
    scratch_.resize(size);
    options_.fill(scratch_);
    pa_stream_write(stream_, scratch_.data(), size, nullptr, 0, PA_SEEK_RELATIVE);
  }

  void Read() {
    const void* data = nullptr;
    size_t size = 0;
    while (pa_stream_peek(stream_, &data, &size) == 0 && size > 0) {
      if (!data) {  // A hole. Silence in its place keeps the time.
        scratch_.assign(size, 0);
        data = scratch_.data();
      }
      options_.on_captured({static_cast<const uint8_t*>(data), size});
      pa_stream_drop(stream_);
    }
  }

  const Options options_;
  bool running_ = false;
  std::vector<uint8_t> scratch_;
  pa_stream* stream_ = nullptr;
  Connection connection_;
};

}  // namespace

std::unique_ptr<Stream> Stream::Open(Options options, StreamError* error) {
  auto stream = std::make_unique<PulseStream>(std::move(options));
  *error = stream->Start();
  return error->code == 0 ? std::move(stream) : nullptr;
}

}  // namespace platform::sound
