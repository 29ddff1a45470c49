// The controller and its operator against a video room whose answers the test gives, in a classroom of the local
// service, which answers the requests for the signature.

#include <algorithm>
#include <thread>

#include "lite/application/Brisa/module/core/VideoRoom/RequestPullVideoView/request_pull_controller.h"
#include "lite/application/Brisa/module/core/VideoRoom/ZuzScreenCaptureDir/screen_capture.h"
#include "lite/application/Brisa/module/core/VideoRoom/tests/room_fixture.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/util/ui_service.h"
#include "platform/sound/devices.h"
#include "tests/support/qt/application.h"
#include "tests/support/sound_server.h"
#include "tests/support/wait.h"

using service::Directory;
using test_support::WaitFor;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using Op = CAVSdkOperator;

namespace {

constexpr auto kTeacherClass = CZuzContext::kCourse | CZuzContext::kTeacherOrMgr;
constexpr auto kStudentClass = CZuzContext::kCourse | CZuzContext::kStudent;

// Drives one entry by hand: `StartEntry` waits until the room is asked to enter, `FinishEntry`
// plays the SDK's success, and `Report` delivers later results. The test itself decides when each
// step completes, so the states in between can be checked.
class ScriptedRoomTest : public RoomTest {
 protected:
  explicit ScriptedRoomTest(quint64 uin = Directory::kTeacher) : RoomTest(uin) {}
  // `room` is a member of this class and is destroyed before the base fixture. The classrooms
  // still hold its address, so they must be closed here, while it exists.
  ~ScriptedRoomTest() override { CloseClassRooms(); }

  bool Called(const std::string& call) {
    // The list is searched but not emptied, so an earlier call with the same text satisfies the
    // wait at once. Tests call `Take` first when they mean a new call.
    return WaitFor([&] { return std::count(room.calls.begin(), room.calls.end(), call) > 0; });
  }
  // Up to the SDK's entry, which the test answers.
  void StartEntry(CZuzContext::ContextType type = kTeacherClass) {
    // A fatal assertion in a helper only returns from the helper. Callers wrap this in
    // ASSERT_NO_FATAL_FAILURE, so that they stop as well.
    Open(&room, type);
    ASSERT_TRUE(Called("Enter"));
    ASSERT_EQ(State(), Op::AVRoom_Entering);
  }
  void Enter(CZuzContext::ContextType type = kTeacherClass) {
    ASSERT_NO_FATAL_FAILURE(StartEntry(type));
    FinishEntry();
  }
  void FinishEntry() {
    // The controller gets the success that an SDK would report, for the room id it asked for. The
    // calls that an entry sets off, such as opening the speaker, are then dropped, so that a test
    // starts with an empty list.
    controller->OnEnterRoomResult(0, {}, 0, {}, static_cast<int>(Directory::kTermId));
    ASSERT_EQ(State(), Op::AVRoom_Entered);
    test_support::ProcessEvents();
    room.Take();
  }
  // As the room reports it, from any thread. The controller posts the result to the main thread, where it has been
  // handled once a function posted after it has run.
  void Report(PellixCallbackType type, unsigned long long code, long long flag) {
    // `type` names the operation. For a device, `code` 0 means success, and `flag` tells an open
    // (1) from a close (0). Other types carry addresses in these two numbers.
    controller->OnOperatorResule(type, code, flag);
    bool handled = false;
    BaseLib::Base::PostDelayInMainThread(nullptr, 0, [&handled] { handled = true; });
    ASSERT_TRUE(WaitFor([&] { return handled; }));
    test_support::ProcessEvents();
  }

  ScriptedRoom room;
};

class StudentRoomTest : public ScriptedRoomTest {
 protected:
  // Signs in as a student. The class type is chosen separately, so these tests must also enter
  // with `kStudentClass`.
  StudentRoomTest() : ScriptedRoomTest(Directory::kStudents[0]) {}
};

TEST_F(ScriptedRoomTest, EntersWithTheServersSignatureAndOpensTheSpeaker) {
  ASSERT_NO_FATAL_FAILURE(StartEntry());
  // Events are noted only from here on, after the entry has begun, so the list holds just what the
  // result sets off.
  Note<IVideoRoomCoreController::Evt_ClassVideoRoomEnterResult>(
      [](const auto& event) { return "result " + std::to_string(event.code) + " " + std::to_string(event.sdkKind); });
  Note<IVideoRoomCoreController::Evt_VideoRoomEnteredOrReEntered>([](const auto&) { return "entered"; });
  EXPECT_EQ(room.entered.roomId, Directory::kTermId);
  EXPECT_EQ(room.entered.userId, std::to_string(Directory::kTeacher));
  EXPECT_EQ(room.entered.role, "");
  EXPECT_EQ(room.entered.sign.bizInfo.userSig, classes_.SignatureOf(Directory::kTeacher));
  EXPECT_EQ(room.entered.sign.bizInfo.roomAuthMap, IVideoRoomCoreController::kAuthFull);

  // The SDK's "already in that state" is a success too.
  controller->OnEnterRoomResult(Op::kAlreadyInState, {}, 0, {}, static_cast<int>(Directory::kTermId));
  EXPECT_EQ(State(), Op::AVRoom_Entered);
  EXPECT_EQ(controller->GetAVRoomID(), Directory::kTermId);
  // The event carries code 0 although the SDK reported `kAlreadyInState`: the controller turns
  // that into plain success before it tells others.
  EXPECT_THAT(TakeSeen(), ElementsAre("result 0 2", "entered"));
  EXPECT_THAT(room.Take(), Contains("OpenPlayer"));
  // Asking for the speaker only brings it to opening; the reported result below makes it opened.
  EXPECT_EQ(op().m_SpeakerState.State(), Op::Operator_Opening);
  Report(WM_ON_PLAYER_OPERATION, 0, 1);
  EXPECT_TRUE(WaitFor([&] { return op().m_SpeakerState.State() == Op::Operator_Opened; }));
}

// Whether a failed entry ends the class depends on its code and text.
TEST_F(ScriptedRoomTest, AFailedEntryEndsTheClassOnlyWhenItSaysNothing) {
  struct Case {
    int code;
    const char* text;
    bool fatal;
  };
  // The failure with a text is left to be handled, with the class going on. Without a text the
  // code decides: 500 is handled too, while 1200 and -100018 end the class.
  const Case cases[] = {{-100018, "", true}, {-3301, "room is full", false}, {500, "", false}, {1200, "", true}};
  ASSERT_NO_FATAL_FAILURE(StartEntry());
  Note<IVideoRoomCoreController::Evt_ClassVideoRoomEnterResult>(
      [](const auto& event) { return std::to_string(event.code) + (event.bFatal ? " fatal" : " handled"); });
  std::vector<std::string> expected;
  for (const Case& failure : cases) {
    controller->OnEnterRoomResult(failure.code, failure.text, 0, {}, 0);
    EXPECT_EQ(State(), Op::AVRoom_Exited) << failure.code;
    expected.push_back(std::to_string(failure.code) + (failure.fatal ? " fatal" : " handled"));
    // Each failure leaves the state at exited. Setting it back by hand lets the next result arrive
    // in the middle of an entry, as the first one did.
    op().SetVideoRoomState(Op::AVRoom_Entering);
  }
  EXPECT_EQ(TakeSeen(), expected);
}

TEST_F(ScriptedRoomTest, ALeaveThatTheRoomDoesNotAnswerEndsAfterFiveSeconds) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  int left = -1;
  // The test never reports the end of this leave, so the callback can come only from the
  // controller's own time limit. It still gets code 0, as if the room had answered.
  ASSERT_TRUE(controller->ExitRoom(false, [&](int code) { left = code; }));
  EXPECT_THAT(room.Take(), Contains("Exit"));
  EXPECT_EQ(State(), Op::AVRoom_Exiting);
  // A second leave only waits for the first.
  EXPECT_TRUE(controller->ExitRoom(false, {}));
  EXPECT_TRUE(WaitFor([&] { return left == 0; }));
  EXPECT_EQ(State(), Op::AVRoom_Exited);

  // Once out, a leave completes by itself.
  int again = -1;
  EXPECT_TRUE(controller->ExitRoom(false, [&](int code) { again = code; }));
  EXPECT_TRUE(WaitFor([&] { return again == 0; }));
  // The list is empty, so neither the second leave during the first nor the one after it asked the
  // room to exit again.
  EXPECT_THAT(room.Take(), IsEmpty());
}

TEST_F(ScriptedRoomTest, AReportedLeaveThatNobodyAskedForRestartsTheRoomWithTheDevicesInOrder) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  // The speaker, microphone, camera and an area share are all opened first, so that the restart
  // has four things to bring back. Each needs its reported result, as only an opened device counts
  // as in use.
  Report(WM_ON_PLAYER_OPERATION, 0, 1);
  ASSERT_EQ(op().OpenMic(), 0);
  Report(WM_ON_MIC_OPERATION, 0, 1);
  QWidget view;
  ASSERT_TRUE(op().StartCameraShare(&view, false, SharingCamera_Local, Op::CameraBizScene_CameraShareForTeahcer));
  Report(WM_ON_CAMERA_OPERATION, 0, 1);
  const QRect area(10, 20, 640, 360);
  ASSERT_TRUE(op().StartWindowShareOrScreenShare({}, IZuzVideoRoom::WindowShareFlag_ScreenArea, &area,
                                                 QMargins(1, 2, 3, 4), nullptr));
  Report(WM_ON_SCREEN_SHARE_SEND_OPERATION, 0, 1);
  ASSERT_TRUE(op().IsCameraShareing());
  ASSERT_TRUE(op().IsMicOpen());
  ASSERT_TRUE(op().IsWindowShareOrScreenShareing());
  room.Take();

  // Kicked out: the room is held, left and entered again.
  const std::string reason = "network gone";
  // For this report the last argument is the address of a text, so the string is a local that
  // lives on through the waits below. Code 3 marks an exit that the controller did not ask for.
  controller->OnOperatorResule(WM_ON_EXIT_ROOM, 3, reinterpret_cast<long long>(reason.c_str()));
  ASSERT_TRUE(Called("Exit"));
  EXPECT_THAT(room.calls, Contains("StopCamera"));
  EXPECT_THAT(room.calls, Contains("CloseMic"));
  EXPECT_THAT(room.calls, Contains("StopScreen"));
  // This is the answer to the controller's own exit. Only after it does the room get entered
  // again.
  Report(WM_ON_EXIT_ROOM, 0, 0);
  room.Take();
  ASSERT_TRUE(Called("Enter"));
  controller->OnEnterRoomResult(0, {}, 0, {}, static_cast<int>(Directory::kTermId));
  room.Take();

  // One device a step, each after the result of the one before.
  ASSERT_TRUE(Called("OpenMic"));
  // The result of each device starts the next one. If it were not reported, the restore would stop
  // at the microphone.
  Report(WM_ON_MIC_OPERATION, 0, 1);
  ASSERT_TRUE(Called("StartCamera"));
  Report(WM_ON_CAMERA_OPERATION, 0, 1);
  ASSERT_TRUE(Called("StartScreen"));
  // This must be scripted before the report, because the end of the screen share's step is what
  // asks for the speaker.
  room.answers["OpenPlayer"] = Op::kAlreadyInState;
  Report(WM_ON_SCREEN_SHARE_SEND_OPERATION, 0, 1);
  // The speaker answers at once, so the restore ends without a further result.
  ASSERT_TRUE(Called("OpenPlayer"));
  const auto& calls = room.calls;
  // `calls` was emptied after the second entry and so holds only the restore. The waits above have
  // shown that each name is present, so comparing the iterators compares the order of the calls.
  EXPECT_LT(std::find(calls.begin(), calls.end(), "OpenMic"), std::find(calls.begin(), calls.end(), "StartCamera"));
  EXPECT_LT(std::find(calls.begin(), calls.end(), "StartCamera"), std::find(calls.begin(), calls.end(), "StartScreen"));
  EXPECT_LT(std::find(calls.begin(), calls.end(), "StartScreen"), std::find(calls.begin(), calls.end(), "OpenPlayer"));
  EXPECT_TRUE(op().IsMicOpen());
  EXPECT_TRUE(op().IsCameraShareing());
  EXPECT_TRUE(op().Speak_IsPlayerOpen());
  // The same area as before, with its margins taken off once.
  QRect shared;
  ASSERT_TRUE(op().GetCurrentScreenOrWndShareingRect(&shared, nullptr));
  // The area covers columns 10 to 649 and rows 20 to 379. Margins of 1, 2, 3 and 4 leave 11 to 646
  // and 22 to 375. If the reduced area were stored and reduced again on restart, it would start at
  // (12, 24).
  EXPECT_EQ(shared, QRect(QPoint(11, 22), QPoint(646, 375)));
  EXPECT_FALSE(op().HasRoomStateToRestore());
}

TEST_F(ScriptedRoomTest, ARestartSharesTheSamePullerAgainAndAFileThatStopsSendingIsStartedAgain) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  Report(WM_ON_PLAYER_OPERATION, 0, 1);
  // The puller here is just a valid object to compare by address; the scripted room stores it and
  // never calls it.
  IZuzVideoRoom::IZuzVideoCaptureCallback* const puller = g_winScreenCapture;
  ASSERT_EQ(op().StartMediaShareByVideoPuller(puller, nullptr), 0);
  Report(WM_ON_MEDIA_FILE_OPEN_OPERATION, 0, 1);
  room.Take();

  const std::string reason = "network gone";
  controller->OnOperatorResule(WM_ON_EXIT_ROOM, 3, reinterpret_cast<long long>(reason.c_str()));
  ASSERT_TRUE(Called("Exit"));
  EXPECT_THAT(room.calls, Contains("StopMedia"));
  Report(WM_ON_EXIT_ROOM, 0, 0);
  room.Take();
  // Cleared so that the comparison further down proves that the puller was handed over anew, and
  // is not left from the first start.
  room.mediaPuller = nullptr;
  ASSERT_TRUE(Called("Enter"));
  controller->OnEnterRoomResult(0, {}, 0, {}, static_cast<int>(Directory::kTermId));
  ASSERT_TRUE(Called("StartMedia"));
  EXPECT_EQ(room.mediaPuller, puller);
  room.answers["OpenPlayer"] = Op::kAlreadyInState;
  Report(WM_ON_MEDIA_FILE_OPEN_OPERATION, 0, 1);
  ASSERT_TRUE(Called("OpenPlayer"));
  EXPECT_FALSE(op().HasRoomStateToRestore());
  // Ends the puller's share with the room's stop result, so that the file below starts from the
  // stopped state.
  op().PauseMediaShare();
  Report(WM_ON_MEDIA_FILE_OPEN_OPERATION, 0, 0);

  // A file whose pictures stop while it counts as shared is stopped and shared again.
  ASSERT_EQ(op().StartMediaShare("/films/clip.mp4", nullptr), 0);
  Report(WM_ON_MEDIA_FILE_OPEN_OPERATION, 0, 1);
  room.Take();
  // The event and the user list travel as addresses inside the two numbers. Both are allocated for
  // the receiver, and the test does not touch them after the report. The teacher's own id makes
  // the event about this client's own stream.
  auto* users = new EndpointUpdateList;
  users->Append({}, QString::number(Directory::kTeacher));
  Report(WM_ON_ENDPOINTS_UPDATE_INFO, reinterpret_cast<unsigned long long>(new int(Zuz::EVENT_ID_NO_MEDIA_VIDEO)),
         reinterpret_cast<long long>(users));
  EXPECT_THAT(room.Take(), Contains("StopMedia"));
  // The state is stopped at once here. An ordinary stop stays at stopping until the room reports
  // its result.
  EXPECT_EQ(op().m_MediaFileState.State(), Op::Operator_Stoped);
  ASSERT_TRUE(Called("StartMedia"));
  EXPECT_EQ(room.mediaFile, "/films/clip.mp4");
}

TEST_F(ScriptedRoomTest, AClassClosedWhileTheSdkEntersLeavesTheRoom) {
  ASSERT_NO_FATAL_FAILURE(StartEntry());
  Note<IVideoRoomCoreController::Evt_VideoRoomEnteredOrReEntered>([](const auto&) { return "entered"; });
  // Drops the "Enter" call, so that the lists checked below hold exits alone.
  room.Take();
  int left = -1;
  EXPECT_TRUE(controller->ExitRoom(true, [&](int code) { left = code; }));
  EXPECT_THAT(room.Take(), Contains("Exit"));
  // The SDK still finishes its entry; the room is left once more and nothing is announced.
  controller->OnEnterRoomResult(0, {}, 0, {}, static_cast<int>(Directory::kTermId));
  // Exactly one call: the late success leads to another exit and to no speaker being opened, as it
  // would after a normal entry.
  EXPECT_THAT(room.Take(), ElementsAre("Exit"));
  Report(WM_ON_EXIT_ROOM, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return left == 0; }));
  EXPECT_EQ(State(), Op::AVRoom_Exited);
  EXPECT_THAT(TakeSeen(), IsEmpty());
}

// Each device goes through opening to opened, or back, by the room's answers and results.
TEST_F(ScriptedRoomTest, TheMicrophoneFollowsTheRoomsAnswersAndResults) {
  ASSERT_NO_FATAL_FAILURE(StartEntry());
  // Before the entry has finished, the request is refused by the operator itself.
  EXPECT_EQ(op().OpenMic(), Op::kRefused);
  ASSERT_NO_FATAL_FAILURE(FinishEntry());
  Note<IVideoRoomCoreController::Evt_DeviceOpenStateChange>(
      [](const auto& event) { return std::to_string(event.kind) + (event.open ? " open" : " closed"); });

  struct Step {
    std::string call;
    int answer;
    Op::OperatorState after;
  };
  // An answer of 0 means that a result will follow, so the state waits at opening or stopping.
  // "Already in that state" brings no result and moves straight to the end state. The four steps
  // build on each other, each starting where the one before ended.
  for (const auto& [call, answer, after] :
       {Step{"OpenMic", 0, Op::Operator_Opening}, Step{"CloseMic", Op::kAlreadyInState, Op::Operator_Stoped},
        Step{"OpenMic", Op::kAlreadyInState, Op::Operator_Opened}, Step{"CloseMic", 0, Op::Operator_Stoping}}) {
    room.answers[call] = answer;
    call == "OpenMic" ? op().OpenMic() : op().CloseMic();
    EXPECT_EQ(op().m_MicState.State(), after) << call << " " << answer;
  }
  // A failed close leaves the microphone open; a good one closes it.
  Report(WM_ON_MIC_OPERATION, 1234, 0);
  EXPECT_EQ(op().m_MicState.State(), Op::Operator_Opened);
  room.answers["CloseMic"] = 0;
  op().CloseMic();
  Report(WM_ON_MIC_OPERATION, 0, 0);
  EXPECT_EQ(op().m_MicState.State(), Op::Operator_Stoped);
  // Only two events, though the state changed more often. The first close came before the
  // microphone had opened, and the failed close went back to open; neither was a real change for
  // listeners.
  EXPECT_THAT(TakeSeen(), ElementsAre("0 open", "0 closed"));

  // The room's mixing device is never offered.
  Op::DeviceList microphones;
  op().GetMicList(microphones);
  EXPECT_THAT(microphones, ElementsAre(std::pair<std::string, std::string>("mic0", "Built-in")));
  // "mix" is refused although the room lists it, and "gone" because the room does not list it.
  EXPECT_EQ(op().SetSelectedMicId("mix", true), Op::kRefused);
  EXPECT_EQ(op().SetSelectedMicId("gone", true), Op::kRefused);
  EXPECT_EQ(op().SetSelectedMicId("mic0", true), 0);
}

TEST_F(ScriptedRoomTest, TheCameraRefusesASecondStartWhileItOpens) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  QWidget view;
  EXPECT_TRUE(op().StartCameraShare(&view, false, SharingCamera_Local, Op::CameraBizScene_CameraShareForTeahcer));
  // A class that is not a D12 one is widescreen, which asks for level 6.
  EXPECT_THAT(room.Take(), Contains("EncodeParam 6 20"));
  // The first start has not been answered yet, and until then another one is turned away. The
  // camera already counts among the shares, as the next line shows.
  EXPECT_FALSE(op().StartCameraShare(&view, false, SharingCamera_Local, Op::CameraBizScene_CameraShareForTeahcer));
  EXPECT_EQ(controller->GetAllShareType(), unsigned{IVideoRoomCoreController::ST_CAMERA});

  // A failed open result stops it.
  Report(WM_ON_CAMERA_OPERATION, 1301, 1);
  // Code 1301 with flag 1 is an open that failed, so the state goes back to stopped and the camera
  // no longer counts as shared.
  EXPECT_EQ(op().m_CameraShareState.State(), Op::Operator_Stoped);
  EXPECT_FALSE(op().IsCameraShareing());
  EXPECT_EQ(controller->GetAllShareType(), 0u);
}

TEST_F(ScriptedRoomTest, AScreenShareOpensAndStopsByTheRoomsResults) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  Note<IVideoRoomCoreController::Evt_AVStateChange>(
      [](const auto& event) { return std::to_string(int{event.state}) + " " + std::to_string(event.shareTypes); });
  // With this area and the margins below, columns 100 to 739 become 102 to 733, and rows 50 to 409
  // become 54 to 401.
  const QRect area(100, 50, 640, 360);
  EXPECT_TRUE(op().StartWindowShareOrScreenShare({}, IZuzVideoRoom::WindowShareFlag_ScreenArea, &area,
                                                 QMargins(2, 4, 6, 8), nullptr));
  EXPECT_THAT(room.Take(), Contains("StartScreen"));
  EXPECT_EQ(op().m_ScreenShareState.State(), Op::Operator_Opening);
  EXPECT_EQ(controller->GetAllShareType(), unsigned{IVideoRoomCoreController::ST_SCREEN});
  // Not yet shared: the room has not answered.
  EXPECT_FALSE(op().GetCurrentScreenOrWndShareingRect(nullptr, nullptr));

  Report(WM_ON_SCREEN_SHARE_SEND_OPERATION, 0, 1);
  EXPECT_TRUE(op().IsWindowShareOrScreenShareing());
  QRect shared;
  auto flag = IZuzVideoRoom::WindowShareFlag_INVALID;
  ASSERT_TRUE(op().GetCurrentScreenOrWndShareingRect(&shared, &flag));
  EXPECT_EQ(shared, QRect(QPoint(102, 54), QPoint(733, 401)));
  EXPECT_EQ(flag, IZuzVideoRoom::WindowShareFlag_ScreenArea);
  bool forceScreen = false;
  // An area share has no window, so the handle is 0 and the flag says that the screen is meant.
  EXPECT_EQ(op().GetCurrentShareingHWnd(&forceScreen).handle, 0u);
  EXPECT_TRUE(forceScreen);

  // The same area again goes on at once; the room's "already" keeps it open.
  room.answers["StartScreen"] = Op::kAlreadyInState;
  EXPECT_TRUE(op().StartWindowShareOrScreenShare({}, IZuzVideoRoom::WindowShareFlag_ScreenArea, &area, {}, nullptr));
  // Without this answer the restart would wait at opening for a new result; "already" confirms the
  // running share, so it stays opened.
  EXPECT_EQ(op().m_ScreenShareState.State(), Op::Operator_Opened);

  controller->StopShare(IVideoRoomCoreController::ST_SCREEN);
  EXPECT_THAT(room.Take(), Contains("StopScreen"));
  EXPECT_EQ(op().m_ScreenShareState.State(), Op::Operator_Stoping);
  Report(WM_ON_SCREEN_SHARE_SEND_OPERATION, 0, 0);
  EXPECT_EQ(op().m_ScreenShareState.State(), Op::Operator_Stoped);
  EXPECT_EQ(controller->GetAllShareType(), 0u);
  // One event for the opening and one for the stop. Starting the same area again added none.
  EXPECT_THAT(TakeSeen(), ElementsAre("7 1", "8 0"));
}

TEST_F(ScriptedRoomTest, AMicrophoneThatTheSystemMutedIsOfferedToBeUnmuted) {
  namespace sound = platform::sound;
  test_support::SoundServer server;
  std::optional<sound::Endpoint> microphone;
  // The server hands out the number ids, so the microphone is found by its fixed unique id, among
  // the inputs only.
  for (const sound::Endpoint& endpoint : sound::ListEndpoints())
    if (endpoint.side == sound::Side::kInput && endpoint.unique_id == test_support::SoundServer::kMicrophone)
      microphone = endpoint;
  ASSERT_TRUE(microphone);
  ASSERT_TRUE(sound::SetMuted(microphone->id, sound::Side::kInput, true));
  ASSERT_NO_FATAL_FAILURE(Enter());
  // The selected id is the sound server's endpoint number as text. This ties the scripted
  // microphone to the muted device, which the open then looks up.
  room.selectedMic = QString::number(microphone->id);

  QStringList boxes, toasts;
  BaseLib::UIUtil::MsgBoxCallback answer;
  // The handler captures locals by reference, so it has to be unbound before the test returns. It
  // keeps toasts and asynchronous message boxes, and remembers the latest box's callback so that
  // the test can play the user.
  BaseLib::UIUtil::BindBaseUIImpl(
      [&](auto type, auto, auto, const QString& text, auto, auto, auto, auto callback, auto) {
        if (type == BaseLib::UIUtil::BaseUIType_Toast) toasts << text;
        if (type != BaseLib::UIUtil::BaseUIType_MsgBoxAsync) return;
        boxes << text;
        answer = callback;
      });
  EXPECT_EQ(op().OpenMic(), 0);
  ASSERT_TRUE(WaitFor([&] { return !boxes.isEmpty(); }));
  EXPECT_EQ(boxes.front(), "系统麦克风静音的情况下可能会导致麦克风没有声音，是否取消系统静音？");
  // The open did not wait for the answer.
  EXPECT_THAT(room.Take(), Contains("OpenMic"));
  // The user agrees. The unmuting happens in this callback, so its toast and the device's state
  // can be checked right after it.
  answer(true, false);
  EXPECT_THAT(toasts, Contains("取消系统静音成功"));
  EXPECT_FALSE(sound::FindEndpoint(microphone->id, sound::Side::kInput)->muted);

  // Unmuted, nothing is asked.
  Report(WM_ON_MIC_OPERATION, 0, 1);
  op().CloseMic();
  Report(WM_ON_MIC_OPERATION, 0, 0);
  boxes.clear();
  EXPECT_EQ(op().OpenMic(), 0);
  // Waiting for the room's call and then letting events run gives a question the time to appear
  // before its absence is checked.
  ASSERT_TRUE(Called("OpenMic"));
  test_support::ProcessEvents();
  EXPECT_TRUE(boxes.isEmpty());
  BaseLib::UIUtil::BindBaseUIImpl({});
}

TEST_F(ScriptedRoomTest, AMediaFileIsSharedAndStoppedByTheRoomsResults) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  Note<IVideoRoomCoreController::Evt_AVStateChange>(
      [](const auto& event) { return std::to_string(int{event.state}) + " " + std::to_string(event.shareTypes); });
  QStringList toasts;
  BaseLib::UIUtil::BindBaseUIImpl([&](auto type, auto, auto, const QString& text, auto...) {
    if (type == BaseLib::UIUtil::BaseUIType_Toast) toasts << text;
  });
  const QString film = "/films/lesson one.mp4";
  EXPECT_EQ(op().StartMediaShare(film, nullptr), 0);
  EXPECT_THAT(room.Take(), Contains("StartMedia"));
  EXPECT_EQ(room.mediaFile, film.toStdString());
  EXPECT_EQ(op().m_MediaFileState.State(), Op::Operator_Opening);
  EXPECT_EQ(controller->GetAllShareType(), unsigned{IVideoRoomCoreController::ST_MEDIA});
  // The file counts as shared only after the room's result, so its name is still empty while the
  // share is opening.
  EXPECT_EQ(op().GetMediaShareFile(), "");
  EXPECT_FALSE(op().IsMediaFileAudioOnly());

  // Another start so soon is refused, whatever it names.
  EXPECT_EQ(op().StartMediaShare("/films/two.mp4", nullptr), Op::kRefused);
  EXPECT_EQ(toasts.filter("正在操作媒体文件 请稍候...").size(), 1);
  // The refused start did not reach the room, so it cannot disturb the file that is opening.
  EXPECT_THAT(room.Take(), IsEmpty());

  Report(WM_ON_MEDIA_FILE_OPEN_OPERATION, 0, 1);
  EXPECT_TRUE(op().IsMediaFileShareing());
  EXPECT_FALSE(op().IsMediaFileShareingByVideoPuller());
  EXPECT_EQ(op().GetMediaShareFile(), film);

  // The room can pause the file: the share's pictures are held with it.
  Note<IVideoRoomCoreController::Evt_HoldAllShareVideoFrameStateChange>(
      [](const auto& event) { return "hold " + std::to_string(event.cameraHeld) + std::to_string(event.shareHeld); });
  EXPECT_TRUE(op().MediaFile_PausePlay());
  EXPECT_TRUE(op().MediaFile_IsPaused());
  EXPECT_TRUE(op().MediaFile_ResumePlay());
  EXPECT_FALSE(op().MediaFile_IsPaused());
  // The scripted 1 becomes false in the room's bool. The file then does not count as paused and,
  // as the list of events below shows, the pictures are not held.
  room.answers["PauseMedia"] = 1;
  EXPECT_FALSE(op().MediaFile_PausePlay());
  EXPECT_FALSE(op().MediaFile_IsPaused());

  controller->StopShare(IVideoRoomCoreController::ST_MEDIA);
  EXPECT_THAT(room.Take(), Contains("StopMedia"));
  EXPECT_EQ(op().m_MediaFileState.State(), Op::Operator_Stoping);
  Report(WM_ON_MEDIA_FILE_OPEN_OPERATION, 0, 0);
  EXPECT_EQ(op().m_MediaFileState.State(), Op::Operator_Stoped);
  EXPECT_EQ(op().GetMediaShareFile(), "");
  // The current name goes with the share, while the latest one stays available after the stop.
  EXPECT_EQ(op().GetCurOrLatestMediaShareFile(), film);
  // In order: the share opens, the pause holds its pictures but not the camera's, the resume
  // releases them, and the share ends. The failed pause left nothing here.
  EXPECT_THAT(TakeSeen(), ElementsAre("9 8", "hold 01", "hold 00", "10 0"));

  // A failed play stops the share and says so.
  EXPECT_EQ(op().StartMediaShare(film, nullptr), 0);
  Report(WM_ON_MEDIA_FILE_OPEN_OPERATION, 1301, 1);
  EXPECT_EQ(op().m_MediaFileState.State(), Op::Operator_Stoped);
  EXPECT_EQ(toasts.filter("分享多媒体文件失败, code: 1301").size(), 1);
  BaseLib::UIUtil::BindBaseUIImpl({});
}

TEST_F(ScriptedRoomTest, AMediaShareKnowsAudioFilesStreamsAndPullers) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  struct Case {
    const char* file;
    bool audioOnly;
    bool rtmp;
  };
  // The suffix and the scheme are matched without regard to case: "MP3" is audio and "RTMP" a
  // stream. A name without a suffix counts as a film.
  for (const Case& c :
       {Case{"/music/song.MP3", true, false}, Case{"talk.aac", true, false}, Case{"/films/clip.mp4", false, false},
        Case{"/films/no-suffix", false, false}, Case{"RTMP://live.test/class", false, true}}) {
    ASSERT_EQ(op().StartMediaShare(c.file, nullptr), 0) << c.file;
    Report(WM_ON_MEDIA_FILE_OPEN_OPERATION, 0, 1);
    EXPECT_EQ(op().IsMediaFileAudioOnly(), c.audioOnly) << c.file;
    EXPECT_EQ(op().IsMediaFileShareingRtmp(), c.rtmp) << c.file;
    // Each case is stopped and its result reported, because a start is refused while the operation
    // on the file before it is still under way.
    op().PauseMediaShare();
    Report(WM_ON_MEDIA_FILE_OPEN_OPERATION, 0, 0);
  }

  IZuzVideoRoom::IZuzVideoCaptureCallback* const puller = g_winScreenCapture;
  ASSERT_NE(puller, nullptr);
  EXPECT_EQ(op().StartMediaShareByVideoPuller(nullptr, nullptr), Op::kRefused);
  EXPECT_EQ(Traced("pPuller"), 1);
  ASSERT_EQ(op().StartMediaShareByVideoPuller(puller, nullptr), 0);
  EXPECT_EQ(room.mediaPuller, puller);
  // A puller share reaches the room without a file name, which the scripted room keeps as an empty
  // string.
  EXPECT_EQ(room.mediaFile, "");
  Report(WM_ON_MEDIA_FILE_OPEN_OPERATION, 0, 1);
  EXPECT_TRUE(op().IsMediaFileShareingByVideoPuller());
  EXPECT_FALSE(op().IsMediaFileAudioOnly());
}

TEST_F(ScriptedRoomTest, AMediaShareWaitsForTheScreenShareToStop) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  const QRect area(0, 0, 640, 480);
  ASSERT_TRUE(op().StartWindowShareOrScreenShare({}, IZuzVideoRoom::WindowShareFlag_ScreenArea, &area, {}, nullptr));
  Report(WM_ON_SCREEN_SHARE_SEND_OPERATION, 0, 1);
  room.Take();

  // The start returns 0 although nothing has been opened: the operator keeps the file, asks for
  // the screen share to stop, and starts the file when the stop result arrives.
  EXPECT_EQ(op().StartMediaShare("/films/clip.mp4", nullptr), 0);
  EXPECT_THAT(room.Take(), ElementsAre("StopScreen"));
  EXPECT_EQ(op().m_MediaFileState.State(), Op::Operator_Stoped);
  Report(WM_ON_SCREEN_SHARE_SEND_OPERATION, 0, 0);
  ASSERT_TRUE(Called("StartMedia"));
  EXPECT_EQ(op().m_MediaFileState.State(), Op::Operator_Opening);
}

// A frame whose luma rows count down from the top, with flat chroma.
std::vector<uint8_t> RowRamp(int width, int height) {
  // One luma byte a pixel is followed by a quarter as many for each of the two chroma planes,
  // hence 3/2. Filling with 128 leaves the chroma neutral. For 480 rows the luma runs from 0 to
  // 255, and row 240 gets 240 * 255 / 479 = 127. The height must be above 1, or the division is by
  // zero.
  std::vector<uint8_t> frame(size_t(width) * height * 3 / 2, 128);
  for (int y = 0; y < height; ++y)
    std::fill_n(frame.begin() + size_t(y) * width, width, uint8_t(y * 255 / (height - 1)));
  return frame;
}

TEST(BodySlimmer, StretchesTheMiddleBandOverTheFrame) {
  constexpr int kWidth = 640, kHeight = 480;
  const std::vector<uint8_t> source = RowRamp(kWidth, kHeight);
  // Grade 10: a band of 426 rows from row 26.
  std::vector<uint8_t> frame = source;
  Op::HumanBodySlimmer(frame.data(), kWidth, kHeight, 10);
  // Each output row steps 0.8875 rows through the band. Row 240 is taken from 26 + 240.5 * 0.8875
  // - 0.5, about 238.9. The first and last rows fall just outside the band and are held to rows 26
  // and 451.
  const double scale = 426.0 / kHeight;
  for (int y = 0; y < kHeight; ++y) {
    // Bilinear, from the band's row at the same relative place.
    const double from = std::clamp(26 + (y + 0.5) * scale - 0.5, 26.0, 451.0);
    const int below = int(from);
    const double expected =
        source[size_t(below) * kWidth] +
        (from - below) * (source[size_t(std::min(below + 1, 451)) * kWidth] - source[size_t(below) * kWidth]);
    // The middle column stands for its row, as all columns of the ramp are alike. The tolerance
    // covers the rounding to whole luma values.
    ASSERT_NEAR(frame[size_t(y) * kWidth + kWidth / 2], expected, 1.5) << "row " << y;
  }
  EXPECT_TRUE(std::all_of(frame.begin() + kWidth * kHeight, frame.end(), [](uint8_t c) { return c == 128; }));

  // Grade 0 or below leaves the frame; a grade past 89 is taken as 89.
  for (const int grade : {0, -5}) {
    // The filter works in place, so each round needs a new copy of the source.
    frame = source;
    Op::HumanBodySlimmer(frame.data(), kWidth, kHeight, grade);
    EXPECT_EQ(frame, source) << grade;
  }
  std::vector<uint8_t> most = source;
  Op::HumanBodySlimmer(most.data(), kWidth, kHeight, 89);
  frame = source;
  Op::HumanBodySlimmer(frame.data(), kWidth, kHeight, 500);
  EXPECT_EQ(frame, most);
}

TEST_F(ScriptedRoomTest, AHeldShareRepeatsOnePausedPictureScaledToEachFrame) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  constexpr int kWidth = 1920, kHeight = 1080;
  // A flat frame makes one sample enough to tell where it came from: held pictures are 40 and the
  // frames handed in later are 200.
  const auto frameOf = [](int width, int height, uint8_t luma) {
    std::vector<uint8_t> frame(size_t(width) * height * 3 / 2, 128);
    std::fill_n(frame.begin(), size_t(width) * height, luma);
    return frame;
  };
  const auto final = [&](std::vector<uint8_t>& frame, int width, int height, Zuz::ZuzVideoSrcType type) {
    op().OnSDKPreEncodeFrame_Final(frame.data(), width, height, type, 1);
  };
  op().HoldAllShareVideoFrame(true, true);
  // The frame of the hold goes out as it is; the next ones are it, with the paused picture at (30, 30).
  std::vector<uint8_t> first = frameOf(kWidth, kHeight, 40);
  final(first, kWidth, kHeight, Zuz::VideoSrc_Screen);
  EXPECT_EQ(first, frameOf(kWidth, kHeight, 40));
  std::vector<uint8_t> next = frameOf(kWidth, kHeight, 200);
  final(next, kWidth, kHeight, Zuz::VideoSrc_Screen);
  // The caller's 200 has been overwritten with the held 40, in the caller's own buffer. (29, 29)
  // is the last point before the paused picture's corner and must be plain too.
  EXPECT_EQ(next[0], 40);
  EXPECT_EQ(next[size_t(29) * kWidth + 29], 40);
  // The picture's white bar, and its dark badge beside it.
  EXPECT_GT(next[size_t(30 + 32) * kWidth + 30 + 62], 200);
  EXPECT_LT(next[size_t(30 + 32) * kWidth + 30 + 30], 40);
  // A frame of another size gets the held one scaled.
  std::vector<uint8_t> smaller = frameOf(1280, 720, 200);
  final(smaller, 1280, 720, Zuz::VideoSrc_MediaFile);
  // Sampled at row 700, far from the paused picture, so this sees only the held frame. It was
  // taken from the screen and serves the media file as well.
  EXPECT_EQ(smaller[size_t(700) * 1280 + 1000], 40);

  // A camera frame of 320 x 240 gets the picture at width 90 from (10, 10).
  std::vector<uint8_t> camera = frameOf(320, 240, 40);
  // The first camera frame after the hold becomes the camera's own held picture; it is not
  // replaced with the screen's. The second one then shows the paused picture on it.
  final(camera, 320, 240, Zuz::VideoSrc_Camera);
  camera = frameOf(320, 240, 200);
  final(camera, 320, 240, Zuz::VideoSrc_Camera);
  EXPECT_EQ(camera[size_t(5) * 320 + 5], 40);
  EXPECT_GT(camera[size_t(10 + 18) * 320 + 10 + 35], 200);
  EXPECT_LT(camera[size_t(10 + 18) * 320 + 10 + 10], 40);

  // Released, frames pass as they are.
  op().HoldAllShareVideoFrame(false, true);
  next = frameOf(kWidth, kHeight, 200);
  final(next, kWidth, kHeight, Zuz::VideoSrc_Screen);
  EXPECT_EQ(next, frameOf(kWidth, kHeight, 200));
}

TEST_F(ScriptedRoomTest, TheCameraChainSkipsExternalFramesAndTheBeautyLevelsReachTheRoom) {
  // Before the room exists the levels are kept and only traced.
  Open(&room, kTeacherClass);
  op().MeiYan_SetSkinWhitenessGrade(40);
  EXPECT_EQ(Traced("MeiYan_SetSkinWhitenessGrade Fail, sdk还未准备就绪 ！！！"), 1);
  ASSERT_TRUE(Called("Enter"));
  FinishEntry();
  op().MeiYan_SetSkinSmoothGrade(30);
  // The whitening of 40 set before the entry goes out together with the smoothing of 30, so the
  // early value was kept although the room could not take it then.
  EXPECT_THAT(room.Take(), ElementsAre("Beauty 0 30 40 0"));

  constexpr int kWidth = 320, kHeight = 240;
  const std::vector<uint8_t> source = RowRamp(kWidth, kHeight);
  // The hook changes the buffer it is given, so each run starts from a new copy and returns the
  // result for comparison with the source.
  const auto run = [&] {
    std::vector<uint8_t> frame = source;
    controller->OnSDKPreEncodeFrame(frame.data(), kWidth, kHeight, Zuz::VideoSrc_Camera, 1, false);
    return frame;
  };
  // Contrast alone changes nothing; slimming does, but not what others feed as the camera.
  op().MeiYan_SetEnhanceContrast(true);
  EXPECT_EQ(run(), source);
  op().MeiYan_SetBodySlimmerGrade(20);
  EXPECT_NE(run(), source);
  // The slimming grade is still 20. The frame passes unchanged only because it no longer comes
  // from the camera itself.
  room.external = true;
  EXPECT_EQ(run(), source);
}

TEST_F(ScriptedRoomTest, AScreenShareThatStopsSendingIsStartedAgainWithItsArea) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  const QRect area(0, 0, 640, 480);
  ASSERT_TRUE(op().StartWindowShareOrScreenShare({}, IZuzVideoRoom::WindowShareFlag_ScreenArea, &area, {}, nullptr));
  Report(WM_ON_SCREEN_SHARE_SEND_OPERATION, 0, 1);
  room.Take();

  // Reports an event about the teacher's own stream, which is how the controller learns whether
  // the room really receives its pictures.
  const auto own = [&](Zuz::ZuzUserAVStateEvt event) {
    auto* users = new EndpointUpdateList;
    users->Append({}, QString::number(Directory::kTeacher));
    Report(WM_ON_ENDPOINTS_UPDATE_INFO, reinterpret_cast<unsigned long long>(new int(event)),
           reinterpret_cast<long long>(users));
  };
  own(Zuz::EVENT_ID_NO_SCREEN_VIDEO);
  EXPECT_THAT(room.Take(), Contains("StopScreen"));
  // The restart waits for this stop result. If it were not reported, "StartScreen" would not
  // follow.
  Report(WM_ON_SCREEN_SHARE_SEND_OPERATION, 0, 0);
  ASSERT_TRUE(Called("StartScreen"));
  // No open result is reported for the second start: the arrival of the client's own pictures is
  // enough to count it as shared.
  own(Zuz::EVENT_ID_HAS_SCREEN_VIDEO);
  EXPECT_TRUE(op().IsWindowShareOrScreenShareing());
  QRect shared;
  ASSERT_TRUE(op().GetCurrentScreenOrWndShareingRect(&shared, nullptr));
  EXPECT_EQ(shared, area);
}

TEST_F(ScriptedRoomTest, AScreenShareThatCannotStartSaysWhy) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  QStringList toasts;
  BaseLib::UIUtil::BindBaseUIImpl([&](auto type, auto, auto, const QString& text, auto...) {
    if (type == BaseLib::UIUtil::BaseUIType_Toast) toasts << text;
  });
  // Neither a window nor an area.
  EXPECT_FALSE(op().StartWindowShareOrScreenShare({}, IZuzVideoRoom::WindowShareFlag_ScreenArea, nullptr, {}, nullptr));
  // The traced text is the failed condition itself, so renaming the arguments in that check
  // changes what this test looks for.
  EXPECT_EQ(Traced("(hWnd || pScreenShare)"), 1);

  const QRect area(0, 0, 320, 240);
  struct Case {
    int code;
    const char* toast;
  };
  // Code 1002 has a message of its own; 1301 goes into the general one with its number. In both
  // cases the start returns false and the state falls back to stopped.
  for (const Case c :
       {Case{1002, "任务忙，请稍后发起屏幕分享"}, Case{1301, "发起分享失败,错误码:1301,请重新发起分享。"}}) {
    room.answers["StartScreen"] = c.code;
    EXPECT_FALSE(op().StartWindowShareOrScreenShare({}, IZuzVideoRoom::WindowShareFlag_ScreenArea, &area, {}, nullptr));
    EXPECT_EQ(op().m_ScreenShareState.State(), Op::Operator_Stoped);
    EXPECT_EQ(toasts.filter(c.toast).size(), 1) << c.toast;
  }

  // A failed open result stops the share; a failed stop result keeps it open.
  room.answers.clear();
  EXPECT_TRUE(op().StartWindowShareOrScreenShare({}, IZuzVideoRoom::WindowShareFlag_ScreenArea, &area, {}, nullptr));
  Report(WM_ON_SCREEN_SHARE_SEND_OPERATION, 1301, 1);
  EXPECT_EQ(op().m_ScreenShareState.State(), Op::Operator_Stoped);
  EXPECT_TRUE(op().StartWindowShareOrScreenShare({}, IZuzVideoRoom::WindowShareFlag_ScreenArea, &area, {}, nullptr));
  Report(WM_ON_SCREEN_SHARE_SEND_OPERATION, 0, 1);
  // "Already in that state" as the answer to a stop means that no result will come, so the share
  // ends at once.
  room.answers["StopScreen"] = Op::kAlreadyInState;
  EXPECT_TRUE(op().PauseWindowShareOrScreenShare());
  EXPECT_EQ(op().m_ScreenShareState.State(), Op::Operator_Stoped);
  BaseLib::UIUtil::BindBaseUIImpl({});
}

TEST_F(ScriptedRoomTest, WhoOnlySpeaksSendsThePlaceholderPictureUntilTheCameraStarts) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  ASSERT_EQ(op().OpenMic(), 0);
  Report(WM_ON_MIC_OPERATION, 0, 1);
  // 1920 bytes of 16-bit mono at 48000 a second are 960 samples, or 20 milliseconds of sound.
  std::vector<uint8_t> sound(1920);
  controller->OnPreSendAudioFrame(16, 1, 48000, sound.data(), 1920, 5);
  auto* users = new EndpointUpdateList;
  users->Append({}, QString::number(Directory::kTeacher));
  // The room confirms that it hears the teacher. With the microphone open and no camera, this
  // makes the controller feed a picture of its own.
  Report(WM_ON_ENDPOINTS_UPDATE_INFO, reinterpret_cast<unsigned long long>(new int(Zuz::EVENT_ID_HAS_AUDIO)),
         reinterpret_cast<long long>(users));
  ASSERT_TRUE(Called("External on"));
  // Level 3 at 2 frames a second: a still picture needs little.
  EXPECT_THAT(room.calls, Contains("EncodeParam 3 2"));
  ASSERT_TRUE(Called("Fill"));

  // A real picture takes its place.
  QWidget view;
  room.Take();
  EXPECT_TRUE(op().StartCameraShare(&view, false, SharingCamera_Local, Op::CameraBizScene_CameraShareForTeahcer));
  // The external feed must be off before the real camera starts. It is switched off within the
  // call, while "StartCamera" follows later and has to be waited for.
  EXPECT_THAT(room.calls, Contains("External off"));
  EXPECT_THAT(room.calls, Not(Contains("StartCamera")));
  EXPECT_TRUE(Called("StartCamera"));
}

// The room calls the hooks on its own threads while the classroom goes on; run under the thread sanitizer too.
TEST_F(ScriptedRoomTest, TheHooksRunOnTheRoomsThreadsBesideTheClassroom) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  QWidget view;
  view.resize(160, 120);
  view.show();
  // Bound before the threads start, because one of them draws into `render` directly.
  CGFFrameRender* render = op().BindRemoteRenderFrame(&view, 40001, IZuzVideoRoom::AVStream_Camera);
  ASSERT_NE(render, nullptr);
  std::atomic<bool> stop = false;
  std::vector<std::jthread> threads;
  threads.emplace_back([&] {
    std::vector<uint8_t> frame(640 * 480 * 3 / 2, 90);
    for (uint64_t stamp = 1; !stop; ++stamp)
      controller->OnSDKPreEncodeFrame(frame.data(), 640, 480, Zuz::VideoSrc_Screen, stamp, false);
  });
  threads.emplace_back([&] {
    std::vector<uint8_t> frame(320 * 240 * 3 / 2, 60);
    // The record only points at the thread's own frame buffer, which lives as long as its loop, so
    // it can be used again for each draw.
    IVideoRenderCallback::RenderData record;
    record.width = 320;
    record.height = 240;
    record.data = frame.data();
    record.dataLen = static_cast<unsigned>(frame.size());
    for (uint64_t stamp = 1; !stop; ++stamp) {
      controller->OnSDKRemortVideo("40001", frame.data(), 320, 240, Zuz::VideoSrc_Camera, stamp);
      render->DoRender(&record);
    }
  });
  threads.emplace_back([&] {
    std::vector<uint8_t> frame(320 * 240 * 3 / 2, 120);
    for (uint64_t stamp = 1; !stop; ++stamp)
      controller->OnSDKPreEncodeFrame(frame.data(), 320, 240, Zuz::VideoSrc_Camera, stamp, false);
  });
  threads.emplace_back([&] {
    std::vector<int16_t> sound(960);
    for (uint64_t stamp = 1; !stop; ++stamp) {
      // 960 samples in two channels are 1920 bytes, 10 milliseconds at 48000. The mixer call below
      // takes only the first 640 bytes of them, 20 milliseconds of mono at 16000.
      controller->OnPreMixAudioFrame(16, 2, 48000, reinterpret_cast<uint8_t*>(sound.data()), 1920, stamp);
      controller->OnPreMicCaptureAudioFrame(16, 2, 48000, reinterpret_cast<uint8_t*>(sound.data()), 1920, stamp);
      controller->OnPreSendAudioFrame(16, 2, 48000, reinterpret_cast<uint8_t*>(sound.data()), 1920, stamp);
      controller->OnPreRecvAudioFrame(stamp, "40001", 30);
      controller->GetAudioMixerNN()->PushAudioSample(this, 255, 16, 1, 16000, sound.data(), 640);
    }
  });
  std::atomic<int> captures = 0;
  // The rounds below expect this user's time stamp from the first one on, so the remote video must
  // have arrived once before they begin.
  ASSERT_TRUE(WaitFor([&] { return controller->GetCurrentRoomStreamTimeStamp().contains("40001"); }));
  for (int round = 0; round < 40; ++round) {
    op().OpenMic();
    // The settings change while the hooks read them. The grade runs from 0 through 29 and starts
    // over, so turning the filter on and off is covered along with changing it.
    op().MeiYan_SetBodySlimmerGrade(round % 30);
    op().MeiYan_SetIncreaseIllumination(round % 2 == 0);
    op().MeiYan_SetSkinLessYellowGrade(round % 3);
    op().HoldAllShareVideoFrame(round % 4 == 0, true);
    controller->CaptureCurrentVideoYUV_ForD12(
        {controller, [&](IVideoRoomCoreController::CatchImageData& image) { captures += !image.yuv.empty(); }}, 0);
    EXPECT_THAT(controller->GetCurrentRoomStreamTimeStamp(), Contains(testing::Key("40001")));
    controller->GetCurrentShareAllVideoFrameSize();
    op().CloseMic();
    test_support::ProcessEvents();
  }
  // Both must have happened at least once, or the rounds would have proved nothing about drawing
  // or capturing.
  EXPECT_TRUE(WaitFor([&] { return render->PaintedFrames() > 0 && captures > 0; }));
  stop = true;
  // Clearing the list destroys the threads, which joins them. `stop` must be set first, or the
  // join would not return, and the frames must end before `render` and `view` go.
  threads.clear();
  EXPECT_EQ(controller->GetCurrentShareAllVideoFrameSize()[Zuz::VideoSrc_Screen], QSize(640, 480));
}

TEST_F(ScriptedRoomTest, TheSdksLogTellsWhetherTheEntryFollowedTheSignature) {
  ASSERT_NO_FATAL_FAILURE(StartEntry());
  // Entering may already have traced this text, so the count is compared with its value from
  // before the log line.
  const int before = Traced("m_isMainStreamIDMatched");
  controller->OnRealPellixLog("Network: Signal: {cmd:RequestEnterRoom seq:1} bussinfo: to: 1.2.3.4,protocol:UDP", 2);
  // The local service names no stream ids, so any entry matches.
  EXPECT_EQ(Traced("m_isMainStreamIDMatched"), before);
  controller->OnRealPellixLog("a verbose line", 5);
  // The line reaches the trace a little later, so it is waited for. Level 5 does not keep it out.
  EXPECT_TRUE(WaitFor([&] { return Traced("a verbose line") > 0; }));
}

// Which videos are pulled follows from who offers what, the class's teacher and what features ask for.
TEST_F(ScriptedRoomTest, PullsTheVideosThatTheRulesChoose) {
  // Without the second hands-up, which pulls everybody.
  SetCommonPairs(R"({"net_request_check": "0", "DisableHandsV2": "1"})");
  Open(&room, kTeacherClass);
  // Created after the classroom is open, since it needs its context, and before the entry
  // finishes, so that it sees each offer.
  auto* pull = new CRequestPullVideoViewCoreController;
  pull->InitController(classroom->GetZuzContext(), "IRequestPullVideoViewCoreController");
  ASSERT_TRUE(Called("Enter"));
  FinishEntry();
  const auto offer = [&](quint64 uin, Zuz::ZuzUserAVStateEvt state) {
    auto* users = new EndpointUpdateList;
    users->Append({}, QString::number(uin));
    Report(WM_ON_ENDPOINTS_UPDATE_INFO, reinterpret_cast<unsigned long long>(new int(state)),
           reinterpret_cast<long long>(users));
  };
  // Takes the oldest noted list and removes it, so consecutive checks follow the pulls in order. A
  // mismatch prints what was seen, or "none" when nothing came in time.
  const auto nextPull = [&](const std::string& expected) {
    const bool came = WaitFor([&] { return !room.pulls.empty(); });
    const std::string seen = came ? room.pulls.front() : "none";
    if (came) room.pulls.erase(room.pulls.begin());
    return seen == expected ? testing::AssertionSuccess() : testing::AssertionFailure() << seen;
  };
  // The only user is pulled.
  offer(40001, Zuz::EVENT_ID_HAS_CAMERA_VIDEO);
  EXPECT_TRUE(nextPull("40001:1"));
  // Of two, without a teacher, only whoever shares a screen; the camera comes along with it.
  offer(40002, Zuz::EVENT_ID_HAS_CAMERA_VIDEO);
  offer(40002, Zuz::EVENT_ID_HAS_SCREEN_VIDEO);
  // Kind 1 is the camera and 2 the screen. The next list has both at once, so the camera offer of
  // the second user gave no list of its own, and the first user has dropped out.
  EXPECT_TRUE(nextPull("40002:1 40002:2"));
  // A feature may ask for a camera all the same.
  pull->AddPullSpecifyUserByBiz(40001, "hands-up", true);
  EXPECT_TRUE(nextPull("40001:1 40002:1 40002:2"));
  pull->RemovePullSpecifyUserByBiz(40001, "hands-up", true);
  // With the feature's request withdrawn under the same name, the choice falls back to what the
  // rules gave before.
  EXPECT_TRUE(nextPull("40002:1 40002:2"));
  EXPECT_EQ(pull->GetUserVideoState(40002).hasScreenVideo, true);
}

TEST_F(StudentRoomTest, AStudentAsksForTheRightToSpeakBeforeTheMicrophoneOpens) {
  ASSERT_NO_FATAL_FAILURE(Enter(kStudentClass));
  EXPECT_EQ(room.entered.role, "student_audience");
  // A student starts with the right to receive only, which is why the microphone cannot be opened
  // directly.
  EXPECT_EQ(controller->GetRoomAuthMap(), IVideoRoomCoreController::kAuthReceiveOnly);
  room.Take();
  // The request is accepted with 0, yet the room is not asked for the microphone. It waits until
  // the role has been changed.
  EXPECT_EQ(op().OpenMic(), 0);
  EXPECT_THAT(room.calls, Not(Contains("OpenMic")));
  // The authorisation comes from the service, then the room changes the role.
  ASSERT_TRUE(WaitFor([&] {
    // The role is empty, hence the two spaces before 255. Only the start is compared, because the
    // key from the service follows.
    return std::any_of(room.calls.begin(), room.calls.end(),
                       [](const std::string& call) { return call.starts_with("ChangeRoleWithAuth  255"); });
  }));
  // The room confirms the new role. Only then do the full rights apply, and the waiting open goes
  // through.
  Report(WM_ON_CHANGE_ROLE, 0, 0);
  EXPECT_EQ(controller->GetRoomAuthMap(), IVideoRoomCoreController::kAuthFull);
  EXPECT_TRUE(Called("OpenMic"));
}

}  // namespace
