/*
 * Checks conversions between the native API's types and the engine's, and how the pipeline client
 * passes events to listeners, with plain calls and no room. Enumerations are run through tables
 * that reach past their valid numbers, and structs and images are converted and compared field by
 * field. For the fan-out, a test registers listeners with a client, calls the client's event
 * method itself and then looks at what the listener received or what came back in the frame.
 */
#include <gmock/gmock.h>

#include "rtc/sdk/wavo/cpp/cloud_pipeline_client.h"
#include "rtc/sdk/wavo/cpp/media_conversions.h"

namespace mistra {
namespace {

using testing::ElementsAre;

// What the conversion makes of the numbers from -1 to 6.
template <class To, class From>
std::vector<int> Table(To (*convert)(From)) {
  std::vector<int> results;
  // Entry i of a result belongs to the number i - 1, so the third entry is what 1 becomes.
  for (int number = -1; number <= 6; ++number) results.push_back(int(convert(From(number))));
  return results;
}

TEST(NativeConversions, Enumerations) {
  EXPECT_THAT(Table(ToInternalWavoStreamType), ElementsAre(0, 0, 1, 2, 0, 0, 0, 0));
  EXPECT_THAT(Table(ToExternalWavoVideoStreamType), ElementsAre(0, 0, 1, 2, 0, 0, 0, 0));
  // Numbers 0 to 3 become 0, 90, 180 and 270 degrees; numbers outside that range fall back to 0.
  EXPECT_THAT(Table(ToInternalVideoRotation), ElementsAre(0, 0, 90, 180, 270, 0, 0, 0));
  EXPECT_THAT(Table(ToInternalRenderMirrorMode), ElementsAre(2, 2, 1, 2, 2, 2, 2, 2));
  EXPECT_THAT(Table(ToInternalBeautyStyle), ElementsAre(0, 1, 2, 0, 0, 0, 0, 0));
  // Numbers 2 and 5 share the result 5. Number 4 gives -1, just like the numbers outside the
  // range.
  EXPECT_THAT(Table(ToVideoPixelFormat), ElementsAre(-1, -1, 0, 5, 8, -1, 5, -1));
  EXPECT_THAT(Table(ToVideoBufferType), ElementsAre(3, 3, 0, 3, 1, 3, 3, 3));
  // The result 1 never occurs: 0 stays 0 and 1 already becomes 2. Numbers outside the range give
  // 6.
  EXPECT_THAT(Table(ToExternalWavoLogLevel), ElementsAre(6, 0, 2, 3, 4, 5, 6, 6));
  EXPECT_THAT(Table(ToExternalMediaDeviceType), ElementsAre(-1, 0, 1, 2, -1, -1, -1, -1));
}

TEST(NativeConversions, MixesTakeSizesFromCornersAndSkipMissingLists) {
  const WavoUser user{.userId = "ann", .intRoomId = 7};
  // The rectangle holds two corners, so the width is 110 - 10 = 100 and the height 70 - 20 = 50.
  const WavoVideoLayout layout{.rect = {10, 20, 110, 70},
                               .zOrder = 2,
                               .fillMode = 1,
                               .fixedVideoUser = &user,
                               .fixedVideoStreamType = WavoVideoStreamTypeSub};
  // The audio list claims three users but its pointer is null; the conversion must go by the
  // pointer and give an empty list.
  const WavoStreamMixingConfig config{.videoLayoutList = &layout, .videoLayoutListSize = 1, .audioMixUserListSize = 3};
  const auto mix = ToWavoStreamMixingConfig(&config);
  ASSERT_EQ(mix->video_users.size(), 1u);
  const auto& [place, render_mode, colour, image, shown, stream] = mix->video_users[0];
  EXPECT_THAT((std::array{place.x, place.y, place.width, place.height, place.layer, render_mode}),
              ElementsAre(10, 20, 100, 50, 2, 2));
  EXPECT_EQ(shown, (::wavo::WavoUser{"ann", 7, ""}));
  EXPECT_EQ(stream, ::wavo::StreamType::kSubStream);
  EXPECT_TRUE(mix->audio_users.empty());
}

TEST(NativeConversions, RawImagesAreBgraAndNeedAllTheirBytes) {
  // Two pixels of four bytes. The second has alpha 0, and its 0x80 colour bytes are expected to
  // come out as 0.
  const char pixels[] = "\x01\x02\x03\xFF\x80\x80\x80\x00";
  const auto image = ToNativeImage(pixels, 8, WavoWaterMarkSrcTypeBGRA32, 2, 1)->object;
  const CopyOnWriteBuffer bytes = ConvertToExternalImage(image).buffer;
  EXPECT_THAT(std::vector(bytes.begin(), bytes.end()), ElementsAre(1, 2, 3, 255, 0, 0, 0, 0));
  EXPECT_EQ(ToNativeImage(pixels, 7, WavoWaterMarkSrcTypeBGRA32, 2, 1)->object, nullptr);
  // 2^30 x 4 pixels is 2^32, which wraps to 0 in 32 bits; a size check in that width would accept
  // these 8 bytes.
  EXPECT_EQ(ToNativeImage(pixels, 8, WavoWaterMarkSrcTypeBGRA32, 1 << 30, 4)->object, nullptr);
  EXPECT_EQ(ToNativeImage("/no/such.png", 0, WavoWaterMarkSrcTypeFile, 0, 0)->object, nullptr);
}

class Listener : public IWavoCloudCallback, public IWavoAudioFrameCallback {
 public:
  void onStatistics(const WavoStatistics& figures) override { reports.push_back(figures); }
  // The frame only borrows the pointer to `extra`, so the string must stay unchanged until the
  // client has taken the bytes.
  void onLocalProcessedAudioFrame(WavoAudioFrame* frame) override {
    frame->extraData = extra.data();
    frame->extraDataLength = extra.size();
  }

  std::vector<WavoStatistics> reports;
  std::string extra;
};

TEST(NativeFanOut, ReportsNoLossWithoutStreamsAndOnlyToThoseRegistered) {
  WavoCloud::WavoCloudPipelineClient client;
  Listener stays;
  Listener goes;
  // Adding a listener twice must count once: one removal is enough to silence `goes`, and `stays`
  // gets a single report.
  for (Listener* listener : {&stays, &goes, &stays, &goes}) client.AddCallback(listener);
  client.RemoveCallback(&goes);
  // There are local figures but no remote ones, so the down loss of 100 has to be reported as 0,
  // while the up loss of 5 passes through.
  client.OnStatsCollected({.up_loss = 5, .down_loss = 100, .local_statistics = {{}}});
  ASSERT_EQ(std::pair(stays.reports.size(), goes.reports.size()), std::pair(size_t{1}, size_t{0}));
  EXPECT_EQ(std::tuple(stays.reports[0].upLoss, stays.reports[0].downLoss, stays.reports[0].remoteStatisticsArray),
            std::tuple(5u, 0u, nullptr));
}

TEST(NativeFanOut, TakesUpToAHundredExtraBytes) {
  WavoCloud::WavoCloudPipelineClient client;
  Listener listener;
  client.setAudioFrameCallback(&listener);
  // One byte over the limit drops the whole extra data; it is not cut to 100.
  for (const auto& [given, taken] : {std::pair(100u, 100u), std::pair(101u, 0u)}) {
    audio::AudioFrame frame;
    listener.extra.resize(given);
    client.OnLocalAudioStreamData(&frame);
    EXPECT_EQ(frame.extra_data.size(), taken);
  }
}

}  // namespace
}  // namespace mistra
