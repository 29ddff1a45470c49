#include "rtc/sdk/wavo/pipeline/listener_adapters.h"
#include "rtc/sdk/wavo/pipeline/tests/scripted/fixture.h"
#include "rtc/sdk/wavo/pipeline/video/frame_stash.h"
#include "rtc/video/frame/image_utils.h"

namespace mistra::wavo::test {
namespace {

using enum ::wavo::StreamType;
using video::VideoFrameType;

class VideoTest : public ScriptedTest {
 protected:
  VideoTest() {
    pipeline->SetVideoEncodeParams(
        Type::kBig, {.video_fps = 10, .video_bitrate = 300, .video_width = kWidth, .video_height = kHeight});
  }

  std::string Published() {
    std::string types;
    for (const auto& [type, channel] : engine->channels) types += Format("{}", type);
    return types;
  }
  std::vector<video::VideoFrame>& Sent(StreamType type = kBigStream) { return engine->channels.at(type)->video; }

  const video::ImageHandle image = video::VdeoUtilsAdapter::CreateImage({.red = 255}, 64, 48);
};

TEST_F(VideoTest, PublishesWhileThereIsSomethingToShow) {
  const video::CaptureParams black{.source = video::SourceType::kVirtualCamera, .image = image};
  const std::pair<std::function<void()>, std::string> steps[] = {
      {[&] { pipeline->EnableCustomVideoCapture(Type::kBig, true); }, ""},
      {[&] { Enter(); }, "2"},
      {[&] { pipeline->EnableSmallStream(true); }, "23"},
      {[&] { pipeline->MuteLocalVideo(Type::kSmall, true); }, ""},
      {[&] { pipeline->SetMuteImage(Type::kBig, image, 5); }, "23"},
      {[&] { pipeline->SetMuteImage(Type::kBig, nullptr, 5); }, ""},
      {[&] { pipeline->MuteLocalVideo(Type::kBig, false); }, "23"},
      {[&] { pipeline->StopLocalPreview(); }, "23"},
      {[&] { pipeline->EnableCustomVideoCapture(Type::kSub, true); }, "237"},
      {[&] { pipeline->EnableCustomVideoCapture(Type::kBig, false); }, "7"},
      {[&] { pipeline->EnableBlackStream(Type::kSub, black, true); }, "237"},
      {[&] { pipeline->SendSEIMessage({}, -1); }, "2347"},
      {[&] { pipeline->EnableBlackStream(Type::kBig, black, false); }, "47"},
      {[&] { pipeline->KeepCapturingAfterExiting(false, true); }, "47"},
      {[&] { pipeline->ExitRoom(true); }, ""},
      {[&] { Enter(); }, "47"},
      {[&] { pipeline->KeepCapturingAfterExiting(false, false); }, "47"},
      {[&] { pipeline->ExitRoom(true); }, ""},
      {[&] { Enter(); }, "4"},
  };
  for (const auto& step : steps) {
    step.first();
    clock.RunUntilIdle();
    EXPECT_EQ(Published(), step.second) << "step " << &step - steps;
  }
}

TEST_F(VideoTest, ALateChannelGetsTheFramesFromTheLastKeyFrameOn) {
  engine->announces_channels = false;
  Enter();
  pipeline->EnableCustomVideoCapture(Type::kBig, true);
  Show(5);
  engine->client->OnLocalChannelAdded(engine->channels.at(kBigStream));
  Show(2);
  ASSERT_GE(Sent().size(), 5u);
  EXPECT_EQ(Sent().front().frame_type, VideoFrameType::kIdr);
  EXPECT_TRUE(std::ranges::is_sorted(Sent(), {}, &video::VideoFrame::pts));
}

TEST(FrameStash, GivesUpAfterOneAndAHalfSeconds) {
  FrameStash stash;
  const auto add = [&](VideoFrameType type, uint64_t pts) {
    auto frame = std::make_unique<video::VideoFrame>();
    frame->frame_type = type;
    frame->pts = pts;
    return stash.Add(std::move(frame));
  };
  EXPECT_TRUE(add(VideoFrameType::kIdr, 100) && add(VideoFrameType::kP, 1600));
  EXPECT_FALSE(add(VideoFrameType::kP, 1601));
  ::wavo::test::ScriptedChannel channel(kBigStream);
  stash.SendTo(channel);
  EXPECT_TRUE(channel.video.empty());
}

TEST_F(VideoTest, TheMuteImageContinuesTheNumberingOfTheCapture) {
  Enter();
  pipeline->SetMuteImage(Type::kBig, image, 1);
  pipeline->EnableCustomVideoCapture(Type::kBig, true);
  Show(5);
  const video::VideoFrame last = Sent().back();
  Sent().clear();
  pipeline->MuteLocalVideo(Type::kBig, true);
  clock.Advance(2s);
  ASSERT_NEAR(Sent().size(), 10, 2) << "No fewer than 5 frames a second.";
  EXPECT_EQ(Sent().front().frame_type, VideoFrameType::kIdr);
  EXPECT_GT(Sent().front().gop_index, last.gop_index);
  EXPECT_EQ(Sent().front().width, last.width);
}

TEST_F(VideoTest, TheEngineSteersTheEncoder) {
  Enter();
  pipeline->EnableCustomVideoCapture(Type::kBig, true);
  const auto source = engine->sources.at(kBigStream).lock();
  EXPECT_EQ(source->GetEncodeParams(kBigStream)->bitrate, 300 * 1024);
  EXPECT_FALSE(source->GetEncodeParams(kSmallStream));
  source->SetQosEncodeParams(kBigStream, {.width = 160, .height = 128, .bitrate = 100'000});
  Show(12);
  EXPECT_EQ(Sent().back().width, 160);
  EXPECT_EQ(source->GetStats(kBigStream).width, 160);
  EXPECT_EQ(source->GetEncodeParams(kBigStream)->width, 320) << "What the application wants stays known.";
}

TEST_F(VideoTest, OnlyTheLatestCustomDataWaitsForItsChannel) {
  const auto send = [&](std::string_view text) { pipeline->SendSEIMessage(CopyOnWriteBuffer(text), -3); };
  Enter();
  for (const char* text : {"a", "b", "c"}) send(text);
  pipeline->SendSEIMessage({}, -1);
  send("d");
  std::string sent;
  for (const auto& frame : Sent(kCustomData)) sent += Format("{}{}", char(frame.data[0]), frame.frame_index);
  EXPECT_EQ(sent, "c2d3");
}

TEST(ListenerAdapters, ReplaceMediaOnlyWithWhatTheListenerVouchesFor) {
  struct : IVykMistraEncodedDataProcessingListener, IWavoAudioPacketListener {
    bool Fill(VykMistraBuffer* buffer) {
      buffer->SetSize(reply.size());
      std::ranges::copy(reply, buffer->data());
      return verdict;
    }
    bool willDecodeVideo(VykMistraEncodedData& data) override {
      seen = Format("{} {} {}", data.userId, data.streamType, data.inputData->size());
      return Fill(data.processedData);
    }
    bool onSendingAudioPacket(WavoAudioPacketData& data) override { return Fill(data.extraData); }
    bool onReceivedAudioPacket(WavoAudioPacketData& data) override {
      seen = reinterpret_cast<const char*>(data.extraData->cdata());
      return true;
    }
    std::string reply, seen;
    bool verdict = false;
  } listener;
  EncodedDataProcessingListener encoded;
  AudioPacketExtraDataListener extra;
  encoded.Reset(&listener);
  extra.SetListener(&listener);

  const auto bytes = [](std::string_view text) { return CopyOnWriteBuffer(text); };
  for (const auto& [reply, verdict, expected] :
       {std::tuple{"new!", true, "new!"}, {"new!", false, "old"}, {"", true, "old"}}) {
    listener.reply = reply;
    listener.verdict = verdict;
    video::VideoFrame frame(bytes("old"));
    encoded.WillDecodeVideo("bob", kCustomData, &frame);
    EXPECT_EQ(frame.data, bytes(expected));
    EXPECT_EQ(listener.seen, "bob -1 3");
    CopyOnWriteBuffer attached = bytes("old");
    extra.OnSendAudioPacketExtraData("", attached);
    EXPECT_EQ(attached, bytes(expected));
  }
  extra.OnReceiveAudioExtraData("bob", bytes("x"));
  EXPECT_EQ(listener.seen, "x");
}

}  // namespace
}  // namespace mistra::wavo::test
