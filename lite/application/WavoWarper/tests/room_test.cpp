// The room object by itself, with the SDK's events played by the test.

#include <gmock/gmock.h>

#include "lite/application/WavoWarper/room/wavo_video_room.h"
#include "lite/application/WavoWarper/tests/support/quiet_client.h"
#include "lite/application/WavoWarper/tests/support/shared_cloud.h"
#include "tests/support/qt/application.h"
#include "tests/support/wait.h"

using namespace mistra;
using test_support::WaitFor;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Keeps what the room reports as words, and the log lines of the tests' own level. The pre-encode
// hook overwrites the first byte of the picture, which shows both that it ran and that it works on
// the caller's own memory.
class Client : public QuietClient {
 public:
  void Note(const QString& event) override { events.push_back(event.toStdString()); }
  void OnRealPellixLog(QString line, int level) override {
    if (level == kOwnLevel) lines.push_back(line.toStdString());
  }
  void OnSDKPreEncodeFrame(void* picture, int, int, Zuz::ZuzVideoSrcType, uint64_t, bool) override {
    static_cast<char*>(picture)[0] = 'x';
  }

  // No line of the SDK has it.
  static constexpr WavoLogLevel kOwnLevel = WavoLogLevelDebug;
  std::vector<std::string> events;
  std::vector<std::string> lines;
};

class Renderer : public IVideoRenderCallback {
 public:
  // Adds one character per call: the source type as a digit, or a dash for a null frame, which
  // means that the picture is to be cleared.
  void DoRender(RenderData* frame) override { seen += frame ? '0' + frame->srcType : '-'; }
  uint64_t GetUserID() override { return 5; }

  std::string seen;
};

// It only pretends to enter, so that nothing but the test answers.
class Room : public testing::Test {
 protected:
  Room() {
    test_support::StartQtOffscreen();
    room.emplace(&client, ZuzCreateRoomExtInfo{.sdkAppId = 1});
    // The room can still call the SDK, but the SDK's events no longer come back to it. The tests
    // call onEnterRoom, onExitRoom and the others in its place.
    room->getWavoCloud()->removeCallback(room->GetIWavoCloudCallback());
  }
  ~Room() override {
    // The order matters: leave first, then clear the data shared by all rooms, then take the local
    // callbacks off the cloud while the room can still reach it. The shared cloud goes last, after
    // the room that uses it.
    room->ClearUpAndExitRoomAndDestoryContext();
    CDataCenter::GetInstance()->CleanRoomInfo();
    room->getWavoCloud()->setLocalVideoRenderCallback({}, {}, nullptr);
    room->getWavoCloud()->setLocalVideoProcessCallback({}, {}, nullptr);
    room.reset();
    EndSharedCloud();
  }

  void StartEntry(unsigned id) {
    const ZuzEnterRoomSignExtInfo sign;
    // The user is "1", which is why events about the local user read "user 1". A failed ASSERT
    // here ends only this helper, not the test that called it.
    ASSERT_TRUE(room->StartContextAndEnterRoom(&client, id, false, "1", "", "", "", &sign));
  }
  void Log(const char* line) { room->onLog(line, Client::kOwnLevel, ""); }
  // What was reported at once or posted without delay.
  std::vector<std::string> Events() {
    // Several turns, as handling one posted event may post another. Taking the list away
    // afterwards lets each check see only what is new.
    for (int turn = 0; turn < 3; ++turn) test_support::ProcessEvents();
    return std::exchange(client.events, {});
  }

  Client client;
  std::optional<CWavoVideoRoom> room;
};

TEST_F(Room, EveryEntryFailureIsOneResult) {
  for (const int code : {-100006, -3340, -4, -3301, -100018}) {
    StartEntry(7);
    // The SDK may tell of one failure through both the entry result and errors. Only the first may
    // reach the client, with its code and the room.
    room->onEnterRoom(code);
    room->onError(code, "no", nullptr);
    room->onError(code, "still no", nullptr);
    EXPECT_THAT(Events(), ElementsAre("entered " + std::to_string(code) + " 7"));
  }
  StartEntry(7);
  // A positive result is a success and reaches the client as 0, not as 30.
  room->onEnterRoom(30);
  EXPECT_THAT(Events(), ElementsAre("entered 0 7"));
  // The code that failed an entry above means nothing to the client once the user is inside.
  room->onError(-4, "", nullptr);
  EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(Room, WhatTheSdkSaysOfAnAbandonedEntryIsNotTakenForTheNext) {
  StartEntry(7);
  room->ClearUpAndExitRoomAndDestoryContext();
  StartEntry(8);
  // Until the SDK confirms the exit from room 7, an entry result or error can only belong to that
  // room, and must not settle the entry into room 8. The first result after onExitRoom does.
  room->onEnterRoom(30);
  room->onError(-3301, "", nullptr);
  room->onExitRoom(0);
  EXPECT_THAT(Events(), ElementsAre("left 0 0"));
  room->onEnterRoom(30);
  EXPECT_THAT(Events(), ElementsAre("entered 0 8"));

  // An exit nobody asked for is passed on with its reason, but once, even if the SDK repeats it.
  room->onExitRoom(2);
  room->onExitRoom(2);
  EXPECT_THAT(Events(), ElementsAre("left 2 0"));
  // Leaving while already outside still gets its answer, though no event of the SDK follows.
  room->ClearUpAndExitRoomAndDestoryContext();
  EXPECT_THAT(Events(), ElementsAre("left 0 0"));
}

TEST_F(Room, AnExitThatTheSdkDoesNotAnswerEndsByItself) {
  StartEntry(7);
  room->onEnterRoom(30);
  room->onConnectionLost();
  EXPECT_THAT(Events(), ElementsAre("entered 0 7", "connection 0"));
  room->ClearUpAndExitRoomAndDestoryContext();
  // No onExitRoom was played, so the room has to report the exit itself after a while. The SDK's
  // late answer must then not add a second one.
  ASSERT_TRUE(WaitFor([&] { return !client.events.empty(); }));
  room->onExitRoom(0);
  EXPECT_THAT(Events(), ElementsAre("left 0 0"));
}

TEST_F(Room, DeviceErrorsAndChangesReachTheClient) {
  StartEntry(7);
  // A camera failure also tells that the local user's camera is off. The unknown code 12345 is not
  // reported at all.
  for (const int code : {-1314, -1317, -1321, -1320, 12345}) room->onError(code, nullptr, nullptr);
  EXPECT_THAT(Events(), ElementsAre("camera -1314 1", "user 1 -camera", "mic -1317 1", "player -1321 1"));
  room->onDeviceChange("cam", VykMediaDeviceTypeCamera, VykMediaDeviceStateAdd);
  room->onDeviceChange("mic", VykMediaDeviceTypeMic, VykMediaDeviceStateActive);
  room->onDeviceChange("box", VykMediaDeviceTypeSpeaker, VykMediaDeviceStateRemove);
  room->onDeviceChange("mic", VykMediaDeviceTypeMic, VykMediaDeviceStateRemove);
  // Device changes come after a delay, which Events alone would not wait out. The active
  // microphone is no change worth telling, and the microphone's removal comes before the speaker's
  // although it was played after it.
  ASSERT_TRUE(WaitFor([&] { return client.events.size() == 4; }));
  EXPECT_THAT(Events(),
              ElementsAre("cameras 0 0", "device 2 cam added", "device 1 mic removed", "device 0 box removed"));
}

TEST_F(Room, FiltersTheLogAndLearnsFromIt) {
  StartEntry(7);
  // A line that starts with these words is dropped; the same words further in do not hide a line.
  Log("video playdelay[3]");
  Log("late video playdelay[3]");
  EXPECT_THAT(client.lines, ElementsAre("late video playdelay[3]"));

  Log("AecLevel::k60");
  // The room reads its sound settings from the SDK's log: here AGC must come out as on and AEC as
  // off. The bare line before has no source file name in it.
  Log("audio_dsp_wrapper.cc AecLevel::k60 AgcLevel::k100");
  Log("WAVONetwork: request enter room OK");
  // Only this line carries a server address, which then appears in the statistics text.
  Log("WAVONetwork: request enter room OK, @ 10.0.0.1:8000");
  EXPECT_TRUE(room->Audio_IsAGCEnable());
  EXPECT_FALSE(room->Audio_IsAECEnable());
  EXPECT_THAT(room->Util_GetRoomStatParam(nullptr).toStdString(), HasSubstr("srv:10.0.0.1:8000\r\n"));

  // Removing a sound stream that was never added is no event, so only the addition after it is
  // told.
  Log("engine_impl.cc RemoveUpstream success with stream_type: Audio");
  Log("engine_impl.cc AddUpStream success with stream_type: Audio");
  Log("start camera failed (busy)");
  EXPECT_THAT(Events(), ElementsAre("user 1 +audio", "camera -1316 1", "user 1 -camera"));
}

TEST_F(Room, StatisticsCountFromTheLastReading) {
  const WavoLocalStatistics sub{.width = 800, .height = 600, .frameRate = 12, .streamType = WavoVideoStreamTypeSub};
  // One user more than the record has places for: 30 are kept, the last at index 29. Of an id such
  // as "42abc" the leading number counts.
  const std::vector<WavoRemoteStatistics> remote(31, {.userId = "42abc"});
  WavoStatistics figures{.appCpu = 7,
                         .downLoss = 100,
                         .sentBytes = 500,
                         .remoteStatisticsArray = remote.data(),
                         .remoteStatisticsArraySize = 31};
  ZuzRoomStatParam record;
  room->onStatistics(figures);
  room->Util_GetRoomStatParam(&record);
  // Percentages are kept in hundredths: 7 becomes 700 and 100 becomes 10000.
  EXPECT_EQ(std::tuple(record.appCpu, record.downLoss, record.remoteCount, record.remote[29].userId),
            std::tuple(700, 10000, 30u, 42u));

  figures.sentBytes = 800;
  figures.localStatisticsArray = &sub;
  figures.localStatisticsArraySize = 1;
  room->onStatistics(figures);
  const std::string text = room->Util_GetRoomStatParam(&record).toStdString();
  // The second reading gives differences: 800 - 500 = 300 bytes, and 0 for a loss that stayed the
  // same. The lone sub stream is number 2, so the count of local streams is 3.
  EXPECT_EQ(std::tuple(record.sentBytes, record.downLoss, record.localCount), std::tuple(300u, 0, 3u));
  EXPECT_THAT(
      text, AllOf(HasSubstr("-send=800(+300)kbps"), HasSubstr("视频-2: 800,600@12fps"), HasSubstr("sdk:10.3.0.12238")));
}

TEST_F(Room, FramesReachTheRendererOfTheirStreamWhileItLives) {
  char pixels[6] = {};
  // A 2x2 I420 picture has 4 bytes of brightness and 1 for each of the two colour planes, 6 in
  // all.
  WavoVideoFrame frame{WavoVideoPixelFormat_I420, WavoVideoBufferType_Buffer, pixels, -1, sizeof pixels, 2, 2};
  auto renderer = std::make_unique<Renderer>();
  room->BindRender(renderer.get(), 5, IZuzVideoRoom::AVStream_MediaFile);
  // Neither the big stream of user 5 nor any stream of user 6 belongs to this renderer. Only the
  // sub stream draws, and its end clears the picture.
  room->onRenderVideoFrame("5", WavoVideoStreamTypeBig, &frame);
  room->onRenderVideoFrame("6", WavoVideoStreamTypeSub, &frame);
  room->onRenderVideoFrame("5", WavoVideoStreamTypeSub, &frame);
  room->onUserSubStreamAvailable("5", false);
  EXPECT_EQ(renderer->seen, "2-");
  // Destroyed without being unbound: the room must have let go of it by itself, or the next frame
  // would go through a dangling pointer.
  renderer.reset();
  room->onRenderVideoFrame("5", WavoVideoStreamTypeSub, &frame);
}

TEST_F(Room, ExternalFramesPassTheClientsHookUnlessTheyAreShort) {
  // 16x16 in I420 takes 384 bytes. Before capture is enabled even a whole picture is refused, and
  // one of 383 bytes is refused before the hook can touch it.
  std::string picture(16 * 16 * 3 / 2, 'a');
  EXPECT_FALSE(room->FillExternalCaptureFrame(picture.data(), picture.size(), {16, 16}));
  EXPECT_TRUE(room->EnableExternalCapture(true));
  EXPECT_FALSE(room->FillExternalCaptureFrame(picture.data(), picture.size() - 1, {16, 16}));
  EXPECT_EQ(picture[0], 'a');
  EXPECT_TRUE(room->FillExternalCaptureFrame(picture.data(), picture.size(), {16, 16}));
  EXPECT_EQ(picture[0], 'x');
}

TEST_F(Room, ForgetsOnlyItsOwnClient) {
  Client stranger;
  // Clearing with another client's address must leave the registered one in place, so user 5 is
  // still reported and user 6 is not.
  room->ClearCallback(&stranger);
  room->onRemoteUserEnterRoom("5");
  room->ClearCallback(&client);
  room->onRemoteUserEnterRoom("6");
  EXPECT_THAT(Events(), ElementsAre("user 5 +room"));
}

}  // namespace
