#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <set>

#include "rtc/mistra_base/log/online_logger.h"
#include "rtc/mistra_base/util/throtter.h"
#include "rtc/wavo/records/users.h"
#include "rtc/wavo/udt/serial_number.h"
#include "rtc/wavo/video/key_frame_request_sender.h"
#include "rtc/wavo/video/wire_codes.h"

namespace wavo {

// Unwraps gop_index * 256 + frame_index; groups of pictures count from 1.
using FrameIndexUnwrapper = mistra::TruncatedSeqNumUnwrapper<uint16_t, 256, 65535>;

// Releases each frame once the one that it refers to has been, and notices a sender that has restarted. On the
// channel's runner, except GetStats. The client may call ClearTo from OnCompleteFrame.
class FrameReferenceFinder {
 public:
  class Client {
   public:
    virtual ~Client() = default;
    virtual void OnCompleteFrame(std::unique_ptr<VideoFrame> frame) = 0;
    // Bit 15 of the map stands for this frame and each lower bit for the frame before.
    virtual void SendRpsAck(int gop_index, int frame_index, uint32_t extra, uint16_t released_map) = 0;
    virtual void ResetChannel() = 0;
  };

  FrameReferenceFinder(Client* client, KeyFrameRequestSender* requester, ChannelId id,
                       std::shared_ptr<mistra::OnlineLogger> logger)
      : client_(client), requester_(requester), id_(std::move(id)), logger_(std::move(logger)) {}

  void ManageFrame(std::unique_ptr<VideoFrame> frame);
  // Frames up to this unwrapped index are of no more use. Returns how many were waiting.
  int ClearTo(int64_t index);
  void Reset();
  // The last frame's reference distance under reference picture selection, else 0.
  uint32_t GetStats() const { return reference_distance_; }
  void HandleRpsAck(int64_t index, int gop_index, int frame_index);
  std::string ToString() const { return logger_->ToString() + "Remote-Network:" + id_.ToString(); }

 private:
  enum class Decision { kRelease, kWait, kDrop };

  void Unwrap(VideoFrame& frame);
  bool IsTooOld(const VideoFrame& frame);
  bool ContradictsHistory(const VideoFrame& frame) const;
  void FollowSender(VideoFrame& frame);
  void RequestKeyFrameIfStuck(const VideoFrame& frame);
  Decision ManageFrameInternal(const VideoFrame& frame);
  void MarkReleased(const VideoFrame& frame);
  void RetryStashedFrames();

  Client* const client_;
  KeyFrameRequestSender* const requester_;
  const ChannelId id_;
  const std::shared_ptr<mistra::OnlineLogger> logger_;

  FrameIndexUnwrapper index_unwrapper_;
  mistra::TruncatedSeqNumUnwrapper<uint32_t> pts_unwrapper_;
  std::deque<std::unique_ptr<VideoFrame>> stash_;  // The newest first.
  std::map<int64_t, int64_t> pts_by_index_;
  std::set<int64_t> released_;
  int64_t rendering_index_ = 0;
  int unreleased_in_a_row_ = 0;
  int too_old_in_a_row_ = 0;
  bool got_key_frame_ = false;
  bool rps_ = false;
  std::atomic<uint32_t> reference_distance_ = 0;
  mistra::Throtter log_throttle_{2000};
};

}  // namespace wavo
