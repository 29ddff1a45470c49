#pragma once

#include <map>
#include <set>

#include "rtc/sdk/wavo/pipeline/room_context.h"
#include "rtc/sdk/wavo/pipeline/video/frame_stash.h"
#include "rtc/video/producer/video_producer.h"
#include "rtc/wavo/video/video_source_interface.h"

namespace mistra::manager {
class BeautyManagerProxy;
}

namespace mistra::wavo {

class EncodedVideoFrameCallback {
 public:
  virtual ~EncodedVideoFrameCallback() = default;
  // On the producer queue.
  virtual void OnEncodedFrame(WavoVideoStreamType type, std::unique_ptr<video::VideoFrame> frame) = 0;
};

// Who allows HEVC. The encoder starts with it only when both do.
enum class HevcEnableFlag : uint32_t { kByApi = 1, kByServer = 2 };

// The big stream with its small one, or the sub stream. It decides which of three producers encodes (the capture, the
// mute image or black frames) and whether the room gets a channel for it. Controlled on the pipeline's thread; the
// engine and the producers call it on theirs.
class LocalVideoStream final : public ::wavo::VideoSourceInterface,
                               public video::VideoProducer::Client,
                               public std::enable_shared_from_this<LocalVideoStream> {
 public:
  using ProducerPtr = std::shared_ptr<video::VideoProducer>;

  static constexpr char kHevcEnabledByServerKey[] = "com.mistra.wavo.enablesHevcByServer";

  static std::shared_ptr<LocalVideoStream> Create(WavoVideoStreamType type, RoomContext context);

  std::string ToString() const { return context_.logger->ToString(); }
  void SetVideoDataClient(std::weak_ptr<VideoDataClient> client);
  // Null takes the channel away.
  void SetNetworkChannel(StreamType type, std::shared_ptr<::wavo::LocalChannel> channel);

  // Takes over a producer, which may be running for another room.
  void SetCaptureInfo(std::optional<video::SourceType> source, ProducerPtr producer);
  ProducerPtr GetVideoProducer() const;
  std::shared_ptr<manager::BeautyManagerProxy> GetBeautyManager() const { return beauty_manager_; }

  // Refused while a capture runs that is not paused.
  void StartCapture(const video::CaptureParams& params);
  // Only if that is the source.
  void StopCapture(video::SourceType source);
  void StopCapture() { StopCapture(capture_source_); }
  void PauseCapture();
  void ResumeCapture();
  video::SourceType GetCaptureSource() const { return capture_source_; }

  void EnablePublish(bool enable) { Set(publish_enabled_, enable); }
  void Mute(bool mute) { Set(muted_, mute); }
  void EnableSmallStream(bool enable) { Set(small_stream_enabled_, enable); }
  // Sent in place of a muted or interrupted capture, at 5 to 10 frames a second. Without one, muting unpublishes.
  void SetMuteImage(const video::ImageHandle& image, uint32_t fps);
  // Sent while nothing is captured.
  void EnableBlackFrame(video::CaptureParams params, bool enable);

  void SetEncodeParams(StreamType type, const WavoVideoEncParams& settings);
  void EnableHevc(bool enable, HevcEnableFlag flag);
  video::EncodeAbility EncodeAbility();
  video::EncodeAbility ReloadEncodeAbility();
  // 1 is H.264, 2 HEVC.
  uint32_t GetExpectedCodec();

  // A listener is held weakly, and keeps the encoders running also outside a room.
  void AddEncodedVideoFrameCallback(WavoVideoStreamType type,
                                    const std::shared_ptr<EncodedVideoFrameCallback>& callback);
  void RemoveEncodedVideoFrameCallback(WavoVideoStreamType type,
                                       const std::shared_ptr<EncodedVideoFrameCallback>& callback);

  void SendSEIMessage(const CopyOnWriteBuffer& data, int repeat_count);
  // 0 is the default.
  void SetSeiPayloadType(int payload_type) { sei_payload_type_ = payload_type; }

  // VideoSourceInterface.
  void RequestKeyFrame(StreamType type) override;
  void SetQosEncodeParams(StreamType type, const EncodeParams& params) override;
  std::optional<EncodeParams> GetEncodeParams(StreamType type) override;
  ::wavo::VideoSourceStats GetStats(StreamType type) override;
  void DispatchRpsAck(StreamType type, uint32_t frame_index, uint16_t reference_bitmap) override;

 private:
  using Producer = video::VideoProducer;
  using Listeners = std::set<std::weak_ptr<EncodedVideoFrameCallback>, std::owner_less<>>;

  // Of the frame encoded last, by whichever producer.
  struct RPSEncodeParam {
    uint64_t gop_index = 0;
    uint64_t frame_index = 0;
  };

  LocalVideoStream(WavoVideoStreamType type, RoomContext context);

  // VideoProducer::Client.
  void OnError(const Producer*, video::VykMistraError code, const EventMsg& message) override;
  void OnWarning(const Producer*, video::VykMistraWarning code, const EventMsg& message) override;
  void OnCaptureFirstFrame(const Producer*, const EventMsg& message) override;
  void OnCameraStarted(const Producer*, const EventMsg& message) override;
  void OnCameraDeviceStateChanged(const Producer*, const std::string& device_id, bool connected,
                                  const EventMsg& message) override;
  void OnCameraInterrupted(const Producer*, int reason, const EventMsg& message) override;
  void OnCameraInterruptionEnd(const Producer*, const EventMsg& message) override;
  void OnScreenStarted(const Producer*, const EventMsg& message) override;
  void OnScreenStopped(const Producer*, int reason, const EventMsg& message) override;
  void OnScreenPaused(const Producer*, int reason, const EventMsg& message) override;
  void OnScreenResumed(const Producer*, int reason, const EventMsg& message) override;
  void OnScreenCovered(const Producer*, const EventMsg& message) override;
  void OnEncoderTypeChanged(const Producer*, video::VideoStreamType stream, const video::EncoderProperty& property,
                            const EventMsg& message) override;
  void OnRenderFirstFrame(const Producer*, uint32_t width, uint32_t height, const EventMsg& message) override;
  void OnEncodedFrame(const Producer*, video::VideoStreamType stream,
                      std::unique_ptr<video::VideoFrame> frame) override;
  void OnEncodeAbilityChanged(const Producer*, const video::EncodeAbility& ability) override;
  void OnDecidedEncodeParams(const Producer*, video::VideoStreamType stream,
                             const video::EncodeParams& params) override;
  void OnCustomRenderFrame(const Producer*, std::unique_ptr<video::NativePixelFrame> frame) override;
  void OnCustomPreprocessFrame(const Producer*, const video::NativePixelFrame* source,
                               const video::NativePixelFrame* destination) override;

  // State.
  void Set(bool& flag, bool value);
  void UpdateState();
  ProducerPtr SelectProducer() const;
  void StartEncoders(Producer& producer, const video::EncodeParams& params);
  void StopEncoders(Producer& producer);
  void StartCaptureEncoders();
  void StartStandIn(Producer& producer);
  void StopStandIn(const ProducerPtr& producer);
  void SetPublished(StreamType type, bool published);

  // Encoding.
  EncodeParams Entry(StreamType type);
  void UpdateEntry(StreamType type, const video::EncodeParams& params);
  video::EncodeParams CreateEncodeParams(video::VideoStreamType stream);
  video::EncodeParams StandInEncodeParams();
  void UpdateNetworkChannelAbility(StreamType type);
  void NotifyListeners(WavoVideoStreamType type, const video::VideoFrame& frame);
  std::shared_ptr<VideoDataClient> LockVideoDataClient() const;

  // Events.
  void Trace(std::string_view label, const EventMsg& message, LogMessageLevel level = LogMessageLevel::kInfo) const;
  std::string Describe(const EventMsg& message) const;
  void AppendDashboardLog(StreamType type, const EventMsg& message) const;
  void Report(EventID id, uint32_t value, StreamType type) const;
  void SetCameraInterrupted(bool interrupted);

  const WavoVideoStreamType type_;
  const StreamType engine_type_;
  const video::VideoStreamType video_type_;
  const RoomContext context_;
  std::shared_ptr<manager::BeautyManagerProxy> beauty_manager_;
  std::atomic<video::SourceType> capture_source_ = video::SourceType::kNone;
  std::atomic<uint32_t> hevc_flags_;
  std::atomic<bool> adjust_resolution_ = false;

  // The pipeline's thread.
  ProducerPtr mute_producer_;
  ProducerPtr black_frame_producer_;
  bool publish_enabled_ = false;
  bool muted_ = false;
  bool camera_interrupted_ = false;
  bool small_stream_enabled_ = false;
  bool capture_paused_ = false;
  int sei_payload_type_ = 0;

  // The producer queue.
  FrameStash stash_;
  std::optional<video::VideoCodec> encoder_codec_;

  // Nothing is called with this held. The producers are replaced on the pipeline's thread, which reads them freely.
  mutable std::mutex mutex_;
  ProducerPtr capture_producer_;
  ProducerPtr active_producer_;
  std::map<StreamType, std::shared_ptr<::wavo::LocalChannel>> channels_;
  std::map<StreamType, EncodeParams> entries_;
  std::map<video::VideoStreamType, RPSEncodeParam> last_encoded_;
  std::map<WavoVideoStreamType, Listeners> listeners_;
  std::optional<video::EncodeAbility> encode_ability_;
  std::weak_ptr<VideoDataClient> video_data_client_;
};

}  // namespace mistra::wavo
