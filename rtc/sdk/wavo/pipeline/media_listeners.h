#pragma once

#include <cstddef>
#include <cstdint>

// How an application sees and rewrites the media of a room. The listeners are called on the media threads, several at
// once, and must not be replaced from inside a call. A record is valid during the call only.
namespace mistra {

class VykMistraBuffer {
 public:
  virtual ~VykMistraBuffer() = default;

  virtual uint8_t* data() = 0;
  virtual const uint8_t* cdata() const = 0;
  virtual size_t size() const = 0;
  virtual void SetSize(size_t size) = 0;
  virtual void EnsureCapacity(size_t capacity) = 0;
};

struct VykMistraEncodedData {
  const char* userId = nullptr;  // Null for local media.
  int streamType = 0;            // 0 big, 1 small, 2 sub, -1 other video; 0 for audio.
  const VykMistraBuffer* inputData = nullptr;
  VykMistraBuffer* processedData = nullptr;
};

// True asks for the processed data to be used, if there is any.
class IVykMistraEncodedDataProcessingListener {
 public:
  virtual ~IVykMistraEncodedDataProcessingListener() = default;

  virtual bool didEncodeVideo(VykMistraEncodedData&) { return false; }
  virtual bool willDecodeVideo(VykMistraEncodedData&) { return false; }
  virtual bool didEncodeAudio(VykMistraEncodedData&) { return false; }
  virtual bool willDecodeAudio(VykMistraEncodedData&) { return false; }
};

struct WavoAudioPacketData {
  const char* userId = nullptr;  // The sender; empty for an outgoing packet.
  VykMistraBuffer* extraData = nullptr;
};

class IWavoAudioPacketListener {
 public:
  virtual ~IWavoAudioPacketListener() = default;

  virtual bool onReceivedAudioPacket(WavoAudioPacketData&) { return false; }
  // True attaches what was put into the extra data.
  virtual bool onSendingAudioPacket(WavoAudioPacketData&) { return false; }
};

}  // namespace mistra
