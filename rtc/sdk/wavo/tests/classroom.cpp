/*
 * Runs a local service for the whole test program and gives tests members who enter rooms, send a
 * known picture and tone, and check what others receive. The environment starts the servers before
 * the first test. A member's callbacks turn into short lines in events, or into the latest picture
 * and tone level of each user. The checking methods wait until the wanted line or value shows up,
 * so a test reads as a sequence of actions and expectations.
 */
#include "rtc/sdk/wavo/tests/classroom.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "platform/task/main_runner.h"
#include "tests/service/sdk_cloud/cloud_mixer.h"
#include "tests/service/sdk_cloud/speed_test_nodes.h"
#include "tests/support/home.h"

using namespace std::chrono_literals;
using test_support::WaitFor;

namespace mistra::test {
namespace {

constexpr uint32_t kSampleRate = 48000;

// Holds the servers in optionals so that they start in SetUp and not at static initialization. The
// sound server and the service come first, because Servers is built from them.
class ProgramServers : public testing::Environment {
 public:
  void SetUp() override {
    sound.emplace();
    service.emplace(test_support::ProgramHome() / "service");
    settings.emplace("CLASSROOM_SETTINGS", service->settings_file());
    service->Use<service::SpeedTestNodes>();
    auto& mixer = service->Use<service::CloudMixer>();
    auto& rooms = service->Use<service::Rooms>();
    {
      // The lock covers just the switch to recording, whose requests RequestsOf reads under the
      // same lock.
      const auto lock = service->Lock();
      rooms.access().recording = true;
    }
    servers.emplace(*service, rooms, mixer, *sound);
    // Lets tasks queued for the main thread run while a test waits on that thread; otherwise the
    // wait could block the very work it waits for.
    test_support::SetWhileWaiting(platform::task::RunMainTasks);
  }
  void TearDown() override {
    service.reset();
    sound.reset();
  }

  std::optional<test_support::SoundServer> sound;
  std::optional<service::LocalService> service;
  std::optional<test_support::ScopedEnvironment> settings;
  std::optional<Servers> servers;
};

// Registered at static initialization, ahead of the test run. GoogleTest owns and deletes the
// environment; this pointer only gives Servers::Get() a way in.
auto* const program_servers = static_cast<ProgramServers*>(testing::AddGlobalTestEnvironment(new ProgramServers));

std::string_view Chars(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace

// Valid from SetUp on; before that the optional is empty.
Servers& Servers::Get() { return *program_servers->servers; }

// Joins the serialized bodies in stored order with nothing between them, so the result suits a
// search for some bytes but not telling requests apart. It is empty if the user made none.
std::string Servers::RequestsOf(const std::string& user_id) {
  const auto lock = service.Lock();
  std::string bodies;
  for (const auto& request : rooms.access().requests) {
    if (request.user_id == user_id) bodies += request.body.SerializeAsString();
  }
  return bodies;
}

// A block holds a whole number of periods.
std::string ToneBlock() {
  // 48000 / 50 is 960 samples, or 20 ms, which matches the microphone's timer in Perform. Whole
  // periods let the block repeat without a click.
  std::vector<int16_t> samples(kSampleRate / 50);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = 10000 * std::sin(2 * std::numbers::pi * kToneHz * i / kSampleRate);
  return {reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(int16_t)};
}

std::string FlatPicture(int width, int height, uint8_t luma) {
  // I420 layout: the luma plane, then two quarter-size chroma planes at the neutral 128, which
  // gives plain grey. For 640 x 360 that is 230400 + 115200 = 345600 bytes.
  return std::string(width * height, luma) + std::string(width * height / 2, '\x80');
}

// Linux keeps at most 15 characters of a thread's name, so a longer name never matches. A thread
// that ends during the scan cannot be read and is passed over.
bool ThreadRuns(const std::string& name) {
  std::error_code ignored;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ignored)) {
    std::string comm;
    if (std::getline(std::ifstream(task.path() / "comm"), comm) && comm == name) return true;
  }
  return false;
}

// Without a cloud the member makes a sub cloud. The destructor destroys either kind, so a cloud
// passed in is handed over.
Member::Member(std::string user_id, IWavoCloud* cloud)
    : user_id_(std::move(user_id)), cloud_(cloud ? cloud : getWavoShareInstance()->createSubCloud()) {
  cloud_->addCallback(this);
}

Member::~Member() {
  // The timers use cloud_, so they are stopped on their own thread, and waited for, before
  // anything is taken down.
  studio_.PostAndWait([this] {
    camera_.Stop();
    microphone_.Stop();
  });
  cloud_->exitRoom();
  // The callback must still be registered to hear of the exit. A member who never entered has no
  // exit to wait for.
  EXPECT_TRUE(std::ranges::count(events, "entered") == 0 || Hears("left 0"));
  cloud_->removeCallback(this);
  cloud_->setAudioFrameCallback(nullptr);
  getWavoShareInstance()->destroySubCloud(cloud_);
}

bool Member::Enter(uint32_t room) {
  const std::string signature = service::rooms::SignalServer::SignatureFor(user_id_);
  cloud_->enterRoom({kAppId, user_id_.c_str(), signature.c_str(), room}, WavoAppSceneLive);
  // A refusal is noted as "refused", so this then waits until the time runs out and fails the
  // test.
  return Hears("entered");
}

void Member::Perform(uint8_t luma) {
  cloud_->enableCustomVideoCapture(true);
  cloud_->enableCustomAudioCapture(true);
  // Sends a picture every 50 ms, 20 a second, and a tone block every 20 ms. Each closure owns its
  // buffer and is mutable because the frames take a pointer to writable data.
  studio_.PostAndWait([=, this] {
    camera_.StartRepeating(50ms, [this, picture = FlatPicture(640, 360, luma)]() mutable {
      const WavoVideoFrame frame{WavoVideoPixelFormat_I420, WavoVideoBufferType_Buffer, picture.data(), -1,
                                 uint32_t(picture.size())};
      cloud_->sendCustomVideoData(&frame);
    });
    microphone_.StartRepeating(20ms, [this, tone = ToneBlock()]() mutable {
      const WavoAudioFrame frame{WavoAudioFrameFormatPCM, tone.data(), uint32_t(tone.size()), kSampleRate, 1};
      cloud_->sendCustomAudioData(&frame);
    });
  });
}

void Member::Watch(const char* user_id, WavoVideoStreamType type) {
  // Frames come to onRenderVideoFrame as I420 buffers; the view below is left empty.
  cloud_->setRemoteVideoRenderCallback(user_id, WavoVideoPixelFormat_I420, WavoVideoBufferType_Buffer, this);
  cloud_->startRemoteView(user_id, type, VykView{});
}

// Looks through all events since the member was made, so one that came earlier counts at once. On
// failure the expectation prints the whole list and the test goes on.
bool Member::Hears(const std::string& event) {
  const bool heard = WaitFor([&] { return std::ranges::count(events, event) > 0; });
  EXPECT_THAT(events, testing::Contains(event));
  return heard;
}

bool Member::Sees(const std::string& user_id, int width, int height, int luma) {
  Picture seen;
  const bool matches = WaitFor([&] {
    const std::lock_guard lock(mutex_);
    seen = pictures_[user_id];
    // Lossy coding shifts the brightness a little: for a luma of 100, 88 to 112 will do. The size
    // must match exactly.
    return seen.width == width && seen.height == height && std::abs(seen.luma - luma) <= 12;
  });
  EXPECT_TRUE(matches) << seen.width << " x " << seen.height << " of " << seen.luma;
  return matches;
}

bool Member::HearsToneOf(const std::string& user_id) {
  // Audio is measured only from here on. A user not yet heard reads as level 0.
  cloud_->setAudioFrameCallback(this);
  return WaitFor([&] {
    const std::lock_guard lock(mutex_);
    return tone_levels_[user_id] > 0.2;
  });
}

// Joins the words with single spaces: "video", "bob" and 1 become "video bob 1", the exact text
// that Hears compares.
template <class... Words>
void Member::Note(const Words&... words) {
  events.push_back(fmt::format("{}", fmt::join(std::array{fmt::format("{}", words)...}, " ")));
}

void Member::onEnterRoom(int result) { Note(result >= 0 ? "entered" : "refused"); }
void Member::onExitRoom(int reason) { Note("left", reason); }
void Member::onError(VykMistraError code, const char*, void*) { Note("error", code); }
void Member::onRemoteUserEnterRoom(const char* user_id) { Note("came", user_id); }
void Member::onUserVideoAvailable(const char* user_id, bool available) { Note("video", user_id, int{available}); }
void Member::onRecvCustomCmdMsg(const char* user_id, int32_t command, uint32_t, const uint8_t* data, uint32_t size) {
  Note("command", user_id, command, Chars(data, size));
}
void Member::onRecvSEIMsg(const char* user_id, const uint8_t* data, uint32_t size) {
  Note("sei", user_id, Chars(data, size));
}
void Member::onSnapshotComplete(const char* user_id, WavoVideoStreamType, const char*, uint32_t length, uint32_t width,
                                uint32_t height, WavoVideoPixelFormat) {
  Note("snapshot", user_id, width, height, length);
}
void Member::onConnectOtherRoom(const char* user_id, VykMistraError code, const char*) {
  Note("linked", user_id, code);
}
void Member::onDisconnectOtherRoom(VykMistraError code, const char*) { Note("unlinked", code); }
void Member::onStartPublishing(int code, const char*) { Note("publishing", code); }
void Member::onStartPublishCDNStream(int code, const char*) { Note("relaying", code); }
void Member::onSetMixTranscodingConfig(int code, const char*) { Note("mixing", code); }
void Member::onStartPublishMediaStream(const char* task_id, int code, const char*, void*) {
  // Only the first four characters of the task id go into the event, so a test can know the word
  // without the rest of the id.
  Note(std::string_view(task_id).substr(0, 4), code);
}
void Member::onSpeedTestResult(const WavoSpeedTestResult& result) { Note("speed", int{result.success}, result.ip); }

void Member::onRenderVideoFrame(const char* user_id, WavoVideoStreamType, WavoVideoFrame* frame) {
  const std::lock_guard lock(mutex_);
  // Samples the luma at the middle, taking rows to be packed without padding. For 640 x 360 the
  // index is 180 * 640 + 320 = 115520.
  const uint8_t centre = frame->data[frame->height / 2 * frame->width + frame->width / 2];
  pictures_[user_id] = {int(frame->width), int(frame->height), centre};
}

void Member::onPlayAudioFrame(WavoAudioFrame* frame, const char* user_id) {
  const auto* samples = reinterpret_cast<const int16_t*>(frame->data);
  std::vector<int16_t> left;
  // Steps over the other channels of interleaved samples: 1920 bytes of stereo hold 960 samples,
  // of which 480 are kept.
  for (size_t i = 0; i < frame->length / sizeof(int16_t); i += frame->channel) left.push_back(samples[i]);
  const std::lock_guard lock(mutex_);
  tone_levels_[user_id] = test_support::ToneLevel(left, kToneHz, frame->sampleRate);
}

}  // namespace mistra::test
