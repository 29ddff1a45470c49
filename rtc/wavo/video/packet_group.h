#pragma once

#include <optional>
#include <vector>

#include "platform/task/clock.h"
#include "rtc/wavo/fec/rs_fec.h"
#include "rtc/wavo/udt/udt_packet.h"
#include "rtc/wavo/video/wire_codes.h"

namespace wavo {

// Names one slice of one frame. The slices of a frame sort next to each other.
struct FrameInfo {
  auto operator<=>(const FrameInfo&) const = default;

  uint32_t timestamp = 0;
  int gop_index = 0;
  int frame_index = 0;
  int slice_count = 1;
  int slice_index = 0;
};

// Collects the packets of one slice and rebuilds the lost ones from parity.
class PacketGroup {
 public:
  struct Layout {
    size_t raw_count = 0;
    size_t fec_count = 0;
    size_t packet_length = 0;
    bool cauchy = false;
  };

  PacketGroup(const FrameInfo& slice, const Layout& layout, VideoFrameType frame_type, task::TimePoint arrival,
              RsFec* fec);

  // `index` counts raw and FEC packets apart.
  void AddPacket(udt::UdtPacketType type, size_t index, uint32_t sequence, CopyOnWriteBuffer data);
  bool CheckRawCompleted() const { return raw_present_ == raw_.size(); }
  // The slice, once it is complete and if its frame head is sound.
  std::optional<VideoFrame> GetFrame();
  // Known after GetFrame.
  std::vector<uint32_t> GetSeqRecoveredByFec() const;

 private:
  struct PacketBundle {
    enum class State { kUnknown, kReceived, kRecovered };

    State state = State::kUnknown;
    CopyOnWriteBuffer buffer;
  };
  struct FrameHead {
    size_t length = 0;
    size_t padding = 0;
  };

  void DoFecRecovery();
  void RecoverByXor();
  void RecoverByReedSolomon();
  FrameHead ReadFrameHead(VideoFrame& frame);
  bool IsSound(const FrameHead& head) const;

  const FrameInfo slice_;
  const Layout layout_;
  const VideoFrameType frame_type_;
  const task::TimePoint arrival_;
  RsFec* const coder_;
  std::vector<PacketBundle> raw_;
  std::vector<PacketBundle> fec_;
  size_t raw_present_ = 0;
  size_t fec_present_ = 0;
  uint32_t first_sequence_ = 0;
};

}  // namespace wavo
