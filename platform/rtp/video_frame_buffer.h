#pragma once

#include <functional>
#include <map>
#include <optional>

#include "platform/rtp/encoded_media.h"
#include "platform/rtp/rtp_packet.h"

namespace platform::rtp {

// Puts received packets back in order and hands on each frame once all its packets are there and the frame before it
// went out. After a loss that cannot be repaired it hands on nothing until a whole key frame is buffered, and asks for
// one meanwhile.
class VideoFrameBuffer {
 public:
  struct Settings {
    VideoCodecType codec = VideoCodecType::kH264;
    int dts_extension_id = 0;  // 0 when the stream has none.
    int cts_extension_id = 0;
    size_t max_packets = 4096;
    task::Duration max_wait{std::chrono::seconds(3)};  // For a frame's missing packet, when repair never says.
  };
  using Deliver = std::function<void(EncodedVideoFrame)>;

  VideoFrameBuffer(Settings settings, Deliver deliver) : settings_(settings), deliver_(std::move(deliver)) {}

  void Insert(RtpPacket packet, int64_t unwrapped);
  // Numbers that repair gave up on.
  void OnLost(const std::vector<int64_t>& numbers);
  void Tick(task::TimePoint now);

  bool waiting_for_key_frame() const { return waiting_for_key_; }
  // Waiting, and a frame has been lost or passed over: only a key frame from the sender ends the wait. At the very
  // start the sender's next key frame may be on its way already.
  bool key_frame_wanted() const { return waiting_for_key_ && key_frame_wanted_; }
  int64_t frames_delivered() const { return frame_index_; }
  int64_t frames_dropped() const { return frames_dropped_; }

 private:
  struct Assembled {
    int64_t last;
    bool key;
    bool usable;
  };

  void Process();
  // The frame that begins at `first`, if all its packets are here.
  std::optional<Assembled> Assemble(int64_t first, EncodedVideoFrame* frame);
  bool StartsFrame(int64_t number) const;
  void LoseFrom(int64_t number);
  void Stamp(const RtpPacket& first, EncodedVideoFrame& frame);

  const Settings settings_;
  const Deliver deliver_;
  std::map<int64_t, RtpPacket> packets_;
  std::optional<int64_t> next_;  // First number of the next frame to hand on.
  bool waiting_for_key_ = true;
  bool key_frame_wanted_ = false;
  int64_t frame_index_ = 0;
  int64_t gop_index_ = 0;
  int64_t frames_dropped_ = 0;
  std::optional<uint32_t> last_timestamp_;
  int64_t timestamp_cycles_ = 0;
  std::vector<uint8_t> parameter_sets_;  // The latest, for a key frame that comes without them.
};

}  // namespace platform::rtp
