#pragma once

#include <optional>

#include "rtc/audio/common_audio/data_callback/data_callback_format.h"
#include "rtc/audio/common_audio/pcm_format_converter.h"

namespace mistra::audio {

// Shows frames to a client in the client's format and, if that is writable, brings its changes back. Not locked.
class AudioCallbackDataProcessing {
 public:
  class Client {
   public:
    virtual void OnAudioFrame(AudioFrame* frame) = 0;

   protected:
    ~Client() = default;
  };

  explicit AudioCallbackDataProcessing(Client* client) : client_(client) {}

  // A refused format leaves the old one in force.
  bool SetCallbackFormat(const DataCallbackFormat& format);
  void RequestProcessing(AudioFrame* frame);
  void Clear();
  void ZeroBuffer();

 private:
  void ForwardReadOnlyData(const AudioFrame& frame, const PcmFormat& client_format);
  void ForwardModifiableData(AudioFrame* frame, const PcmFormat& client_format);

  Client* const client_;
  DataCallbackFormat format_;
  std::optional<PcmFormatConverter> to_client_;
  std::optional<PcmFormatConverter> to_source_;
};

}  // namespace mistra::audio
