/*
 * Tests the classroom's settings window in two setups. SettingsWindow uses a scripted room that
 * records the calls it gets, so a change in a control can be matched with the call or the stored
 * setting it causes. SettingsWithDevices uses the SDK's own room with a generated video file as
 * camera, null sinks as speakers and a second process as teacher, and checks the picture shown and
 * the sink played into. In both, the room is entered first, then the window is loaded and shown,
 * and only then are its controls used.
 */
#include <unistd.h>
#include <QCheckBox>
#include <QComboBox>

#include <QPushButton>
#include <sstream>

#include "lite/application/Brisa/ShareDllBase/event_filter_delegate.h"
#include "lite/application/Brisa/module/core/VideoRoom/tests/scripted_room.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/classroom_settings.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/room_windows/room_windows.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/service/rooms/rooms.h"
#include "tests/service/rooms/signal_server.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/sound_server.h"
#include "tests/support/wait.h"

namespace {

using service::Directory;
using test_support::WaitFor;
using Settings = IUIClassRoomSettingWndController;

constexpr auto kTeacherClass = CZuzContext::kCourse | CZuzContext::kTeacherOrMgr;

QStringList Entries(const QComboBox& box) {
  QStringList entries;
  for (int i = 0; i < box.count(); ++i) entries << box.itemText(i);
  return entries;
}

// The settings window of a classroom whose room is the test's.
class SettingsWindow : public RoomWindowsTest {
 protected:
  // Closes the rooms while room_ still exists, as members are destroyed before the base destructor
  // runs.
  ~SettingsWindow() override { CloseClassRooms(); }

  void Enter() {
    Open(&room_, kTeacherClass);
    ASSERT_TRUE(WaitFor([&] { return std::ranges::count(room_.calls, "Enter") > 0; }));
    controller->OnEnterRoomResult(0, {}, 0, {}, static_cast<int>(Directory::kTermId));
    ASSERT_EQ(State(), CAVSdkOperator::AVRoom_Entered);
    // Take returns the recorded calls and empties the record, so what the tests look for
    // afterwards was asked after the entry.
    room_.Take();
  }
  QWidget& ShownWindow() {
    QWidget& window = Load(Settings::xtml);
    // The controller is looked up after Load and kept in settings_, so a test may use settings_
    // only once it has called ShownWindow.
    settings_ = classroom->TryFindController<Settings>();
    if (!settings_) throw std::runtime_error("no settings controller");
    settings_->ShowWnd(0);
    // Callers read the lists and boxes as soon as this returns, so the events queued by showing
    // the window are handled here.
    test_support::ProcessEvents();
    test_support::ProcessEvents();
    return window;
  }
  static QComboBox& Box(QWidget& window, const char* name) { return Child<QComboBox>(window, name); }
  // Polls without emptying the record, so a matching call made earlier also counts. Call Take
  // first where only a new call will do.
  bool RoomWasAsked(const std::string& call) {
    return WaitFor([&] { return std::ranges::count(room_.calls, call) > 0; });
  }

  ScriptedRoom room_;
  Settings* settings_ = nullptr;
};

TEST_F(SettingsWindow, ListsTheRoomsDevicesAndSelectsOnlyWhatTheUserChooses) {
  room_.microphones = {{"mic0", "Built-in"}, {"usb", "USB Headset"}};
  room_.cameras = {{"cam0", "Front"}, {"cam1", "Document"}};
  ASSERT_NO_FATAL_FAILURE(Enter());
  QWidget& window = ShownWindow();
  EXPECT_EQ(Entries(Box(window, "Zuz_Setting_MicSet_ComboBox")), (QStringList{"Built-in", "USB Headset"}));
  EXPECT_EQ(Entries(Box(window, "Zuz_Setting_SpeakerSet_ComboBox")), QStringList{"Speakers"});
  EXPECT_EQ(Box(window, "Zuz_Setting_CameraSet_ComboBox").currentText(), "Front");
  EXPECT_TRUE(room_.Take().empty()) << "filling the lists chooses nothing";
  Screenshot(window, "settings-window");

  // The list shows names but the room is asked by id: index 1 reads "USB Headset" and must lead to
  // "SelectMic usb".
  Box(window, "Zuz_Setting_MicSet_ComboBox").setCurrentIndex(1);
  EXPECT_TRUE(RoomWasAsked("SelectMic usb"));
  Box(window, "Zuz_Setting_CameraSet_ComboBox").setCurrentIndex(1);
  EXPECT_TRUE(RoomWasAsked("SelectCamera cam1"));
  EXPECT_FALSE(Box(window, "Zuz_Setting_CameraSet_ComboBox").isEnabled()) << "the camera takes a moment";
  EXPECT_EQ(BaseLib::Base::IntConfigOr("IsTipsUserHowToSelectCamera", 0, true), 1);

  // A device that comes or goes rebuilds the lists without choosing anything.
  room_.Take();
  // The microphone removed is the one just chosen, the case in which a rebuilt list would be most
  // likely to select another.
  room_.microphones.pop_back();
  classroom->FireEvent(IVideoRoomCoreController::Evt_AudioDeviceChange());
  EXPECT_TRUE(WaitFor([&] { return Box(window, "Zuz_Setting_MicSet_ComboBox").count() == 1; }));
  // With no microphone left the list still has one entry, a placeholder. The count would be 1
  // before and after, so the wait compares the text.
  room_.microphones.clear();
  classroom->FireEvent(IVideoRoomCoreController::Evt_AudioDeviceChange());
  EXPECT_TRUE(
      WaitFor([&] { return Entries(Box(window, "Zuz_Setting_MicSet_ComboBox")) == QStringList{"默认麦克风"}; }));
  // The calls are kept in a variable because Take empties the record, and the failure message
  // needs them too.
  const auto calls = room_.Take();
  EXPECT_TRUE(std::ranges::none_of(calls, [](const std::string& call) { return call.starts_with("Select"); }))
      << testing::PrintToString(calls);
}

TEST_F(SettingsWindow, PreviewsTheCameraUntilTheWindowCloses) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  QWidget& window = ShownWindow();
  auto& preview = Child<QPushButton>(window, "Zuz_Setting_OpenCameraPreview_Button ZuzSmallBtn");
  EXPECT_EQ(preview.text(), "打开预览");
  preview.click();
  EXPECT_TRUE(RoomWasAsked("StartPreview"));
  EXPECT_EQ(preview.text(), "关闭预览");

  // The compose option cannot change while the camera is in use.
  auto& compose = Child<QCheckBox>(window, "Zuz_Setting_ComposePipPictureToMainPicture_CheckBox");
  // A click normally toggles a check box, so an unchanged state after it means that the window put
  // the old value back.
  const bool composed = compose.isChecked();
  compose.click();
  EXPECT_EQ(compose.isChecked(), composed);

  window.close();
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(RoomWasAsked("StopPreview"));
  EXPECT_EQ(preview.text(), "打开预览");
  // The same window is shown again, and the preview must not resume with it.
  settings_->ShowWnd(0);
  EXPECT_TRUE(window.isVisible()) << "closing only hides the window";
  EXPECT_EQ(preview.text(), "打开预览");
}

TEST_F(SettingsWindow, OptionsShowTheirSettingsAndWriteTheUsersChanges) {
  // Both settings are stored before the window is built, because the test checks that it starts
  // from them.
  BaseLib::Base::SetIntConfig("Zuz_Setting_highQualityAudio", 1, true);
  BaseLib::Base::SetIntConfig("int_ForceBitrateScaleCombIndex", 2, true);
  ASSERT_NO_FATAL_FAILURE(Enter());
  QWidget& window = ShownWindow();
  EXPECT_TRUE(RoomWasAsked("HighQualityAudio on")) << "a stored choice reaches the room with the window";
  EXPECT_TRUE(Child<QCheckBox>(window, "Zuz_Setting_ClearWboardWhenCloseInScreenShare_CheckBox").isChecked());
  EXPECT_FALSE(Child(window, "Zuz_Setting_PrimaryTecheMode_CheckBox").isVisible()) << "only in D12 classes";

  auto& bitrate = Box(window, "Zuz_Setting_ForceBitrateScale_ComboBox");
  EXPECT_EQ(bitrate.currentIndex(), 2);
  // The scale is 60 plus ten for each index, so index 4 gives 100. None of the steps repeats the
  // index before it, starting from 2, as setting the current index again would signal no change
  // and store nothing.
  for (const auto& [index, scale] : {std::pair{0, 60}, {8, 140}, {4, 100}}) {
    bitrate.setCurrentIndex(index);
    EXPECT_EQ(BaseLib::Base::IntConfigOr("int_ForceBitrateScale", 0, true), scale) << index;
  }
  auto& mirror = Child<QCheckBox>(window, "Zuz_Setting_CameraMirrorPreview_CheckBox");
  mirror.click();
  // The expected value is taken from the box after the click, so the test does not depend on how
  // the box started.
  EXPECT_EQ(BaseLib::Base::IntConfigOr("gloabl_int_isMirrorCameraPreview", 0, false), mirror.isChecked() ? 1 : 0);

  // Monitoring needs an open microphone, so the room refuses it and the box goes back.
  auto& alwaysOn = Child<QCheckBox>(window, "Zuz_Setting_AudioLoopBackAlwaysOn_CheckBox");
  alwaysOn.click();
  EXPECT_FALSE(alwaysOn.isChecked());
  EXPECT_EQ(BaseLib::Base::IntConfigOr("int_isAudioLoopBackAlwaysOn", 0, false), 0);
  EXPECT_TRUE(Child<QPushButton>(window, "Zuz_Setting_OpenMicPreview_Button ZuzSmallBtn").isEnabled());
}

TEST_F(SettingsWindow, FlashesTheChoiceLabelRedAndEndsPlain) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  QWidget& window = ShownWindow();
  auto& label = Child<QLabel>(window, "Zuz_Setting_SpeakerChose_Label");
  std::vector<QString> looks;
  CZuzEventFilterDelegate filter;
  // Every style change is recorded as it reaches the label, which catches looks too short for
  // polling. Returning false lets the label handle the event as well.
  filter.InstallEventFilter(&label, [&](QObject*, QEvent* event) {
    if (event->type() == QEvent::StyleChange) looks.push_back(label.styleSheet());
    return false;
  });
  settings_->FlashSelectTips(Settings::TipsType_Speaker);
  EXPECT_EQ(label.styleSheet(), "QLabel{color:#FF0000;}");
  settings_->FlashSelectTips(Settings::TipsType_Mic);
  EXPECT_EQ(Child<QLabel>(window, "Zuz_Setting_MicChose_Label").styleSheet(), "") << "one flashing at a time";
  // Twelve changes are six pairs of red and plain. Even steps are red and odd ones plain, so step
  // 11, the twelfth, leaves the label plain.
  ASSERT_TRUE(WaitFor([&] { return looks.size() >= 12; }));
  for (size_t step = 0; step < looks.size(); ++step)
    EXPECT_EQ(looks[step], step % 2 == 0 ? "QLabel{color:#FF0000;}" : "") << step;
  settings_->FlashSelectTips(Settings::TipsType_Speaker);
  EXPECT_EQ(label.styleSheet(), "QLabel{color:#FF0000;}") << "a finished flashing can start again";
}

// A student in the real room, with a media file for a camera and a sound server of null sinks. The teacher, in a
// process of their own, speaks, so that the student's speaker plays.
class SettingsWithDevices : public RoomWindowsTest {
 protected:
  // Prepares the devices before a test opens the room. The clip lasts 20 seconds at 15 frames a
  // second, and the tone lasts 300 seconds so that the teacher's voice does not run out during the
  // waits. The added sink gives the test a second speaker to switch to.
  SettingsWithDevices() : RoomWindowsTest(Directory::kStudents[0]) {
    std::filesystem::create_directory(test_support::Home() / "cameras");
    service_.SetSetting("camera_folder", (test_support::Home() / "cameras").string());
    test_support::OutputOf({"sh", "-c",
                            "ffmpeg -v error -f lavfi -i testsrc=640x480:15 -t 20 -pix_fmt yuv420p " +
                                (test_support::Home() / "cameras/document.mkv").string()});
    test_support::OutputOf(
        {"sh", "-c",
         "sox -n -r48000 -c1 -b16 " + (test_support::Home() / "tone.wav").string() + " synth 300 sine 700 vol 0.3"});
    sound_.AddSpeaker("headphones");
  }
  // The sound server is a member and stops before the base destructor runs, so the room that plays
  // into it is closed here.
  ~SettingsWithDevices() override { CloseClassRooms(); }

  // The sink that this process plays into, or empty while it plays nowhere.
  static std::string PlaybackSink() {
    // The list of playing streams gives a sink only by its index, so this map turns the index into
    // a name: a line starting "1 headphones" gives sinks["1"] = "headphones".
    std::map<std::string, std::string> sinks;
    std::istringstream listed(test_support::OutputOf({"pactl", "list", "short", "sinks"}));
    for (std::string line; std::getline(listed, line);) {
      std::istringstream fields(line);
      std::string index, name;
      fields >> index >> name;
      sinks[index] = name;
    }
    // Each input lists its sink before the properties that name its process.
    const std::string ours = "application.process.id = \"" + std::to_string(getpid()) + "\"";
    std::istringstream inputs(test_support::OutputOf({"pactl", "list", "sink-inputs"}));
    std::string sink;
    for (std::string line; std::getline(inputs, line);) {
      // The offset 6 is the length of "Sink: ", so "Sink: 1" leaves "1". The heading "Sink Input
      // #" lacks the colon and does not match.
      if (const size_t at = line.find("Sink: "); at != std::string::npos) sink = line.substr(at + 6);
      // The sink last read belongs to the same stream as this line. The first stream of this
      // process decides, and an index missing from the map gives an empty name.
      if (line.find(ours) != std::string::npos) return sinks[sink];
    }
    return {};
  }

  test_support::SoundServer sound_;
  service::Rooms& rooms_ = service_.Use<service::Rooms>();
};

TEST_F(SettingsWithDevices, PreviewsAFileCameraAndSwitchesBetweenSpeakers) {
  // With the SDK's own room the entry result comes from the test service, so the test only waits
  // for the state and announces nothing.
  Open(nullptr, CZuzContext::kCourse | CZuzContext::kStudent);
  ASSERT_TRUE(WaitFor([&] { return State() == CAVSdkOperator::AVRoom_Entered; }));
  const std::string teacherId = std::to_string(Directory::kTeacher);
  test_support::ChildProcess teacher({test_support::BuiltProgram("room_lecturer"), teacherId,
                                      std::to_string(Directory::kTermId),
                                      service::rooms::SignalServer::SignatureFor(teacherId)});
  // The teacher has to be in the room before the tone starts, and the program's output is the only
  // sign of it here.
  ASSERT_TRUE(WaitFor([&] { return teacher.Output().find("entered 0") != std::string::npos; })) << teacher.Output();
  const auto voice = sound_.Speak(test_support::Home() / "tone.wav");
  QWidget& window = Load(Settings::xtml);
  auto* settings = classroom->TryFindController<Settings>();
  ASSERT_NE(settings, nullptr);
  settings->ShowWnd(0);
  test_support::ProcessEvents();
  test_support::ProcessEvents();
  auto& cameras = Child<QComboBox>(window, "Zuz_Setting_CameraSet_ComboBox");
  ASSERT_TRUE(WaitFor([&] { return cameras.count() > 0; }));
  EXPECT_THAT(Entries(cameras).join(',').toStdString(), testing::HasSubstr("document"));

  auto& preview = Child<QPushButton>(window, "Zuz_Setting_OpenCameraPreview_Button ZuzSmallBtn");
  preview.click();
  EXPECT_EQ(preview.text(), "关闭预览");
  // The test pattern's colour bars reach the frame below the button.
  auto& frame = Child(window, "Zuz_Setting_CameraPreviewFrame");
  // Samples every eighth pixel of the middle row and drops the low four bits of each channel, so
  // that small differences from video coding do not count as new colours: 0xF3 and 0xFA both
  // become 0xF0. Six distinct values rule out a blank or plain frame.
  const auto colourful = [&] {
    const QImage shown = frame.grab().toImage();
    QSet<QRgb> colours;
    for (int x = 0; x < shown.width(); x += 8) colours.insert(shown.pixel(x, shown.height() / 2) & 0xF0F0F0);
    return colours.size() >= 6;
  };
  EXPECT_TRUE(WaitFor(colourful));
  Screenshot(window, "settings-window-preview");

  auto& speakers = Child<QComboBox>(window, "Zuz_Setting_SpeakerSet_ComboBox");
  // Every null sink is a speaker to the client, the microphone's feed among them.
  if (!op().Speak_IsPlayerOpen()) op().Speak_OpenPlayer(true);
  // The player must be open before the sink is checked, since a process without a stream has no
  // entry in the sound server's list.
  ASSERT_TRUE(WaitFor([&] { return op().Speak_IsPlayerOpen(); }));
  ASSERT_TRUE(WaitFor([&] { return PlaybackSink() == test_support::SoundServer::kSpeaker; })) << PlaybackSink();
  // Entries are found by name because their order is not fixed here. findText gives -1 for a
  // missing one, and selecting -1 would clear the box.
  const int headphones = speakers.findText("headphones");
  const int speaker = speakers.findText(test_support::SoundServer::kSpeaker);
  ASSERT_TRUE(headphones >= 0 && speaker >= 0) << Entries(speakers).join(',').toStdString();
  EXPECT_EQ(speakers.currentIndex(), speaker);
  speakers.setCurrentIndex(headphones);
  // The sound server is asked where the stream went, which proves the switch beyond what the box
  // displays.
  EXPECT_TRUE(WaitFor([&] { return PlaybackSink() == "headphones"; })) << PlaybackSink();
  speakers.setCurrentIndex(speaker);
  EXPECT_TRUE(WaitFor([&] { return PlaybackSink() == test_support::SoundServer::kSpeaker; })) << PlaybackSink();

  window.close();
  EXPECT_EQ(preview.text(), "打开预览");
  EXPECT_FALSE(op().IsPreviewCamera());
}

}  // namespace
