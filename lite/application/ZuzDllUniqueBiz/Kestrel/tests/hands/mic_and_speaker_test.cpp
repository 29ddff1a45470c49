/*
 * Drives the microphone and system sound controls of a classroom, as teacher and as student,
 * against a test room that records calls and returns preset answers. Device and role changes take
 * two steps: the test waits until the room has been called, then sends the outcome itself with
 * Report, and only then checks the state that depends on it. Other tests change the speak mode or
 * fire events and compare the widgets with the stored settings.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"

#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/mic_and_speaker.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_hands_up.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using service::Directory;
using test_support::WaitFor;
using Mode = ISpeakModeCoreController::ZuzSpeakMode;
constexpr quint64 kStudent = Directory::kStudents[0];

class TeacherMicTest : public HandsTest {};

class StudentMicTest : public HandsTest {
 protected:
  // Enters the class as the first student instead of the fixture's default user.
  StudentMicTest() : HandsTest(kStudent) {}
};

TEST_F(TeacherMicTest, TheSliderRunsPastTheDeviceIntoTheBoostAndExplainsItOnce) {
  auto& slider = Find<QSlider>("Zuz_Room_Mic_Amount_Slider");
  auto& caption = Find<QLabel>("Zuz_Room_Mic_Label");
  // Entering raises a quiet microphone to 30 in a class that is not a D12 one.
  EXPECT_EQ(slider.maximum(), 130);
  EXPECT_EQ(slider.value(), 30);
  EXPECT_EQ(room.micVolume, 30u);

  // Only the release applies a position.
  slider.setValue(130);
  EXPECT_EQ(room.micVolume, 30u);
  emit slider.sliderReleased();
  EXPECT_EQ(caption.text(), "麦量");
  EXPECT_EQ(room.micVolume, 100u);
  // The device volume stops at 100 and each step beyond it adds 2 to the gain: position 130 gives
  // volume 100 and gain 60, position 101 gives gain 2.
  EXPECT_EQ(room.micGain, 60u);
  AwaitBox("麦克风音量大于100%时将启用音量增强").close();
  // The fallback is 0, so a 1 can only come from the setting stored when the hint was shown.
  EXPECT_EQ(BaseLib::Base::IntConfigOr("micEncHelpTips", 0, true), 1);

  slider.setValue(101);
  emit slider.sliderReleased();
  EXPECT_EQ(room.micVolume, 100u);
  EXPECT_EQ(room.micGain, 2u);
  // Keyboard steps change neither the caption nor the device.
  slider.setValue(60);
  EXPECT_EQ(caption.text(), "麦量");
  EXPECT_EQ(room.micGain, 2u);

  for (const char* popup : {"CT_IUIMicCtlWndController", "CT_IUIVoiceCtlWndController"}) {
    QWidget& shown = Find<QWidget>(popup);
    shown.show();
    Screenshot(shown, popup);
  }
}

TEST_F(TeacherMicTest, TheButtonOpensAndClosesTheMicrophoneAndShowsTheTruth) {
  auto& mic = Find("MicButton");
  speakMode->Change(ISpeakModeCoreController::SpeakMode_TeacherOrMgrSpeak);
  ASSERT_TRUE(mic.isEnabled());
  mic.click();
  ASSERT_TRUE(WaitFor([&] { return Called("OpenMic"); }));
  // The last argument carries the new state: 1 after OpenMic, 0 after CloseMic. The button and
  // IsMicOpen are checked only after this report.
  Report(WM_ON_MIC_OPERATION, 0, 1);
  EXPECT_TRUE(op().IsMicOpen());
  EXPECT_TRUE(mic.isChecked());
  EXPECT_EQ(mic.toolTip(), "点击关闭麦克风");

  // A refused opening leaves the button off.
  room.calls.clear();
  room.answers["CloseMic"] = 0;
  mic.click();
  ASSERT_TRUE(WaitFor([&] { return Called("CloseMic"); }));
  Report(WM_ON_MIC_OPERATION, 0, 0);
  room.answers["OpenMic"] = 1;
  mic.setProperty("BtnTwiceClickMinElepseTimeMs", 0);  // Else the click filter drops a second click so soon.
  mic.click();
  // No wait or report is needed here, because the refusal is the direct answer to the call.
  EXPECT_FALSE(op().IsMicOpen());
  EXPECT_FALSE(mic.isChecked());
}

// The speak mode and the role decide the microphone and the system sound.
TEST_F(TeacherMicTest, TheSpeakModeDecidesTheTeachersMicrophoneAndSystemSound) {
  auto& mic = Find("MicButton");
  auto& accompany = Find("AudioAccompanyButton");
  struct Row {
    Mode mode;
    bool micEnabled;
    bool accompanyShown;
    const char* tip;
  };
  for (const Row& row : {
           // Free speech and raised hands leave both controls available but change the tip to say
           // that system sound cannot play. The last two modes disable the microphone and hide the
           // sound button, whose tip stays the normal one.
           Row{ISpeakModeCoreController::SpeakMode_Free, true, true, "自由发言模式无法播放系统声音"},
           Row{ISpeakModeCoreController::SpeakMode_TeacherOrMgrSpeak, true, true, "点击开始分享系统声音"},
           Row{ISpeakModeCoreController::SpeakMode_RaiseHands, true, true, "举手模式无法播放系统声音"},
           Row{static_cast<Mode>(2), false, false, "点击开始分享系统声音"},
           Row{ISpeakModeCoreController::SpeakMode_Invalid, false, false, "点击开始分享系统声音"},
       }) {
    speakMode->Change(row.mode);
    EXPECT_EQ(mic.isEnabled(), row.micEnabled) << row.mode;
    // isVisibleTo asks whether the button would show if the window did, so the result does not
    // depend on the window being on screen.
    EXPECT_EQ(accompany.isVisibleTo(window), row.accompanyShown) << row.mode;
    EXPECT_EQ(accompany.toolTip(), row.tip) << row.mode;
  }
}

TEST_F(TeacherMicTest, ManyTalkersForceEchoCancellationButKeepTheStoredChoice) {
  auto& echo = Find<QCheckBox>("Zuz_Room_Mic_Echo_Eliminate_Checkbox");
  auto& noise = Find<QComboBox>("Zuz_Room_Mic_ANCLevel_Combox");
  speakMode->Change(ISpeakModeCoreController::SpeakMode_TeacherOrMgrSpeak);
  Find("MicButton").click();
  ASSERT_TRUE(WaitFor([&] { return Called("OpenMic"); }));
  Report(WM_ON_MIC_OPERATION, 0, 1);
  // The stored choices are applied shortly after the room is entered.
  ASSERT_TRUE(WaitFor([&] { return echo.isEnabled() && echo.isChecked(); }));
  echo.click();  // The user turns echo cancellation off.
  EXPECT_EQ(BaseLib::Base::IntConfigOr("MicAECFlag", 1, true), 0);
  // Three different members, the teacher among them, report the same state, which is enough to
  // trigger the forced setting.
  for (quint64 uin : {quint64{Directory::kTeacher}, kStudent, quint64{Directory::kStudents[1]}}) {
    IVideoRoomCoreController::Evt_AVStateChange event;
    event.uin = uin;
    event.state = static_cast<IVideoRoomCoreController::AVStateType>(5);
    classroom->FireEvent(event);
  }
  // The controls show the forced values, echo on and noise index 2, while the settings below still
  // read 0 and 1. The user's choice therefore survives the crowded phase.
  EXPECT_TRUE(echo.isChecked());
  EXPECT_EQ(noise.currentIndex(), 2);
  // The fallback is 1, so reading 0 proves that the user's own click is still what is stored.
  EXPECT_EQ(BaseLib::Base::IntConfigOr("MicAECFlag", 1, true), 0);
  EXPECT_EQ(BaseLib::Base::IntConfigOr("MicANCLevel", 1, true), 1);
}

TEST_F(StudentMicTest, AStudentWithoutAHandCannotOpenTheMicrophone) {
  // Waits until the student's view has settled; the button is hidden while the student has no hand
  // granted.
  ASSERT_TRUE(WaitFor([&] { return Find("MicButton").isHidden(); }));
  auto* mic = classroom->FindController<IUIMicAndSpeakerController>();
  ASSERT_TRUE(mic);
  EXPECT_FALSE(mic->OpenMic());
  EXPECT_FALSE(Called("OpenMic"));
}

// The hands-up core's device orders: the speaking role first, then the microphone; closing both gives the role back.
TEST_F(StudentMicTest, AGrantTakesTheSpeakingRoleAndOpensTheMicrophone) {
  auto* hand = classroom->FindController<IUIStuHandsUpController>();
  ASSERT_TRUE(hand);
  // Keep this reference: the button's object name changes while the student speaks, so a later
  // lookup by the old name would miss it.
  auto& stepDown = Find("Zuz_Handsdown_Button");
  hand->DirectOpenOrCloseMicAndCamera(true, false, false);
  EXPECT_TRUE(hand->IsSelfCanOpenMic());
  ASSERT_TRUE(WaitFor([&] { return CalledStartingWith("ChangeRoleWithAuth student_handsup 255"); }));
  // The room's role is set by hand before the report, so that code reacting to the report already
  // finds the new role.
  room.currentRole = "student_handsup";
  Report(WM_ON_CHANGE_ROLE, 0, 0);
  // The microphone is opened only once the role change has been reported as successful.
  ASSERT_TRUE(WaitFor([&] { return Called("OpenMic"); }));
  Report(WM_ON_MIC_OPERATION, 0, 1);
  EXPECT_TRUE(op().IsMicOpen());
  EXPECT_EQ(stepDown.objectName(), "Zuz_HandsSpeaking_Button");
  EXPECT_FALSE(Find("MicButton").isHidden());
  Screenshot(*window, "student_speaking");

  // The same order again does nothing.
  room.calls.clear();
  hand->DirectOpenOrCloseMicAndCamera(true, false, false);
  EXPECT_TRUE(room.calls.empty());

  hand->DirectOpenOrCloseMicAndCamera(false, false, false);
  ASSERT_TRUE(WaitFor([&] { return Called("CloseMic"); }));
  Report(WM_ON_MIC_OPERATION, 0, 0);
  EXPECT_EQ(stepDown.objectName(), "Zuz_Handsdown_Button");
  // The role goes back to audience after the microphone has been reported closed, the reverse of
  // the order used for the grant.
  ASSERT_TRUE(WaitFor([&] { return Called("ChangeRoll student_audience"); }));
}

}  // namespace
