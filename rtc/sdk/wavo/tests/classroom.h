#pragma once

#include <gmock/gmock.h>

#include <map>
#include <mutex>

#include "platform/task/timer.h"
#include "rtc/sdk/wavo/cpp/wavo_cloud.h"
#include "tests/service/rooms/rooms.h"
#include "tests/service/sdk_cloud/cloud_mixer.h"
#include "tests/support/sound_server.h"
#include "tests/support/wait.h"

namespace mistra::test {

inline constexpr uint32_t kAppId = 1400000001;
inline constexpr int kToneHz = 500;

// The SDK comes up once in a process, so its servers last as long as the program.
struct Servers {
  static Servers& Get();
  // The bodies of the user's requests to the access server, one after the other.
  std::string RequestsOf(const std::string& user_id);

  service::LocalService& service;
  service::Rooms& rooms;
  service::CloudMixer& mixer;
  test_support::SoundServer& sound;
};

// The next 20 ms of a tone, mono at 48 kHz.
std::string ToneBlock();
// I420 of one brightness.
std::string FlatPicture(int width, int height, uint8_t luma);

// A user of the native API, who notes what happens.
class Member : public IWavoCloudCallback, public IWavoVideoRenderCallback, public IWavoAudioFrameCallback {
 public:
  // On a sub cloud of its own, unless one is given.
  explicit Member(std::string user_id, IWavoCloud* cloud = nullptr);
  ~Member() override;

  IWavoCloud* operator->() const { return cloud_; }
  [[nodiscard]] bool Enter(uint32_t room);
  // Sends flat pictures of 640 x 360, and the tone, until it ends.
  void Perform(uint8_t luma);
  void Watch(const char* user_id, WavoVideoStreamType type);

  // Each waits. Events read like "video ann 1".
  [[nodiscard]] bool Hears(const std::string& event);
  [[nodiscard]] bool Sees(const std::string& user_id, int width, int height, int luma);
  [[nodiscard]] bool HearsToneOf(const std::string& user_id);

  std::vector<std::string> events;

 private:
  struct Picture {
    int width = 0;
    int height = 0;
    int luma = 0;
  };

  template <class... Words>
  void Note(const Words&... words);

  void onEnterRoom(int result) override;
  void onExitRoom(int reason) override;
  void onError(VykMistraError code, const char*, void*) override;
  void onRemoteUserEnterRoom(const char* user_id) override;
  void onUserVideoAvailable(const char* user_id, bool available) override;
  void onRecvCustomCmdMsg(const char* user_id, int32_t command, uint32_t, const uint8_t* data, uint32_t size) override;
  void onRecvSEIMsg(const char* user_id, const uint8_t* data, uint32_t size) override;
  void onSnapshotComplete(const char* user_id, WavoVideoStreamType, const char*, uint32_t length, uint32_t width,
                          uint32_t height, WavoVideoPixelFormat) override;
  void onConnectOtherRoom(const char* user_id, VykMistraError code, const char*) override;
  void onDisconnectOtherRoom(VykMistraError code, const char*) override;
  void onStartPublishing(int code, const char*) override;
  void onStartPublishCDNStream(int code, const char*) override;
  void onSetMixTranscodingConfig(int code, const char*) override;
  void onStartPublishMediaStream(const char* task_id, int code, const char*, void*) override;
  void onSpeedTestResult(const WavoSpeedTestResult& result) override;
  void onRenderVideoFrame(const char* user_id, WavoVideoStreamType, WavoVideoFrame* frame) override;
  void onPlayAudioFrame(WavoAudioFrame* frame, const char* user_id) override;

  const std::string user_id_;
  IWavoCloud* const cloud_;
  platform::task::Timer camera_;
  platform::task::Timer microphone_;
  platform::task::Thread studio_{"studio"};

  std::mutex mutex_;
  std::map<std::string, Picture> pictures_;
  std::map<std::string, double> tone_levels_;
};

// Whether a thread of this process has that name, as the kernel keeps it (15 bytes at most).
bool ThreadRuns(const std::string& name);

// Each test ends the rooms that it made and waits until their thread, the last of a pipeline to stop, has gone: the
// pipeline's engine would otherwise go on reading the environment while the next test moves to a home of its own.
class RoomApi : public testing::Test {
 protected:
  ~RoomApi() override {
    destroyWavoShareInstance();
    EXPECT_TRUE(test_support::WaitFor([] { return !ThreadRuns("APIThread"); }));
  }

  Servers& servers = Servers::Get();
};

}  // namespace mistra::test
