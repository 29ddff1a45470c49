/*
 * Carries media and extra data between the engine and the application's listeners, wrapping the
 * bytes in buffers that the listener can read and fill. The engine's calls hold a shared lock
 * while the listener runs, so several may overlap. What a listener writes is taken over only if it
 * returns true and left some bytes.
 */
#include "rtc/sdk/wavo/pipeline/listener_adapters.h"

#include <mutex>

#include "rtc/audio/common_audio/audio_packet.h"
#include "rtc/mistra_base/buffer/buffer.h"
#include "rtc/mistra_base/video/video_frame.h"

namespace mistra::wavo {
namespace {

// The same number as the big video stream; a listener tells the two apart by which of its methods
// is called.
constexpr int kAudioStreamType = 0;

class VykMistraBufferWithCopyOnWrite final : public VykMistraBuffer {
 public:
  explicit VykMistraBufferWithCopyOnWrite(CopyOnWriteBuffer bytes = {}) : bytes_(std::move(bytes)) {}

  // Null until there is capacity. After EnsureCapacity a listener may write here while the size is
  // still 0, and then call SetSize.
  uint8_t* data() override { return bytes_.capacity() > 0 ? bytes_.MutableData() : nullptr; }
  const uint8_t* cdata() const override { return bytes_.data(); }
  size_t size() const override { return bytes_.size(); }
  void SetSize(size_t size) override { bytes_.SetSize(size); }
  void EnsureCapacity(size_t capacity) override { bytes_.EnsureCapacity(capacity); }

  const CopyOnWriteBuffer& bytes() const { return bytes_; }

 private:
  CopyOnWriteBuffer bytes_;
};

// Extra data may be an application's secret. A zero follows the bytes, so that they can be read as text.
class VykMistraBufferWithBufferZeroOnFree final : public VykMistraBuffer {
 public:
  uint8_t* data() override { return bytes_.data(); }
  const uint8_t* cdata() const override { return bytes_.data(); }
  // The closing zero is not counted: after SetSize(5) six bytes are stored and this gives 5.
  // Nothing is stored before the first SetSize, hence the check against going below zero.
  size_t size() const override { return bytes_.empty() ? 0 : bytes_.size() - 1; }
  // One more for the closing zero, so that a later SetSize(capacity) fits.
  void EnsureCapacity(size_t capacity) override { bytes_.EnsureCapacity(capacity + 1); }
  void SetSize(size_t size) override {
    // Shrinking leaves the dropped bytes in memory still owned by the buffer, so they are wiped
    // here: going from 10 to 4 clears the six bytes from index 4 on.
    if (size < this->size()) ExplicitZeroMemory(data() + size, this->size() - size);
    bytes_.SetSize(size + 1);
    bytes_[size] = 0;
  }

 private:
  ZeroOnFreeBuffer bytes_;
};

int StreamTypeToWavoVideoStreamType(::wavo::StreamType type) {
  switch (type) {
    case ::wavo::StreamType::kBigStream:
      return 0;
    case ::wavo::StreamType::kSmallStream:
      return 1;
    case ::wavo::StreamType::kSubStream:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

void EncodedDataProcessingListener::Reset(Listener* listener) {
  // Waits for the calls under way, which hold the lock shared. From inside a listener it would
  // wait for itself.
  std::lock_guard lock(mutex_);
  listener_ = listener;
}

void EncodedDataProcessingListener::DidEncodeVideo(::wavo::StreamType type, video::VideoFrame* frame) {
  Process(&Listener::didEncodeVideo, "", StreamTypeToWavoVideoStreamType(type), frame->data);
}

void EncodedDataProcessingListener::WillDecodeVideo(const std::string& user_id, ::wavo::StreamType type,
                                                    video::VideoFrame* frame) {
  Process(&Listener::willDecodeVideo, user_id, StreamTypeToWavoVideoStreamType(type), frame->data);
}

void EncodedDataProcessingListener::DidEncodeAudio(audio::AudioPacket* packet) {
  Process(&Listener::didEncodeAudio, "", kAudioStreamType, packet->payload);
}

void EncodedDataProcessingListener::WillDecodeAudio(const std::string& user_id, audio::AudioPacket* packet) {
  Process(&Listener::willDecodeAudio, user_id, kAudioStreamType, packet->payload);
}

void EncodedDataProcessingListener::Process(bool (Listener::*method)(VykMistraEncodedData&), const std::string& user_id,
                                            int stream_type, CopyOnWriteBuffer& media) {
  std::shared_lock lock(mutex_);
  if (!listener_) return;
  const VykMistraBufferWithCopyOnWrite input(media);
  VykMistraBufferWithCopyOnWrite processed;
  // An empty user id, which the two encoding calls pass, reaches the listener as null.
  VykMistraEncodedData record{user_id.empty() ? nullptr : user_id.c_str(), stream_type, &input, &processed};
  // On false, or with nothing written, the media stays as it was, so a listener cannot empty a
  // frame.
  if ((listener_->*method)(record) && processed.size() > 0) media = processed.bytes();
}

void AudioPacketExtraDataListener::SetListener(IWavoAudioPacketListener* listener) {
  std::lock_guard lock(mutex_);
  listener_ = listener;
}

void AudioPacketExtraDataListener::OnReceiveAudioExtraData(const std::string& user_id, const CopyOnWriteBuffer& data) {
  std::shared_lock lock(mutex_);
  if (!listener_ || data.empty()) return;
  VykMistraBufferWithBufferZeroOnFree buffer;
  buffer.SetSize(data.size());
  // The listener gets a copy, so its changes do not reach the engine's data, and its return value
  // is not used.
  std::ranges::copy(data, buffer.data());
  WavoAudioPacketData record{user_id.c_str(), &buffer};
  listener_->onReceivedAudioPacket(record);
}

void AudioPacketExtraDataListener::OnSendAudioPacketExtraData(const std::string&, CopyOnWriteBuffer& data) {
  std::shared_lock lock(mutex_);
  if (!listener_) return;
  // Starts empty: extra data already in the packet is not shown to the listener, and is replaced
  // only when the listener accepts and has written something.
  VykMistraBufferWithBufferZeroOnFree buffer;
  WavoAudioPacketData record{"", &buffer};
  if (listener_->onSendingAudioPacket(record) && buffer.size() > 0) data.SetData(buffer.cdata(), buffer.size());
}

}  // namespace mistra::wavo
