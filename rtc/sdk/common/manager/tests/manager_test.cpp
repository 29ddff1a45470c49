/*
 * Runs the effect, device and beauty managers, largely through their public fronts, against a
 * sound server and a running engine. One Owner plays both the room and the application and appends
 * what it is told to a single string, so a test can check the order of events as well as their
 * content. Callbacks arrive on the main runner, so a test has to pump it with Until or Saw while
 * it waits. The beauty and dashboard tests at the end need no engine.
 */
#include <gtest/gtest.h>

#include "platform/system/settings.h"
#include "platform/task/main_runner.h"
#include "rtc/audio/common_audio/energy_calculator.h"
#include "rtc/audio/tests/engine_rig.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/sdk/common/dashboard/dashboard_info.h"
#include "rtc/sdk/common/manager/audio_effect_manager.h"
#include "rtc/sdk/common/manager/device_manager.h"
#include "rtc/sdk/common/manager/public/native_audio_effect_manager.h"
#include "rtc/sdk/common/manager/public/vyk_audio_effect_manager.h"
#include "rtc/sdk/common/manager/public/vyk_beauty_manager.h"
#include "rtc/sdk/common/manager/public/vyk_device_manager.h"

namespace mistra::manager {
namespace {

using namespace audio::test;
using enum internal::MediaDeviceType;

// In the places of the room and the application, all on the main runner.
struct Owner final : ManagerProxyInterface,
                     DeviceManager::Client,
                     internal::DeviceManagerClient,
                     AudioEffectManager::BgmStateObserver,
                     IVykMusicPlayObserver {
  void SetAudioCaptureVolume(int volume) override { events += Format("volume {};", volume); }
  void SetCaptureParams(const video::CaptureParams& params) override {
    // Records the id, so the camera test can tell which camera was opened.
    events += "use " + params.device_info->device_id;
  }
  void SetCameraFocusPosition(int, int) override {}
  void OnFirstVideoFrame(const std::string&, int, int) override {}
  // No test here expects an engine error, so one fails the test that is running.
  void OnError(video::VykMistraError, const std::string& message) override { ADD_FAILURE() << message; }
  void OnWarning(video::VykMistraWarning, const std::string&) override {}
  // Levels come again and again, so only the latest is kept. In events they would make exact
  // comparisons impossible.
  void OnTestSpeakerVolume(unsigned level) override { speaker_level = level; }
  void OnTestMicVolume(unsigned level) override { microphone_level = level; }
  void OnTestCameraDidReady() override { events += "camera ready;"; }
  void OnDeviceChanged(const std::string&, internal::MediaDeviceType type, internal::MediaDeviceState state) override {
    // The type is written by name and the state as a number: a speaker that was added reads
    // "Speaker 0;".
    events += Format("{} {};", MediaDeviceTypeToString(type), state);
  }
  void OnRenderVideoFrame(std::unique_ptr<video::NativePixelFrame>) override { events += "picture;"; }
  void OnFirstBgmStarted() override { events += "first;"; }
  void OnAllBgmStopped() override { events += "none;"; }
  void onStart(int id, int code) override { events += Format("start {} {};", id, code); }
  void onPlayProgress(int, int64_t, int64_t duration) override { duration_ms = duration; }
  void onComplete(int id, int code) override { events += Format("complete {} {};", id, code); }

  std::string events;
  unsigned speaker_level = 0;
  unsigned microphone_level = 0;
  int64_t duration_ms = 0;
};

class Managers : public testing::Test {
 protected:
  // Brings the "first;" and "none;" events to the owner.
  Managers() { effects_->AddBgmStateObserver(owner_.get()); }
  ~Managers() override {
    // Both managers go while the engine, dispatcher and owner still exist. The last line then runs
    // the tasks they left on the main runner.
    effects_->Destroy();
    effects_.reset();
    devices_.reset();
    task::RunMainTasks();
  }

  static bool Until(const std::function<bool()>& done) { return task::RunMainTasksUntil(done, kPatience); }
  // Searches everything since the test began, so a text seen earlier matches at once. A later wait
  // has to look for something new, as with "complete" and then "-4001".
  bool Saw(const std::string& text) {
    return Until([&] { return owner_->events.find(text) != std::string::npos; });
  }

  // Members are built in this order and destroyed in reverse. The server is therefore up before
  // the engine and outlives it, and the managers come last because they are made from the members
  // above them.
  SoundServer server_;
  const RunningEngine engine_;
  const std::shared_ptr<Owner> owner_ = std::make_shared<Owner>();
  const std::shared_ptr<PlatformDispatcher> dispatcher_ = PlatformDispatcher::Create();
  std::shared_ptr<AudioEffectManager> effects_ = std::make_shared<AudioEffectManager>(nullptr, dispatcher_, owner_);
  std::shared_ptr<DeviceManager> devices_ = std::make_shared<DeviceManager>(
      engine_->GetDevice(), nullptr, task::MainRunner(), owner_, owner_, dispatcher_, nullptr);
};

TEST_F(Managers, MusicIsReportedFromStartToEnd) {
  const auto front = std::make_shared<mistra::VykAudioEffectManager>(effects_);
  const std::string file = SpokenFile();
  front->setMusicObserver(1, owner_.get());
  front->setVoiceCaptureVolume(40);
  // The end time stops the piece after 300 ms, yet the duration reported is that of the whole
  // file, 60000.
  front->startPlayMusic({.id = 1, .path = file.c_str(), .endTimeMS = 300});
  ASSERT_TRUE(Saw("complete"));
  // With no path the start itself fails, with -4001.
  front->startPlayMusic({.id = 1, .path = nullptr});
  ASSERT_TRUE(Saw("-4001"));
  // "none;" comes before the complete event. The failed start also counts as music for a moment,
  // so "first;none;" precedes its code, and no complete event is recorded for it.
  EXPECT_EQ(owner_->events, "volume 40;first;start 1 0;none;complete 1 0;first;none;start 1 -4001;");
  EXPECT_EQ(owner_->duration_ms, 60000);
}

TEST_F(Managers, EffectsAndMusicOfOneIdPlaySideBySide) {
  ::VykAudioEffectManager front(effects_);
  const VykAudioMusicParam piece{.ID = 1, .path = SpokenFile()};
  // Empty blocks are allowed; the adapter skips them.
  front.startPlayMusic(piece, nullptr, nullptr, nullptr);
  front.playAudioEffect(piece, 50, nullptr);
  int failure = 0;
  // The failure arrives as a start event, and playAudioEffect turns it into a call of onFinished.
  front.playAudioEffect({.ID = 2, .path = "/none"}, 50, [&](int, int code) { failure = code; });
  // 8589934593 is 2^33 + 1, the id under which effect 1 plays; a position above 0 shows that it is
  // running.
  EXPECT_TRUE(Until([&] { return failure == -4001 && front.getMusicCurrentPosInMS(8589934593) > 0; }));
  front.stopAllAudioEffects();
  EXPECT_TRUE(
      Until([&] { return front.getMusicCurrentPosInMS(8589934593) == 0 && front.getMusicCurrentPosInMS(1) > 0; }));
  // One "first;" for three starts, and no "none;" yet, because music 1 is still playing.
  EXPECT_EQ(owner_->events, "first;");
  // No main tasks run before the next check, so the event has to be there when Clean returns.
  effects_->Clean();
  EXPECT_EQ(owner_->events, "first;none;");
  EXPECT_EQ(front.getMusicDurationInMS(std::nullopt), -1);
  // Without a manager the path is not looked at, hence 0 and not -1.
  EXPECT_EQ(::VykAudioEffectManager({}).getMusicDurationInMS(std::nullopt), 0);
}

TEST_F(Managers, DevicesAreListedChosenAndFollowed) {
  const RemoteUser remote(Samples(kBlock), kRate);  // A device is watched while it runs.
  // Counted beforehand, so the test holds however many speakers the server starts with.
  const size_t speakers = devices_->GetDevicesList(kSpeaker).size();
  devices_->SetDeviceManagerClient(owner_);
  server_.AddSpeaker("second");
  ASSERT_TRUE(Saw("Speaker 0;"));
  ::VykDeviceManager front;
  // The front's setObserver is not used, as it would put its own adapter in the place of owner_.
  front.setInternelDeviceManager(devices_);
  EXPECT_EQ(front.getDevicesList(1).size(), speakers + 1);
  // An unknown id, a volume above 100 and a mute for a camera are each refused with -1.
  EXPECT_EQ(devices_->SetCurrentDevice(kSpeaker, "third"), -1);
  EXPECT_EQ(devices_->SetCurrentDeviceVolume(kSpeaker, 101), -1);
  EXPECT_EQ(devices_->SetCurrentDeviceMute(kCamera, true), -1);

  EXPECT_EQ(front.setCurrentDevice(1, "second"), 0);
  EXPECT_EQ(front.getCurrentDevice(1)->deviceName, "second");
  ASSERT_TRUE(Saw("Speaker 2;"));
  front.setCurrentDeviceMute(true, 1);
  // Asks the sound server itself, which shows that the mute went beyond the manager.
  EXPECT_TRUE(Until([] { return OutputOf({"pactl", "get-sink-mute", "second"}) == "Mute: yes\n"; }));
  // The other direction: a volume changed outside the manager has to show up in its answer.
  OutputOf({"pactl", "set-sink-volume", "second", "40%"});
  EXPECT_TRUE(Until([&] { return front.getCurrentDeviceVolume(1) == 40; }));
  // Pulling out the chosen speaker must be reported as state 1 and bring the list back to its
  // first length.
  server_.Unplug("second");
  EXPECT_TRUE(Saw("Speaker 1;"));
  EXPECT_EQ(front.getDevicesList(1).size(), speakers);
}

TEST_F(Managers, SpeakerAndMicrophoneTestsSoundAndReport) {
  const Recording speaker = server_.Listen();
  devices_->StartSpeakerDeviceTest(SpokenFile());
  // The level has to be reported and the recorded output has to be speech, so neither alone
  // passes.
  EXPECT_TRUE(Until([&] { return owner_->speaker_level > 0 && IsSpoken(speaker.Samples()); }));
  devices_->StopSpeakerDeviceTest();
  // The recording goes on after the stop, so the output must be seen to fall silent.
  EXPECT_TRUE(Until([&] { return LevelNow(speaker.Samples(), 1000) == 0; }));

  // With the engine's own choice of processing, which lets speech through and no tone.
  OutputOf({"espeak-ng", "-w", Home() / "once.wav", "Can everybody hear me at the back of the room?"});
  // One sentence could end before the levels and the playback are seen. sox adds 20 repeats to the
  // first pass, so it is heard 21 times.
  OutputOf({"sox", Home() / "once.wav", Home() / "speech.wav", "repeat", "20"});
  // With playback on, the voice picked up by the microphone should come out of the speaker, as the
  // last check wants.
  devices_->StartMicDeviceTest(100, true);
  const auto voice = server_.Speak(Home() / "speech.wav");
  EXPECT_TRUE(Until([&] { return owner_->microphone_level > 20; }));
  // Looks only at the newest samples, because the recording still holds the sound of the speaker
  // test.
  EXPECT_TRUE(Until([&] { return audio::MaxAbsValue(Last(speaker.Samples(), kRate / 10)) > 3000; }));
}

TEST_F(Managers, TheCameraTestShowsTheChosenCamera) {
  const fs::path folder = Home() / "cameras";
  fs::create_directories(folder);
  // One second of a test pattern, 320 by 240 at 15 frames a second, so 15 frames.
  OutputOf({"ffmpeg", "-f", "lavfi", "-i", "testsrc2=320x240:15:1", folder / "a.y4m"});
  // Two files make two cameras; the pictures may be the same, since the cameras are told apart by
  // id.
  fs::copy_file(folder / "a.y4m", folder / "b.y4m");
  const platform::system::ScopedSetting cameras("camera_folder", folder.string());
  const auto list = devices_->GetDevicesList(kCamera);
  // Asserted, since list[1] is read below. The machine may have further cameras, so more than two
  // are accepted.
  ASSERT_GE(list.size(), 2u);
  // Before any choice is made, the first camera listed is the current one.
  EXPECT_EQ(devices_->GetCurrentDevice(kCamera).device_id, list[0].device_id);
  devices_->SetDeviceManagerClient(owner_);
  // Takes the second camera, as the first would be used even if the choice were ignored.
  devices_->SetCurrentDevice(kCamera, list[1].device_id);
  // There is no view, and true asks for the pictures to come to the owner.
  devices_->StartCameraDeviceTest(nullptr, true);
  // Each Saw searches the whole string, so the order of the three is not checked.
  EXPECT_TRUE(Saw("use " + list[1].device_id) && Saw("camera ready;") && Saw("picture;"));
}

TEST(Beauty, SettingsArriveScaledAndOutliveTheProxy) {
  // Collects styles, levels and strength in one list, so the final comparison checks their order
  // too.
  struct Filter : video::BeautyManager {
    void SetBeautyStyle(BeautyStyle style) override { values.push_back(static_cast<float>(style)); }
    void SetBeautyLevel(float level) override { values.push_back(level); }
    void SetWhitenessLevel(float level) override { values.push_back(level); }
    void SetRuddyLevel(float level) override { values.push_back(level); }
    void SetFilterStrength(float strength) override { values.push_back(strength); }
    void EnableSharpnessEnhancement(bool) override {}
    void SetFilter(const video::ImageHandle&) override {}
    void SetFilter(const video::ImageHandle&, float, const video::ImageHandle&, float, float) override {}
    std::vector<float> values;
  };
  const auto filter = std::make_shared<Filter>();
  auto proxy = std::make_shared<BeautyManagerProxy>(filter);
  VykBeautyManager front;
  front.setInternelBeautyManager(proxy);
  front.setBeautyStyle(2);
  front.setBeautyLevel(9);
  front.setFilterStrength(0.5);
  // The proxy goes before the main tasks run. The three settings made so far must still reach the
  // filter, while the ruddy level that follows finds an expired pointer and is dropped.
  proxy.reset();
  front.setRuddyLevel(1);
  task::RunMainTasks();
  // Style 2 becomes kZavel, whose value is 3. Level 9 arrives as 9 / 10 = 0.9, and the strength of
  // 0.5 arrives unscaled.
  EXPECT_EQ(filter->values, std::vector({3.f, 0.9f, 0.5f}));
}

TEST(DashboardInfo, DropsItsOldestLines) {
  VykCDashboardInfo info;
  // One character over the limit has to be cut to exactly the limit.
  info.setLog(std::string(VykCDashboardInfo::kMaxLogSize + 1, 'x'));
  EXPECT_EQ(info.log().size(), VykCDashboardInfo::kMaxLogSize);
  info.setLog("a");
  info.setLog("b");
  // The long line has gone whole, not just by the two characters that "a" and its line break
  // needed. Lines are joined by a break, with none at the end.
  EXPECT_EQ(info.log(), "a\nb");
}

}  // namespace
}  // namespace mistra::manager
