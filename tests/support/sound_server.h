#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/scoped_environment.h"

namespace test_support {

// What a source gave since this object was made, as mono 16-bit samples.
class Recording {
 public:
  // From the server that PULSE_SERVER names, or from that one.
  Recording(const std::string& source, int sample_rate, const std::string& server = {});
  std::vector<int16_t> Samples() const;

 private:
  ChildProcess recorder_;
};

// A PulseAudio server of the test's own. PULSE_SERVER names it while this object lives. It starts with one speaker and
// one microphone, which are the defaults. Its calls reach it alone, so that clients of several servers can run beside
// each other, each with `address()` as its PULSE_SERVER.
class SoundServer {
 public:
  static constexpr char kSpeaker[] = "speaker";
  static constexpr char kMicrophone[] = "microphone";
  static constexpr int kSampleRate = 48000;

  SoundServer();

  void AddSpeaker(const std::string& name);
  // A microphone hears what is played into a sink of its own, "<name>_feed".
  void AddMicrophone(const std::string& name);
  void Unplug(const std::string& name);

  // Plays a sound file into a microphone, for as long as the returned process lives.
  [[nodiscard]] std::unique_ptr<ChildProcess> Speak(const std::filesystem::path& file,
                                                    const std::string& microphone = kMicrophone) const;
  [[nodiscard]] Recording Listen(const std::string& speaker = kSpeaker, int sample_rate = kSampleRate) const;

  const std::string& address() const { return address_; }

 private:
  void LoadModule(const std::string& device, const Command& module);
  void AddSink(const std::string& device, const std::string& sink);

  const std::filesystem::path folder_;
  const std::string address_;
  ScopedEnvironment variable_;
  ChildProcess server_;
  std::map<std::string, std::vector<std::string>> modules_of_device_;
};

// The amplitude of one frequency in the samples, where 1 is full scale.
double ToneLevel(const std::vector<int16_t>& samples, double frequency, int sample_rate = SoundServer::kSampleRate);

}  // namespace test_support
