#pragma once

#include <functional>
#include <memory>
#include <span>

#include "rtc/audio/common_audio/audio_frame.h"
#include "rtc/audio/device/audio_event_msg.h"

namespace mistra::audio {

// Moves 16-bit PCM from or to one device. A recorder or player makes a new one for every start. The clients are called
// on the IO's own thread, and never after Stop has returned.
class AudioIOInterface {
 public:
  class RecordingDataClient {
   public:
    virtual ~RecordingDataClient() = default;
    virtual void OnRecorderDataAvailable(int sample_rate, int channels, ByteSpan bytes) = 0;
  };
  class PlayoutDataClient {
   public:
    virtual ~PlayoutDataClient() = default;
    virtual void OnMorePlayoutDataNeeded(int sample_rate, int channels, std::span<uint8_t> bytes) = 0;
  };
  class EventClient {
   public:
    virtual ~EventClient() = default;
    virtual void OnAudioIOWarning(VykMistraWarning, const std::string& /*text*/, const SystemError&,
                                  const std::string& /*detail*/) {}
    virtual void OnFirstRecordingFrame(int /*sample_rate*/, int /*channels*/) {}
    virtual void OnFirstPlayoutFrame(int /*sample_rate*/, int /*channels*/) {}
  };

  // The data clients that are present decide which directions are opened.
  struct Clients {
    RecordingDataClient* recording = nullptr;
    PlayoutDataClient* playout = nullptr;
    EventClient* events = nullptr;
  };
  struct Params {
    AudioCodecFormat codec_format = AudioCodecFormat::kPcm;
    int sample_rate = 0;
    int channels = 0;
    std::string device_id;
  };
  struct IOStates {
    bool started = false;
    bool capture_opened = false;
    bool playout_opened = false;
  };

  virtual ~AudioIOInterface() = default;

  virtual SystemError Start() = 0;
  virtual SystemError Stop() = 0;
  virtual Params GetParams() const = 0;
  virtual IOStates GetIOStates() const = 0;
};

// An application's own IO in place of the system's. It counts only when both functions are given.
struct IOFactory {
  std::function<AudioIOInterface*(const AudioIOInterface::Clients&, const AudioIOInterface::Params&)> create;
  std::function<void(AudioIOInterface*)> destroy;
};

class AudioIOFactory {
 public:
  using OwnedIO = std::unique_ptr<AudioIOInterface, std::function<void(AudioIOInterface*)>>;

  static OwnedIO CreateIO(const AudioIOInterface::Clients& clients, const AudioIOInterface::Params& params,
                          const IOFactory& factory);
};

}  // namespace mistra::audio
