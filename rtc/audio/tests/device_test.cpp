/*
 * Tests the audio device layer against a sound server that is rearranged with pactl while sound is
 * running: speakers and microphones come and go, and defaults, volume and mute change. Rig
 * supplies a tone for playout and records both the captured samples and a text log of the device's
 * events. The tests change something outside, wait for the event with Saw, and check where the
 * sound goes. The last test covers the plugin installer and its checksum.
 */
#include <gtest/gtest.h>

#include "platform/base/digest.h"
#include "platform/system/settings.h"
#include "platform/task/thread.h"
#include "rtc/audio/device/audio_device_base.h"
#include "rtc/audio/device/mac/audio_driver/audio_plugin_installer.h"
#include "rtc/audio/tests/engine_rig.h"
#include "tests/service/sdk_base/sdk_downloads.h"
#include "tests/service/test_service.h"

namespace mistra::audio::test {
namespace {

using platform::system::ScopedSetting;
using Installer = VykCAudioPluginInstaller;

constexpr double kPlayedHz = 500;

// In the engine's place: plays a tone, and keeps what the device delivers and reports.
class Rig : public AudioPreprocessor, public AudioDevice::StateObserver, public SystemLoopbackObserver {
 public:
  Rig() {
    device->Initialize();
    thread_.PostAndWait([this] { device->AddObserver(this); });
  }
  // Terminate has to run here, while mutex_, events_ and heard_ still exist: they are declared
  // after device and so are destroyed before it.
  ~Rig() override { device->Terminate(); }

  // Waits for an event with that text, and forgets it and all before it.
  bool Saw(const std::string& text) {
    return WaitFor([&] {
      std::lock_guard lock(mutex_);
      // events_ is one running text, so a search may name any part of an event. Tests must ask in
      // the order in which events arrive, since a match drops what came earlier.
      const size_t found = events_.find(text);
      if (found != std::string::npos) events_.erase(0, found + text.size());
      return found != std::string::npos;
    });
  }
  Samples Heard() {
    std::lock_guard lock(mutex_);
    return heard_;
  }

  const std::unique_ptr<AudioDeviceBase> device = AudioDeviceBase::Create(this);

 private:
  void Reset() override {}
  void RecordedFrameIsAvailable(AudioFrame* frame) override { OnLoopbackDataAvailable(*frame); }
  void OnLoopbackDataAvailable(const AudioFrame& frame) override {
    std::lock_guard lock(mutex_);
    // Only the first channel is kept, so heard_ is mono for any channel count.
    for (size_t i = 0; i < frame.samples().size(); i += frame.channels) heard_.push_back(frame.samples()[i]);
  }
  size_t NeedMoreDataToPlay(int channels, int rate, std::span<uint8_t> bytes) override {
    // Each call starts the tone anew; a block of 20 ms holds ten whole cycles of 500 Hz, so the
    // blocks join without a jump.
    std::ranges::copy(Tone(kPlayedHz, rate, SamplesPerBlock(rate), channels),
                      AsMutableSamples(bytes.data(), bytes.size()).begin());
    return bytes.size();
  }

  using Msg = const AudioEventMsg&;
  void Note(Msg message, int code = 0) {
    std::lock_guard lock(mutex_);
    // The code in front lets a test look for "-1317 AudioDevice: ..."; events without a code get
    // 0.
    events_ += std::to_string(code) + " " + message.ToString();
  }
  void OnAudioError(VykMistraError code, Msg message) override { Note(message, int(code)); }
  void OnAudioWarning(VykMistraWarning code, Msg message) override { Note(message, int(code)); }
  void OnAudioPlayoutStarted(Msg message) override { Note(message); }
  void OnAudioPlayoutDeviceChanged(Msg message, const AudioDeviceInfo&) override { Note(message); }
  void OnAudioPlayoutDeviceVolumeChanged(Msg message, int) override { Note(message); }
  void OnAudioPlayoutDeviceMuteStateChanged(Msg message, bool) override { Note(message); }
  void OnAudioDevicesAdded(Msg message, const std::vector<AudioDeviceInfo>&) override { Note(message); }
  void OnAudioDevicesRemoved(Msg message, const std::vector<AudioDeviceInfo>&) override { Note(message); }
  void OnAudioSystemLoopbackStarted(VykMistraError code, Msg message) override { Note(message, int(code)); }

  std::mutex mutex_;
  std::string events_;
  Samples heard_;
  task::Thread thread_{"Observer"};
};

std::string PlugUsbSpeaker(const std::string& name) {
  const std::string module = OutputOf({"pactl", "load-module", "module-null-sink", "sink_name=" + name, "norewinds=1",
                                       "sink_properties='device.bus=usb device.description=" + name + "'"});
  // pactl prints the module number and a line break; the round trip through a number drops the
  // break, and throws if no number came.
  return std::to_string(std::stoul(module));
}

bool Plays(const SoundServer& server, const std::string& speaker) {
  const Recording recording = server.Listen(speaker);
  return WaitFor([&] { return LevelNow(recording.Samples(), kPlayedHz) > 0.4; });
}

TEST(AudioDevice, CapturesTheMicrophoneAlsoAfterItCameBack) {
  SoundServer server;
  Rig rig;
  ASSERT_EQ(rig.device->GetAllRecordingDevices().size(), 1u);
  rig.device->StartRecording();
  ASSERT_TRUE(WaitFor([&] { return !rig.Heard().empty(); }));
  server.Unplug(SoundServer::kMicrophone);
  ASSERT_TRUE(rig.Saw("system device removed"));
  server.AddMicrophone(SoundServer::kMicrophone);
  // The voice starts only after the microphone is back, so the tone cannot stem from the first
  // capture.
  const auto voice = server.Speak(SpokenFile());
  EXPECT_TRUE(WaitFor([&] { return IsSpoken(rig.Heard()); }));
}

TEST(AudioDevice, FollowsPlugsDefaultsVolumeAndMuteWhilePlaying) {
  SoundServer server;
  Rig rig;
  rig.device->StartPlayout();
  EXPECT_TRUE(Plays(server, SoundServer::kSpeaker));

  PlugUsbSpeaker("first");
  // The switch is expected in the log before the addition; asked the other way round, the second
  // Saw would wait in vain.
  EXPECT_TRUE(rig.Saw("current play device changed") && rig.Saw("system device added"));
  EXPECT_TRUE(Plays(server, "first"));

  // From here a newly plugged speaker is announced but not switched to, while a change of the
  // system default is still followed.
  rig.device->SetDeviceSwitchStrategy(0);
  const std::string second = PlugUsbSpeaker("second");
  EXPECT_TRUE(rig.Saw("name:second"));
  EXPECT_EQ(rig.device->GetPlayoutDevice().name, "first");
  OutputOf({"pactl", "set-default-sink", "second"});
  EXPECT_TRUE(Plays(server, "second"));

  OutputOf({"pactl", "set-sink-volume", "second", "40%"});
  EXPECT_TRUE(rig.Saw("set hardware(system) play volume to 40. "));
  rig.device->SetSpeakerVolume(0);
  EXPECT_TRUE(rig.Saw("play device is mute. "));
  OutputOf({"pactl", "set-sink-mute", "second", "0"});
  EXPECT_TRUE(rig.Saw("play device is unmute. "));

  // With following off, it is the loss of the speaker in use that has to move playout to "first".
  rig.device->SetFollowSystemDefaultDeviceEnabled(DeviceDirection::kPlayout, false);
  OutputOf({"pactl", "set-default-sink", "first"});
  OutputOf({"pactl", "unload-module", second});
  EXPECT_TRUE(rig.Saw("system device removed"));
  EXPECT_TRUE(Plays(server, "first"));
}

TEST(AudioDevice, ReportsNoPermissionAndNoServer) {
  const ScopedEnvironment nowhere("PULSE_SERVER", "unix:/nonexistent");
  Json::Value denied;
  denied.append("microphone");
  const ScopedSetting permissions("denied_permissions", denied);
  // Each attempt builds a new Rig and ends it, until the device list comes up empty.
  ASSERT_TRUE(WaitFor([] { return Rig().device->GetAllPlayoutDevices().empty(); }));
  Rig rig;
  rig.device->StartRecording();
  EXPECT_TRUE(rig.Saw("-1317 AudioDevice: no microphone permission. "));
  rig.device->StartPlayout();
  EXPECT_TRUE(rig.Saw("1205 AudioDevice: start play device failed. "));
}

TEST(AudioDevice, LoopbackHearsOtherProgramsOnceAndGivesTheDefaultBack) {
  SoundServer server;
  Rig rig;
  rig.device->AddLoopbackObserver(&rig);
  // The first request is answered with code -1333, and the second one starts the loopback.
  ASSERT_TRUE(rig.Saw("-1333"));
  rig.device->AddLoopbackObserver(&rig);
  ASSERT_TRUE(rig.Saw("0 AudioDevice: start system loopback device success. "));

  const Recording speaker = server.Listen();
  const ChildProcess other_program({"paplay", SpokenFile()});
  // IsSpoken accepts 0.25 within 0.02, so a sound that arrived doubled, here or at the speaker,
  // would fail.
  EXPECT_TRUE(WaitFor([&] { return IsSpoken(rig.Heard()); }));
  EXPECT_TRUE(WaitFor([&] { return IsSpoken(speaker.Samples()); }));
  EXPECT_LT(LevelNow(rig.Heard(), kPlayedHz), 0.02);

  rig.device->RemoveLoopbackObserver(&rig);
  EXPECT_EQ(OutputOf({"pactl", "get-default-sink"}), "speaker\n");
}

TEST(PluginInstaller, InstallsADownloadOnlyWithTheRightChecksum) {
  service::TestService service;
  EXPECT_EQ(Installer::installFromPindleWithProgess(), AudioPluginInstallState::kFail);
  const service::SdkDownloads downloads(service);
  {
    const ScopedSetting checksum("audio_plugin_sha256", platform::Sha256Hex("another archive"));
    EXPECT_EQ(Installer::installFromPindleWithProgess(), AudioPluginInstallState::kFail);
  }
  // Neither the missing download nor the wrong checksum may leave a version behind. The wrong
  // checksum was in force only in the block above.
  EXPECT_EQ(Installer::installedVersion(), "");
  EXPECT_EQ(Installer::installFromPindleWithProgess(), AudioPluginInstallState::kSuccess);
  EXPECT_EQ(Installer::installedVersion(), "1.0");
  EXPECT_EQ(Installer::installFromPindleWithProgess(), AudioPluginInstallState::kInstalled);
}

}  // namespace
}  // namespace mistra::audio::test
