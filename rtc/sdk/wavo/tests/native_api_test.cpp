/*
 * Drives the native API end to end: members enter rooms on local servers, send media and messages,
 * and wait for the events or pictures that their peers note. Most tests put the members in their
 * rooms first, start one performing and then let another watch, since later checks build on a
 * running stream. Results are also read outside the API, from an encoded stream, from the requests
 * that the servers got and from the log.
 */
#include <fmt/core.h>

#include "platform/base/json.h"
#include "rtc/sdk/wavo/pipeline/media_listeners.h"
#include "rtc/sdk/wavo/tests/classroom.h"
#include "tests/support/home.h"

namespace mistra::test {
namespace {

using test_support::WaitFor;
using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

// Lengths are passed separately in the calls that use this, so the terminating zero is not sent.
const uint8_t* Bytes(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

TEST_F(RoomApi, CustomMediaAndMessagesReachThePeerInTheSameRoomOnly) {
  // Ann uses the shared instance while the others get sub clouds, so both kinds of cloud take part
  // in one call.
  Member ann("ann", getWavoShareInstance());
  Member bob("bob");
  Member cat("cat");
  ASSERT_TRUE(ann.Enter(1) && bob.Enter(1) && cat.Enter(2));
  ann.Perform(180);
  ASSERT_TRUE(bob.Hears("video ann 1"));
  bob.Watch("ann", WavoVideoStreamTypeBig);
  ASSERT_TRUE(bob.Sees("ann", 640, 360, 180));
  EXPECT_TRUE(bob.HearsToneOf("ann"));

  EXPECT_TRUE(ann->sendCustomCmdMsg(3, Bytes("hello"), 5, true, true));
  EXPECT_TRUE(ann->sendSEIMsg(Bytes("page 4"), 6, 3));
  bob->snapshotVideo("ann", WavoVideoStreamTypeBig, WavoSnapshotSourceTypeStream);
  EXPECT_TRUE(bob.Hears("command ann 3 hello"));
  EXPECT_TRUE(bob.Hears("sei ann page 4"));
  // The snapshot has four bytes to a pixel: 640 x 360 x 4 = 921600.
  EXPECT_TRUE(bob.Hears("snapshot ann 640 360 921600"));

  // The budget counts what was sent before, so the first long message of a second goes, and the next does not.
  const std::vector<uint8_t> too_long(9000);
  EXPECT_TRUE(ann->sendCustomCmdMsg(4, too_long.data(), too_long.size(), true, true));
  // The budget is shared between command numbers: the 9000 bytes went out under 4, yet 3 is
  // refused.
  EXPECT_FALSE(ann->sendCustomCmdMsg(3, too_long.data(), too_long.size(), true, true));
  EXPECT_FALSE(ann->sendSEIMsg(too_long.data(), too_long.size(), 1));

  // The sub cloud in the second room has a call of its own.
  Member dan("dan");
  ASSERT_TRUE(dan.Enter(2));
  cat.Perform(60);
  dan.Watch("cat", WavoVideoStreamTypeBig);
  EXPECT_TRUE(dan.Sees("cat", 640, 360, 60));
  // Cat sat in room 2 during all that ann sent in room 1, so anything that crossed rooms would
  // have left an event with ann's name.
  EXPECT_THAT(cat.events, AllOf(Contains("came dan"), Not(Contains(HasSubstr("ann")))));
}

TEST_F(RoomApi, SmallStreamWatermarkAndMuteImageReachThePeer) {
  Member ann("ann");
  Member bob("bob");
  ASSERT_TRUE(ann.Enter(3) && bob.Enter(3));
  // The small stream is switched on before the pictures start, and bob then asks for it by type.
  ann->enableSmallVideoStream(true, {.videoResolution = 104, .videoBitrate = 100});
  ann.Perform(180);
  bob.Watch("ann", WavoVideoStreamTypeSmall);
  // The small picture arrives as 336 x 192, with both sides multiples of 16.
  ASSERT_TRUE(bob.Sees("ann", 336, 192, 180));
  // Changes the stream under a running view; bob does not call Watch again.
  bob->setRemoteVideoStreamType("ann", WavoVideoStreamTypeBig);
  ASSERT_TRUE(bob.Sees("ann", 640, 360, 180));

  const std::string mark = test_support::Home() / "mark.png";
  test_support::OutputOf({"ffmpeg", "-f", "lavfi", "-i", "color=0x606060:64x36", "-frames", "1", mark});
  // The mark starts a quarter in from the left and top and is half as wide as the picture. Being
  // 16:9 too, it covers x 160 to 480 and y 90 to 270, the middle of 640 x 360.
  ann->setWaterMark(WavoVideoStreamTypeBig, mark.c_str(), WavoWaterMarkSrcTypeFile, 0, 0, 0.25, 0.25, 0.5, false);
  EXPECT_TRUE(bob.Sees("ann", 640, 360, 0x60));

  std::string grey;
  for (int pixel = 0; pixel < 64 * 36; ++pixel) grey += "\x30\x30\x30\xFF";
  const WavoImageBuffer image{grey.data(), uint32_t(grey.size()), 64, 36};
  // Claims 640 x 360, which at four bytes a pixel needs 921600 bytes, but has only 100.
  const WavoImageBuffer truncated{grey.data(), 100, 640, 360};
  ann->setVideoMuteImage(&image, 10);
  // The truncated image must not replace the good one set just before: after the mute, bob still
  // has to see the grey, at the size of the stream.
  ann->setVideoMuteImage(&truncated, 10);
  ann->muteLocalVideo(true);
  EXPECT_TRUE(bob.Sees("ann", 640, 360, 0x34));
}

// Collects the encoded video as it reaches the receiver, before decoding. `frames` is atomic
// because the test polls it while the callback counts; `stream` has no lock, so the test reads it
// only after the tap is unhooked.
class StreamTap : public IVykMistraEncodedDataProcessingListener {
 public:
  bool willDecodeVideo(VykMistraEncodedData& data) override {
    stream.append(reinterpret_cast<const char*>(data.inputData->cdata()), data.inputData->size());
    ++frames;
    return false;
  }

  std::string stream;
  std::atomic<int> frames = 0;
};

TEST_F(RoomApi, ExtendedEncoderSettingsShowInTheStream) {
  Member ann("ann");
  Member bob("bob");
  StreamTap tap;
  const auto listen = [&](StreamTap* listener) {
    // The listener travels as a decimal number in JSON. It is cast to the interface first, so that
    // the number is the address of that base and not of the whole object. A null listener stays
    // null and is sent as 0, which unhooks the tap.
    const auto address = reinterpret_cast<uintptr_t>(static_cast<IVykMistraEncodedDataProcessingListener*>(listener));
    bob->callExperimentalAPI(
        fmt::format(R"({{"api":"setEncodedDataProcessingListener","params":{{"listener":{}}}}})", address).c_str());
  };
  listen(&tap);
  ASSERT_TRUE(ann.Enter(4) && bob.Enter(4));
  ann->callExperimentalAPI(
      R"({"api":"setVideoEncodeParamEx","params":{"codecType":0,"videoWidth":512,"videoHeight":288,"videoFps":10,"gop":2}})");
  ann.Perform(100);
  bob.Watch("ann", WavoVideoStreamTypeBig);
  // At 10 frames a second and a gop of 2 seconds, key frames come 20 frames apart. Wherever the
  // tap starts, 70 frames hold two key frames with the 19 frames between them.
  const bool enough = WaitFor([&] { return tap.frames >= 70; });
  // Unhooks before the assertion, which leaves the function on failure: `tap` is destroyed before
  // `bob`, who could otherwise still call it.
  listen(nullptr);
  ASSERT_TRUE(enough);

  const auto probe = [&](const char* entries) {
    return test_support::OutputOf({"ffprobe", "-v", "error", "-show_entries", entries, "-of", "csv=p=0", "-"},
                                  {.input = tap.stream});
  };
  // The camera pictures are 640 x 360, so 512 x 288 shows that the experimental settings reached
  // the encoder.
  EXPECT_EQ(probe("stream=codec_name,width,height"), "h264,512,288\n");
  std::string between_key_frames = "K_\n";
  // Nineteen plain packets follow the key frame, which makes the 20 of one gop.
  for (int frame = 1; frame < 20; ++frame) between_key_frames += "__\n";
  EXPECT_THAT(probe("packet=flags"), HasSubstr(between_key_frames + "K_\n"));
}

TEST_F(RoomApi, RequestsBeyondTheRoomReachTheServiceAndAreAnswered) {
  Member eve("eve");
  Member fay("fay");
  // Fay has to be in room 6 already, as the link made below names both her and that room.
  ASSERT_TRUE(eve.Enter(5) && fay.Enter(6));
  eve.Perform(100);
  eve->connectOtherRoom(R"({"roomId":6,"userId":"fay"})");
  EXPECT_TRUE(eve.Hears("linked fay 0"));
  eve->disconnectOtherRoom();
  EXPECT_TRUE(eve.Hears("unlinked 0"));
  // Comes before the mix on purpose: the mix names only the user eve, and the last check expects
  // the mixer to be given her stream as "lecture-5".
  eve->startPublishing("lecture-5", WavoVideoStreamTypeBig);
  EXPECT_TRUE(eve.Hears("publishing 0"));
  eve->startPublishCDNStream({.appId = 11, .bizId = 12, .url = "rtmp://cdn.test/relay"});
  EXPECT_TRUE(eve.Hears("relaying 0"));

  const WavoMixUser input{.userId = "eve", .rect = {0, 0, 640, 360}, .zOrder = 1};
  const WavoTranscodingConfig mix{.mode = 1,
                                  .appId = 11,
                                  .bizId = 12,
                                  .videoWidth = 640,
                                  .videoHeight = 360,
                                  .videoBitrate = 500,
                                  .mixUsersArray = &input,
                                  .mixUsersArraySize = 1,
                                  .streamId = "mix-5"};
  eve->setMixTranscodingConfig(&mix);
  EXPECT_TRUE(eve.Hears("mixing 0"));
  const WavoPublishCdnUrl url{"rtmp://cdn.test/task"};
  const WavoPublishTarget target{.mode = 1, .cdnUrlList = &url, .cdnUrlListSize = 1};
  eve->startPublishMediaStream(&target, nullptr, nullptr);
  EXPECT_TRUE(eve.Hears("task 0"));
  // The events show only that an answer came, so the request bodies are searched as well for what
  // the calls passed.
  EXPECT_THAT(servers.RequestsOf("eve"), AllOf(HasSubstr("fay"), HasSubstr("lecture-5"),
                                               HasSubstr("rtmp://cdn.test/relay"), HasSubstr("rtmp://cdn.test/task")));
  std::string mixes;
  for (const auto& [stream, request] : servers.mixer.Mixes()) mixes += stream + " " + platform::WriteJson(request);
  EXPECT_THAT(mixes, AllOf(HasSubstr(R"("output_stream_id":"mix-5")"), HasSubstr(R"("input_stream_id":"lecture-5")")));
}

TEST_F(RoomApi, ASpeedTestReportsItsNodeOrItsRefusal) {
  Member gus("gus");
  // Without a signature the call is refused at once through its return value; the complete request
  // below returns 0 and answers later by event.
  EXPECT_EQ(gus->startSpeedTest({.sdkAppId = kAppId, .userId = "gus"}), -1);
  EXPECT_EQ(gus->startSpeedTest({kAppId, "gus", "signed", 300, 300}), 0);
  EXPECT_TRUE(gus.Hears("speed 1 127.0.0.1"));
}

// Gathers log text under a lock, as lines may arrive from other threads than the test's. Take also
// empties the text, so a later look finds only newer lines.
class LogLines : public IWavoLogCallback {
 public:
  void onLog(const char* line, WavoLogLevel, const char*) override {
    const std::lock_guard lock(mutex_);
    text_ += line;
  }
  std::string Take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(text_, {});
  }

 private:
  std::mutex mutex_;
  std::string text_;
};

TEST_F(RoomApi, RefusesBadInputAndKeepsTheLogHookWhenASubCloudEnds) {
  LogLines log;
  IWavoCloud& cloud = *getWavoShareInstance();
  cloud.setLogCallback(&log);
  IWavoCloud* sub_cloud = cloud.createSubCloud();
  EXPECT_EQ(sub_cloud->createSubCloud(), nullptr);
  // The main cloud is no sub cloud, so this must leave it alone; the rest of the test goes on
  // using it.
  cloud.destroySubCloud(&cloud);
  // The hook was set on the main cloud, and the log lines expected below prove that it survives
  // the end of a sub cloud.
  cloud.destroySubCloud(sub_cloud);

  // I420 takes 1.5 bytes a pixel: 640 x 358 makes 343680 bytes, 1920 fewer than a picture of 640 x
  // 360 needs.
  std::string short_picture = FlatPicture(640, 358, 0);
  const WavoVideoFrame frame{WavoVideoPixelFormat_I420, WavoVideoBufferType_Buffer, short_picture.data(), -1,
                             uint32_t(short_picture.size())};
  cloud.enableCustomVideoCapture(true);
  cloud.sendCustomVideoData(&frame);
  cloud.sendCustomVideoData(nullptr);
  EXPECT_THAT(log.Take(), AllOf(HasSubstr("length is too short"), Not(HasSubstr("frame = null"))));

  Member unused("unused");
  EXPECT_EQ(cloud.setLocalVideoRenderCallback(WavoVideoPixelFormat(4), WavoVideoBufferType_Buffer, &unused), -1);
  // A null callback removes the renderer, so the format that was refused a line earlier no longer
  // matters.
  EXPECT_EQ(cloud.setLocalVideoRenderCallback(WavoVideoPixelFormat(4), WavoVideoBufferType_Buffer, nullptr), 0);
  EXPECT_EQ(cloud.setCapturedRawAudioFrameCallbackFormat(nullptr), -1);
  EXPECT_EQ(cloud.mixExternalAudioFrame(nullptr), -1);
  EXPECT_STREQ(cloud.getSDKVersion(), "10.3.0.12238");
  // `log` is a local that ends with this body, while the fixture destroys the shared cloud later,
  // so the hook has to go first.
  cloud.setLogCallback(nullptr);
}

}  // namespace
}  // namespace mistra::test
