/*
 * Orders packets by unwrapped sequence number and hands on complete frames. Insert, OnLost and
 * Tick each change the buffer or the state and then call Process, which has two modes: while in
 * step it assembles the frame at next_, and after a loss it scans for a complete, usable key frame
 * to resume from. LoseFrom switches to the second mode, and finding such a frame switches back.
 * Assemble serves both modes and leaves the packets in place, so Process decides what to erase.
 */
#include "platform/rtp/video_frame_buffer.h"

namespace platform::rtp {
namespace {

constexpr int kVideoClockKhz = 90;

// The NAL units of an Annex B frame whose start codes are all four bytes long, as the depacketizer writes them.
std::vector<std::span<const uint8_t>> SplitNalUnits(std::span<const uint8_t> frame) {
  std::vector<std::span<const uint8_t>> units;
  // The first start code is skipped. With units of 2 and 3 bytes the frame has 13 bytes: the
  // second start code is found at 6, giving the units [4, 6) and [10, 13).
  size_t begin = 4;
  for (size_t at = 4; at + 4 <= frame.size(); ++at) {
    if (frame[at] == 0 && frame[at + 1] == 0 && frame[at + 2] == 0 && frame[at + 3] == 1) {
      units.push_back(frame.subspan(begin, at - begin));
      begin = at + 4;
      // Together with the loop's own increment this moves past the four bytes of the start code.
      at += 3;
    }
  }
  if (begin <= frame.size()) units.push_back(frame.subspan(begin));
  return units;
}

bool IsParameterSet(VideoCodecType codec, uint8_t first_byte) {
  if (codec == VideoCodecType::kH264) {
    const int type = first_byte & 0x1F;
    return type == 7 || type == 8;
  }
  const int type = first_byte >> 1 & 0x3F;
  return type >= 32 && type <= 34;
}

}  // namespace

void VideoFrameBuffer::Insert(RtpPacket packet, int64_t unwrapped) {
  if (next_ && unwrapped < *next_) return;  // Late, or a copy of one handed on.
  // The first copy stays; a duplicate changes nothing, so Process need not run.
  if (!packets_.emplace(unwrapped, std::move(packet)).second) return;
  while (packets_.size() > settings_.max_packets) {
    const int64_t oldest = packets_.begin()->first;
    packets_.erase(packets_.begin());
    // Evicting a packet that was still to be handed on leaves a gap nobody will fill. The first
    // such eviction starts the wait for a key frame, so further ones in this loop are not counted
    // as drops.
    if (!waiting_for_key_ && next_ && oldest >= *next_) LoseFrom(oldest);
  }
  Process();
}

void VideoFrameBuffer::OnLost(const std::vector<int64_t>& numbers) {
  for (const int64_t number : numbers) {
    // A number that arrived after all is no loss. The first real loss sets waiting_for_key_, so
    // one call counts at most one dropped frame, however many numbers it lists.
    if (!waiting_for_key_ && next_ && number >= *next_ && !packets_.contains(number)) LoseFrom(number);
  }
  Process();
}

void VideoFrameBuffer::Tick(task::TimePoint now) {
  if (packets_.empty()) return;
  // Looks at the packet with the lowest number, which need not be the one that arrived first.
  if (now - packets_.begin()->second.arrival_time > settings_.max_wait) {
    if (!waiting_for_key_) {
      LoseFrom(packets_.begin()->first);
    } else {
      // Nothing older than the wait can still begin a key frame worth waiting for.
      std::erase_if(packets_, [&](const auto& entry) { return now - entry.second.arrival_time > settings_.max_wait; });
    }
  }
  Process();
}

// Changes only state: packets stay buffered, since a key frame may already be among them, and
// next_ stays so that Insert still refuses packets from before it. Process must run afterwards to
// look for that key frame.
void VideoFrameBuffer::LoseFrom(int64_t) {
  waiting_for_key_ = true;
  key_frame_wanted_ = true;
  ++frames_dropped_;
}

// `number` must be buffered, as at() throws otherwise. Without a parameter set or next_ to go by,
// the packet before must be present and show that its frame ended; after a gap the start remains
// unknown.
bool VideoFrameBuffer::StartsFrame(int64_t number) const {
  const RtpPacket& packet = packets_.at(number);
  if (VideoDepacketizer::IsContinuation(settings_.codec, packet.payload())) return false;
  if (VideoDepacketizer::StartsWithParameterSet(settings_.codec, packet.payload())) return true;
  if (next_ == number) return true;
  const auto previous = packets_.find(number - 1);
  return previous != packets_.end() &&
         (previous->second.marker() || previous->second.timestamp() != packet.timestamp());
}

// Gives nothing while a packet is missing before the end of the frame is known. A damaged but
// complete frame is still returned, with usable false, so that Process knows where it ends and can
// skip it.
std::optional<VideoFrameBuffer::Assembled> VideoFrameBuffer::Assemble(int64_t first, EncodedVideoFrame* frame) {
  VideoDepacketizer depacketizer(settings_.codec);
  const auto begin = packets_.find(first);
  if (begin == packets_.end()) return std::nullopt;
  const uint32_t timestamp = begin->second.timestamp();
  bool usable = true;
  task::TimePoint arrival = begin->second.arrival_time;
  int64_t last = first;
  for (int64_t number = first;; ++number) {
    const auto it = packets_.find(number);
    if (it == packets_.end()) return std::nullopt;
    if (it->second.timestamp() != timestamp) {
      last = number - 1;  // The marker of the last packet was not set; the next picture began.
      break;
    }
    // After the first failure nothing more is appended, but the loop goes on to find the last
    // packet.
    usable = usable && depacketizer.Append(it->second.payload());
    arrival = std::max(arrival, it->second.arrival_time);
    if (it->second.marker()) {
      last = number;
      break;
    }
  }
  usable = usable && depacketizer.Complete();
  const bool key = depacketizer.has_key_picture();
  if (key && usable) {
    if (depacketizer.has_parameter_sets()) {
      // The saved sets are replaced, not added to, so they come from one key frame and do not
      // grow.
      parameter_sets_.clear();
      for (const auto unit : SplitNalUnits(depacketizer.frame())) {
        if (unit.empty() || !IsParameterSet(settings_.codec, unit[0])) continue;
        parameter_sets_.insert(parameter_sets_.end(), {0, 0, 0, 1});
        parameter_sets_.insert(parameter_sets_.end(), unit.begin(), unit.end());
      }
    } else if (parameter_sets_.empty()) {
      usable = false;  // No decoder could start from it.
    } else {
      // Put in front, since a decoder must read them before the picture.
      depacketizer.frame().insert(depacketizer.frame().begin(), parameter_sets_.begin(), parameter_sets_.end());
    }
  }
  frame->data = std::move(depacketizer.frame());
  frame->key = key;
  frame->arrival = arrival;
  Stamp(begin->second, *frame);
  return Assembled{last, key, usable};
}

void VideoFrameBuffer::Stamp(const RtpPacket& first, EncodedVideoFrame& frame) {
  frame.codec = settings_.codec;
  frame.rtp_timestamp = first.timestamp();
  if (last_timestamp_ && first.timestamp() < *last_timestamp_ && *last_timestamp_ - first.timestamp() > 0x80000000u) {
    ++timestamp_cycles_;
  }
  last_timestamp_ = first.timestamp();
  const int64_t unwrapped = (timestamp_cycles_ << 32) + first.timestamp();
  // Divides the whole tick count rather than adding up rounded steps, so the error stays below a
  // millisecond: 3000 ticks give 33 ms, 9000 give 100.
  frame.dts_ms = unwrapped / kVideoClockKhz;
  int64_t cts = 0;
  if (const auto dts = first.Extension(settings_.dts_extension_id);
      settings_.dts_extension_id && dts && dts->size() >= 4) {
    frame.dts_ms = uint32_t{(*dts)[0]} << 24 | uint32_t{(*dts)[1]} << 16 | uint32_t{(*dts)[2]} << 8 | (*dts)[3];
  }
  if (const auto ext = first.Extension(settings_.cts_extension_id);
      settings_.cts_extension_id && ext && ext->size() >= 3) {
    const int32_t raw = int32_t{(*ext)[0]} << 16 | int32_t{(*ext)[1]} << 8 | (*ext)[2];
    // Extends the sign of a 24-bit value: 0xFFFFD8 is 16777176, less 16777216 gives -40, a picture
    // shown 40 ms before its decoding time.
    cts = raw & 0x800000 ? raw - 0x1000000 : raw;
  }
  frame.pts_ms = frame.dts_ms + cts;
}

void VideoFrameBuffer::Process() {
  for (;;) {
    if (!waiting_for_key_ && next_) {
      EncodedVideoFrame frame;
      const std::optional<Assembled> assembled = Assemble(*next_, &frame);
      if (!assembled) return;
      // Packets go and next_ moves on before the frame is judged, so a damaged frame is not
      // assembled again.
      packets_.erase(packets_.begin(), packets_.upper_bound(assembled->last));
      next_ = assembled->last + 1;
      if (!assembled->usable) {
        // Switches to waiting; the next round then scans the packets that remain.
        LoseFrom(*next_);
        continue;
      }
      if (frame.key) ++gop_index_;
      frame.frame_index = ++frame_index_;
      frame.gop_index = gop_index_;
      deliver_(std::move(frame));
      continue;
    }
    std::optional<int64_t> start;
    // Goes from the lowest number up, so the earliest usable key frame wins. Candidates passed
    // over stay buffered until a key frame is found or a limit removes them.
    for (const auto& [number, packet] : packets_) {
      if (!StartsFrame(number)) continue;
      EncodedVideoFrame frame;
      const std::optional<Assembled> assembled = Assemble(number, &frame);
      if (assembled && assembled->key && assembled->usable) {
        start = number;
        break;
      }
      if (assembled) key_frame_wanted_ = true;  // A whole frame that no decoder could start from.
    }
    if (!start) return;
    // Only packets before the key frame are dropped. The next round assembles it again from next_
    // and hands it on, so numbering and delivery happen in one place.
    packets_.erase(packets_.begin(), packets_.lower_bound(*start));
    next_ = start;
    waiting_for_key_ = false;
    key_frame_wanted_ = false;
  }
}

}  // namespace platform::rtp
