#pragma once

#include <map>
#include <mutex>
#include <set>

#include "platform/codec/video_encoder.h"
#include "rtc/wavo/audio/audio_types.h"
#include "rtc/wavo/engine.h"

// Engines in a room of the local service, with a camera and a voice of their own, and what each of them sees and hears.
namespace wavo::test {

using mistra::video::VideoFrame;
using mistra::video::VideoFrameType;

inline constexpr uint32_t kAppId = 1400000001;
inline constexpr int kFrameRate = 15;
inline constexpr int kVideoBitrate = 600'000;
inline constexpr int kSampleRate = 48000;

// A moving picture, H.264 from FFmpeg, whose rates follow what the engine asks for. The main thread films; the engine
// calls from its own.
class Camera : public VideoSourceInterface {
 public:
  // Cameras with other seeds see other pictures.
  explicit Camera(uint32_t seed);

  // Annex B, numbered as the room expects.
  std::unique_ptr<VideoFrame> Film();

  void RequestKeyFrame(StreamType) override { key_frame_wanted_ = true; }
  void SetQosEncodeParams(StreamType type, const EncodeParams& params) override;
  std::optional<EncodeParams> GetEncodeParams(StreamType type) override;
  VideoSourceStats GetStats(StreamType) override { return {}; }
  void DispatchRpsAck(StreamType, uint32_t, uint16_t) override {}

  int64_t bitrate() const;
  // The lowest it has been set to since the last call.
  int64_t TakeLowestBitrate();

 private:
  const uint32_t seed_;
  std::unique_ptr<platform::codec::VideoEncoder> encoder_;
  std::atomic<bool> key_frame_wanted_ = false;
  mutable std::mutex mutex_;
  EncodeParams params_;
  int64_t lowest_bitrate_ = INT64_MAX;
  bool rates_changed_ = false;
  int picture_ = 0;
  uint64_t gop_ = 0;
  uint64_t index_in_gop_ = 0;
};

// What one member sent, keyed so that a receiver can tell which of it arrived.
struct Sent {
  std::map<std::string, size_t> places;      // Annex B bytes to the frame's place in the stream.
  std::vector<task::TimePoint> frame_times;  // By place.
  std::vector<std::string> frames;
  std::vector<bool> key_frames;
  std::map<uint16_t, task::TimePoint> audio;  // By sequence number.
  std::vector<CopyOnWriteBuffer> opus;        // In order.
};

// What one member saw of another's video and heard of their audio, on the test clock.
struct Received {
  static constexpr size_t kForged = SIZE_MAX;

  std::vector<size_t> frames;  // Places in the sender's stream, or kForged for a frame that was never sent.
  std::vector<task::TimePoint> frame_times;
  std::set<uint16_t> audio;                   // Sequence numbers decoded.
  std::vector<int16_t> sound;                 // As played.
  std::vector<task::Duration> skews;          // Video's delay less audio's, at each frame shown.
  std::map<StreamType, size_t> other_frames;  // Of the streams other than the camera's big one.
  std::vector<std::string> sei;               // Messages in the camera's stream.
  std::vector<std::string> messages;          // Custom ones.
  std::optional<task::Duration> audio_delay;
};

class Member : public Engine::Client,
               public EncodedDataInterface,
               public VideoSyncTimeSourceInterface,
               public std::enable_shared_from_this<Member> {
 public:
  explicit Member(std::string name);
  ~Member() override;

  Engine* operator->() { return engine_.get(); }
  const std::string& name() const { return name_; }

  void Join(WavoRole role = WavoRole::kAnchor);
  void Destroy() { engine_.reset(); }
  void PublishAudio() { engine_->CreateAudioChannel(nullptr); }
  void PublishVideo(StreamType type = StreamType::kBigStream);
  void Watch(const Member& other, StreamType type = StreamType::kBigStream) {
    engine_->Subscribe(other.name(), type, false);
  }
  // Plays remote audio as a recording, without stretching or concealment.
  void Record() { record_ = true; }

  // On the main thread: 20 ms of speech, 20 ms of what the others say, and a picture of the camera.
  void Speak();
  void Listen();
  void Film();

  // Any thread.
  std::optional<std::pair<size_t, task::TimePoint>> Locate(const std::string& frame) const;
  std::optional<task::TimePoint> SentAt(uint16_t audio_sequence) const;
  Sent sent() const;
  Received received() const;
  bool joined() const { return joined_; }
  bool Knows(const Member& other) const;
  std::shared_ptr<RemoteChannel> remote(StreamType type) const;
  std::shared_ptr<LocalChannel> local(StreamType type) const;
  Camera& camera() { return *camera_; }
  void ForgetReceived();

  // The sender's record, to place what arrives.
  void set_peer(const Member* peer) { peer_ = peer; }

 private:
  void OnJoinRoom(Error error, std::optional<int>) override;
  void OnUserOnline(const std::vector<RemoteUserInfo>& users) override;
  void OnCustomMessageReceived(const std::string& user_id, uint32_t cmd_id, uint32_t seq, const std::string& data,
                               uint32_t size) override;
  void OnRemoteChannelAdded(std::shared_ptr<RemoteChannel> channel) override;
  void OnRemoteChannelRemoved(std::shared_ptr<RemoteChannel> channel) override;
  void OnLocalChannelAdded(std::shared_ptr<LocalChannel> channel) override;
  void OnLocalChannelRemoved(std::shared_ptr<LocalChannel> channel) override;

  void DidEncodeVideo(StreamType type, VideoFrame* frame) override;
  void WillDecodeVideo(const std::string&, StreamType, VideoFrame*) override {}
  void DidEncodeAudio(audio::AudioPacket* packet) override;
  void WillDecodeAudio(const std::string& user_id, audio::AudioPacket* packet) override;

  // Shows one stream.
  struct Screen : VideoSinkInterface {
    Screen(Member& member, StreamType type) : member(member), type(type) {}
    void OnFrame(std::unique_ptr<VideoFrame> frame) override { member.OnFrame(type, std::move(frame)); }
    VideoSinkStats GetStats() override { return {}; }
    Member& member;
    const StreamType type;
  };
  void OnFrame(StreamType type, std::unique_ptr<VideoFrame> frame);
  Screen& ScreenFor(StreamType type);
  // As a renderer that shows each frame the moment it comes.
  uint32_t GetRenderingTimestamp() override { return rendering_; }

  const std::string name_;
  const std::shared_ptr<Camera> camera_ = std::make_shared<Camera>(std::hash<std::string>()(name_));
  const Member* peer_ = nullptr;
  std::atomic<bool> joined_ = false;
  std::atomic<bool> record_ = false;
  std::atomic<uint32_t> rendering_ = 0;
  int64_t samples_spoken_ = 0;
  double voice_phase_ = 0;
  std::set<StreamType> filming_;
  audio::AudioPacket heard_;

  mutable std::mutex mutex_;
  std::map<StreamType, std::unique_ptr<Screen>> screens_;  // Kept, since a channel may call one until it is replaced.
  std::set<std::string> online_;
  std::map<StreamType, std::shared_ptr<RemoteChannel>> remote_;
  std::map<StreamType, std::shared_ptr<LocalChannel>> local_;
  Sent sent_;
  Received received_;
  bool listener_set_ = false;

  EnginePtr engine_;
};

}  // namespace wavo::test
