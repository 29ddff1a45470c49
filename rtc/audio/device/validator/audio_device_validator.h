#pragma once

#include <memory>
#include <string>

namespace mistra::audio {

// The microphone test and the speaker test, on the process's engine. Used on one runner, where it also reports. Each
// call returns 0, or -1 when the test is in that state already. Reports come no more often than every 200 ms.
class AudioDeviceValidatorInterface {
 public:
  // Levels run from 0 to 100.
  class Client {
   public:
    virtual void OnPlayoutVolume(int level) = 0;
    virtual void OnCaptureVolume(int level) = 0;

   protected:
    ~Client() = default;
  };

  static std::unique_ptr<AudioDeviceValidatorInterface> Create(Client* client);
  virtual ~AudioDeviceValidatorInterface() = default;

  virtual int StartPlayoutValidation(const std::string& file, int interval_ms) = 0;
  virtual int StopPlayoutValidation() = 0;
  virtual int StartCaptureValidation(int interval_ms, bool play_back) = 0;
  virtual int StopCaptureValidation() = 0;
};

}  // namespace mistra::audio
