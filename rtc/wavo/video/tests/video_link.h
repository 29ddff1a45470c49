/*
 * Builds frames and wires up a sending and a receiving end that call back synchronously.
 * VideoSender collects what the packetizer emits. VideoReceiver is the client of each of its
 * stages: Receive leads a packet through the depacketizer to the finder, OnCompleteFrame hands
 * released frames to the jitter buffer, and OutputFrame records what is shown. Tests may enter the
 * chain at any stage and read the recorded lists and counters.
 */
#pragma once

#include <random>

#include "rtc/wavo/udt/udt_sequence_producer.h"
#include "rtc/wavo/video/frame_reference_finder.h"
#include "rtc/wavo/video/video_depacketizer.h"
#include "rtc/wavo/video/video_jitter_buffer.h"
#include "rtc/wavo/video/video_packetizer.h"

// The two ends of a video stream without their channels, for tests, fuzzing and benchmarks.
namespace wavo::test {

// Index 0 is a key frame; any other refers to the one before.
inline std::unique_ptr<VideoFrame> MakeFrame(int gop, int index, uint32_t pts, size_t size = 100) {
  auto frame = std::make_unique<VideoFrame>(CopyOnWriteBuffer(size));
  // The seed makes the content repeatable: the same time stamp and size give the same bytes.
  std::generate_n(frame->data.MutableData(), size, std::minstd_rand(pts + size));
  frame->frame_type = index == 0 ? VideoFrameType::kIdr : VideoFrameType::kP;
  frame->gop_index = gop;
  frame->frame_index = index;
  // A key frame would get -1 and is made to refer to itself, at 0.
  frame->ref_frame_index = std::max(index - 1, 0);
  frame->pts = pts;
  return frame;
}

struct VideoSender : VideoPacketizer::Client {
  std::vector<CopyOnWriteBuffer> Send(const VideoFrame& frame) {
    packetizer.PacketizeFrame(std::make_unique<VideoFrame>(frame));
    // Takes the packets out and leaves the list empty, so that the next call returns its own
    // alone.
    return std::exchange(packets, {});
  }

  void OnPacket(UdtPacketizer packet, udt::PacketPriority) override { packets.push_back(packet.data()); }
  uint32_t NextRawSequence(StreamType type) override { return sequences.NextRawSequence(type); }
  uint32_t NextFecSequence(StreamType type) override { return sequences.NextFecSequence(type); }
  uint32_t NextMixedSequence(StreamType type) override { return sequences.NextMixedSequence(type); }

  UdtSequenceProducer sequences;
  std::vector<CopyOnWriteBuffer> packets;
  // Comes last because it is given this object as its client, with the sequences and the list
  // already built.
  VideoPacketizer packetizer{StreamType::kBigStream, this};
};

// Renders each frame the moment it comes out.
struct VideoReceiver : VideoDepacketizer::Client,
                       FrameReferenceFinder::Client,
                       VideoJitterBuffer::Client,
                       KeyFrameRequestSender,
                       VideoSyncTimeSourceInterface {
  // Without a sink the buffer outputs nothing and merely keeps its backlog short.
  VideoReceiver() { buffer.SetSink(this); }

  std::optional<VideoFrame> Assemble(const CopyOnWriteBuffer& packet) {
    PacketInfo info;
    if (!ParsePacket(packet, &info)) return std::nullopt;
    // The depacketizer sees only the payload, without the packet's own head and whatever follows
    // the payload.
    return depacketizer.AssembleFrame(packet.SubBuffer(info.payload_offset, info.payload_length), task::Now(), info);
  }
  void Receive(const CopyOnWriteBuffer& packet) {
    if (auto frame = Assemble(packet)) finder.ManageFrame(std::make_unique<VideoFrame>(std::move(*frame)));
  }

  void OnSeqRecoveredByFec(const std::vector<uint32_t>& sequences) override { recovered = sequences; }
  void OnCompleteFrame(std::unique_ptr<VideoFrame> frame) override {
    released.push_back(frame->pts);
    buffer.PushFrame(std::move(frame));
  }
  void SendRpsAck(int, int, uint32_t, uint16_t map) override { rps_map = map; }
  // Drops half-built slices and waiting frames, but leaves the finder as it is.
  void ResetChannel() override {
    ++resets;
    depacketizer.Reset();
    buffer.Reset();
  }
  void RequestKeyFrame() override { ++key_frame_requests; }
  void OutputFrame(std::unique_ptr<VideoFrame> frame) override {
    shown.push_back(frame->pts);
    // Messages do not come through the finder, so they must not move its mark, nor do they count
    // as rendered.
    if (frame->frame_type == VideoFrameType::kSei) return;
    finder.ClearTo(frame->unwrapped_frame_index);
    // Posted, so the rendering clock still shows the previous frame while the buffer finishes the
    // current step. The task shares ownership of the value and may therefore run after the
    // receiver is gone.
    task::CurrentRunner()->Post([now = rendering, pts = frame->pts] { *now = pts; });
  }
  void OnOutputStatus(VideoJitterBuffer::OutputStatus status) override { statuses.push_back(status); }
  uint32_t GetRenderingTimestamp() override { return *rendering; }

  std::vector<uint32_t> recovered;
  std::vector<uint32_t> released;
  std::vector<uint32_t> shown;
  std::vector<VideoJitterBuffer::OutputStatus> statuses;
  uint16_t rps_map = 0;
  int resets = 0;
  int key_frame_requests = 0;
  std::shared_ptr<uint32_t> rendering = std::make_shared<uint32_t>();

  const std::shared_ptr<mistra::OnlineLogger> logger = mistra::OnlineLogger::CreateOnlineLogger({});
  // The order matters from here on: the buffer takes the address of the bridge, and the three
  // stages take the logger declared above them.
  AudioSyncTimeSourceBridge audio;
  VideoDepacketizer depacketizer{this, {}, logger};
  FrameReferenceFinder finder{this, this, {}, logger};
  VideoJitterBuffer buffer{this, &audio, this, {}, logger};
};

}  // namespace wavo::test
