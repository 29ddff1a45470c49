/*
 * Runs a private PulseAudio server with virtual devices, through which tests can play, record and
 * measure sound. Each device rests on a null sink: a speaker is heard through its sink's monitor,
 * and a microphone is a source fed by the monitor of a second sink. Recordings are the raw output
 * of a parec child, read back from its log file, and ToneLevel tells how strongly a frequency
 * sounds in them.
 */
#include "tests/support/sound_server.h"

#include <complex>
#include <cstring>
#include <numbers>
#include <stdexcept>

#include "tests/support/home.h"

namespace test_support {
namespace {

// Lies in the program's home rather than the test's, so a server can outlast the test that started
// it.
std::filesystem::path NewFolder() {
  static int count = 0;
  const auto folder = ProgramHome() / ("sound" + std::to_string(++count));
  std::filesystem::create_directories(folder);
  return folder;
}

Command RecorderCommand(const std::string& source, int sample_rate, const std::string& server) {
  Command command{"parec",
                  "--device=" + source,
                  "--raw",
                  "--format=s16le",
                  "--channels=1",
                  "--rate=" + std::to_string(sample_rate),
                  "--latency-msec=20"};
  // Without a server, parec finds one by its usual means, PULSE_SERVER among them.
  if (!server.empty()) command.push_back("--server=" + server);
  return command;
}

}  // namespace

Recording::Recording(const std::string& source, int sample_rate, const std::string& server)
    : recorder_(RecorderCommand(source, sample_rate, server)) {
  // Once the first bytes have arrived the stream is running, so sound played after construction is
  // not missed.
  if (!WaitFor([this] { return !recorder_.Output().empty(); })) {
    throw std::runtime_error("nothing comes from " + source + ": " + recorder_.Errors());
  }
}

std::vector<int16_t> Recording::Samples() const {
  const std::string bytes = recorder_.Output();
  // Returns everything since the start, at each call. The division drops a sample that is only
  // half written: 5 bytes give 2 samples.
  std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
  return samples;
}

SoundServer::SoundServer()
    : folder_(NewFolder()),
      address_("unix:" + (folder_ / "socket").string()),
      variable_("PULSE_SERVER", address_),
      server_({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm",
               "--realtime=no", "--high-priority=no", "--load",
               "module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0 socket=" +
                   (folder_ / "socket").string()},
              {.environment = {{"HOME", folder_}, {"XDG_CONFIG_HOME", folder_}, {"XDG_RUNTIME_DIR", folder_}},
               .directory = folder_}) {
  // Uses RunCommand because failures are expected until the server answers; OutputOf would throw
  // on the first.
  if (!WaitFor([this] { return RunCommand({"pactl", "--server=" + address_, "info"}).status == 0; })) {
    throw std::runtime_error("pulseaudio does not start: " + server_.Errors());
  }
  AddSpeaker(kSpeaker);
  AddMicrophone(kMicrophone);
  OutputOf({"pactl", "--server=" + address_, "set-default-sink", kSpeaker});
  OutputOf({"pactl", "--server=" + address_, "set-default-source", kMicrophone});
}

void SoundServer::LoadModule(const std::string& device, const Command& module) {
  Command command{"pactl", "--server=" + address_, "load-module"};
  command.insert(command.end(), module.begin(), module.end());
  // pactl prints the index of the new module. The round trip through a number strips the newline
  // and throws if no number came back.
  modules_of_device_[device].push_back(std::to_string(std::stoul(OutputOf(command))));
}

// An idle null sink that may rewind renders two seconds ahead, and a new stream would wait for them.
void SoundServer::AddSink(const std::string& device, const std::string& sink) {
  LoadModule(device, {"module-null-sink", "sink_name=" + sink, "rate=" + std::to_string(kSampleRate), "norewinds=1",
                      "sink_properties=device.description=" + sink});
}

void SoundServer::AddSpeaker(const std::string& name) { AddSink(name, name); }

// What is played into the "_feed" sink comes out of its monitor, and the remapped source offers
// that under the microphone's name.
void SoundServer::AddMicrophone(const std::string& name) {
  AddSink(name, name + "_feed");
  LoadModule(name, {"module-remap-source", "source_name=" + name, "master=" + name + "_feed.monitor",
                    "source_properties=device.description=" + name});
}

void SoundServer::Unplug(const std::string& name) {
  // Unloads the newest first, so a microphone's source goes before the sink it reads from. An
  // unknown name throws, while a device already unplugged has an empty list and nothing happens.
  for (auto& modules = modules_of_device_.at(name); !modules.empty(); modules.pop_back()) {
    OutputOf({"pactl", "--server=" + address_, "unload-module", modules.back()});
  }
}

// Returns while the file is still playing. Destroying the result kills the player, so the caller
// must keep it until the sound has ended.
std::unique_ptr<ChildProcess> SoundServer::Speak(const std::filesystem::path& file,
                                                 const std::string& microphone) const {
  return std::make_unique<ChildProcess>(
      Command{"paplay", "--server=" + address_, "--device=" + microphone + "_feed", file});
}

Recording SoundServer::Listen(const std::string& speaker, int sample_rate) const {
  return {speaker + ".monitor", sample_rate, address_};
}

double ToneLevel(const std::vector<int16_t>& samples, double frequency, int sample_rate) {
  constexpr double kFullScale = 32768;
  if (samples.empty()) return 0;
  const double step = 2 * std::numbers::pi * frequency / sample_rate;
  std::complex<double> sum;
  for (size_t i = 0; i < samples.size(); ++i) sum += std::polar(1.0, step * i) * double(samples[i]);
  // A sine of amplitude A adds up to about A/2 per sample over whole periods, hence the factor 2.
  // An amplitude of 16384 thus gives 2 * 8192 / 32768 = 0.5.
  return 2 * std::abs(sum) / samples.size() / kFullScale;
}

}  // namespace test_support
