/*
 * Puts already encoded H.264 or HEVC and AAC into an MP4 file through the platform's muxer. The
 * stream metadata must be set before Start, which turns it into track descriptions and creates the
 * muxer from them. Video frames then have their start codes replaced by lengths and wait one call
 * in a pending slot, while audio goes straight through on a running sample count. A failed write
 * is remembered, and Stop, which writes the waiting picture and finishes the file, reports it.
 */
#include "rtc/sdk/common/local_recording/mp4_stream_writer.h"

#include <filesystem>

#include "platform/codec/mp4_muxer.h"
#include "rtc/common_video/h264_sps.h"
#include "rtc/common_video/hevc_parameter_sets.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::recording {

namespace {

// Samples per channel in one AAC access unit, about 21.3 ms at 48000 Hz.
constexpr int kAacFrameSamples = 1024;

// AAC-LC, the recording engine's encoder.
std::vector<uint8_t> AudioSpecificConfig(int sample_rate, int channels) {
  // The order matters: a rate's position is the sampling frequency index of MPEG-4 audio, so 48000
  // gives 3 and 44100 gives 4.
  constexpr int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
  int index = 0;
  for (int i = 0; i < static_cast<int>(std::size(kRates)); ++i) {
    if (kRates[i] == sample_rate) index = i;
  }
  // Packs five bits of object type (2, AAC-LC), four bits of rate index and four bits of channel
  // count, the index split across the two bytes. For 48000 Hz mono, index 3 gives 0x10 | 1 = 0x11
  // and (0x180 | 0x08) & 0xFF = 0x88.
  return {static_cast<uint8_t>(0x10 | index >> 1), static_cast<uint8_t>((index << 7 | channels << 3) & 0xFF)};
}

}  // namespace

std::shared_ptr<MediaStreamWriter> Mp4StreamWriterBase::Create() { return std::make_shared<Mp4StreamWriter>(); }

bool Mp4StreamWriterBase::HasStartCodePrefix(const uint8_t* bytes, int& length) const {
  if (bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1) {
    length = 3;
    return true;
  }
  // The fourth byte is read only after three zeros, but callers must still keep four bytes
  // readable.
  if (bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 1) {
    length = 4;
    return true;
  }
  return false;
}

CopyOnWriteBuffer Mp4StreamWriterBase::NALULengthDataWithLength(uint32_t length) const {
  // Most significant byte first, as MP4 samples expect: a unit of 3 bytes gets 00 00 00 03.
  const uint8_t bytes[4] = {static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                            static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  return CopyOnWriteBuffer(bytes, 4);
}

std::unique_ptr<video::VideoFrame> Mp4StreamWriterBase::AVCCFrameFromAnnexBFrame(
    std::unique_ptr<video::VideoFrame> frame) const {
  const CopyOnWriteBuffer& data = frame->data;
  const size_t size = data.size();
  int code = 0;
  // A frame that does not begin with a start code is handed back unchanged, without a search for
  // codes further in.
  if (size < 4 || !HasStartCodePrefix(data.data(), code)) return frame;
  CopyOnWriteBuffer converted(0, size);
  const auto append_unit = [&](size_t from, size_t to) {
    converted.AppendData(NALULengthDataWithLength(static_cast<uint32_t>(to - from)));
    converted.AppendData(data.data() + from, to - from);
  };
  size_t unit_start = static_cast<size_t>(code);
  size_t i = unit_start;
  // The bound keeps the four-byte look-ahead inside the buffer. With 00 00 00 01 65 AA BB 00 00 01
  // 41 CC, the first unit starts at 4, the code at 7 closes it with length 3, and the next unit
  // starts at 10.
  while (i + 4 < size) {
    if (HasStartCodePrefix(data.data() + i, code)) {
      append_unit(unit_start, i);
      unit_start = i + code;
      i = unit_start;
    } else {
      ++i;
    }
  }
  // The last unit has no start code after it, so it runs to the end of the frame; in the example
  // above that is 41 CC, length 2.
  append_unit(unit_start, size);
  frame->data = std::move(converted);
  return frame;
}

Mp4StreamWriter::Mp4StreamWriter() = default;
Mp4StreamWriter::~Mp4StreamWriter() = default;

int32_t Mp4StreamWriter::Start(const std::string& path) {
  MISTRA_LOG(kInfo, "Start Writing to file {}", path);
  path_ = path;
  std::error_code error;
  if (std::filesystem::exists(path, error)) {
    MISTRA_LOG(kInfo, "File already exists, will be deleted: {}", path);
    std::filesystem::remove(path, error);
  }
  std::optional<platform::codec::Mp4Muxer::VideoTrack> video;
  // H.264 and HEVC decoders need the parameter sets from the track's configuration, so without SPS
  // and PPS there is no video track.
  if (video_metadata_ && !video_metadata_->sps.empty() && !video_metadata_->pps.empty()) {
    const VideoMetadata& m = *video_metadata_;
    MISTRA_LOG(kInfo, "Video metadata: w:{}, h:{}, codec: {}, sps size: {}pps size: {}", m.width, m.height, m.codec,
               m.sps.size(), m.pps.size());
    platform::codec::Mp4Muxer::VideoTrack track{
        .hevc = m.codec == 1, .width = m.width, .height = m.height, .rotation = m.rotation};
    int32_t width = 0, height = 0, fps = 0;
    video::SpsInfo info;
    const int built = track.hevc ? video::hevc_parse_vps_sps_pps(m.vps.data(), m.vps.size(), m.sps.data(), m.sps.size(),
                                                                 m.pps.data(), m.pps.size(), info, track.configuration)
                                 : video::h264_parse_sps_pps(m.sps.data(), m.sps.size(), m.pps.data(), m.pps.size(),
                                                             width, height, fps, track.configuration);
    if (built == 0) {
      video = std::move(track);
    } else {
      // Unusable parameter sets cost only the video track; the recording still goes ahead if there
      // is audio.
      MISTRA_LOG(kError, "Create CMVideoFormatDescriptionRef failed:{}", built);
    }
  }
  std::optional<platform::codec::Mp4Muxer::AudioTrack> audio;
  if (audio_metadata_ && audio_metadata_->sample_rate > 0 && audio_metadata_->channels > 0) {
    audio = platform::codec::Mp4Muxer::AudioTrack{
        .configuration = AudioSpecificConfig(audio_metadata_->sample_rate, audio_metadata_->channels),
        .sample_rate = audio_metadata_->sample_rate,
        .channels = audio_metadata_->channels,
        .priming_samples = kEncoderDelaySamples};
  }
  if (!video && !audio) {
    MISTRA_LOG(kError, "Audio and video metadatas are all missing");
    return -1;
  }
  muxer_ = platform::codec::Mp4Muxer::Create(path, video, audio);
  if (!muxer_) {
    MISTRA_LOG(kError, "Start writing error, {}", path);
    return -2;
  }
  started_ = true;
  return 0;
}

bool Mp4StreamWriter::WriteVideoFrame(const video::VideoFrame& frame, int64_t duration_ms) {
  const int64_t pts = static_cast<int64_t>(frame.pts);
  // A decoding time of 0 counts as not set, and the presentation time takes its place.
  const int64_t dts = frame.dts == 0 ? pts : static_cast<int64_t>(frame.dts);
  const bool key = frame.frame_type == video::VideoFrameType::kIdr || frame.frame_type == video::VideoFrameType::kI;
  if (muxer_->WriteVideo(frame.data, pts, dts, duration_ms, key)) return true;
  // Kept until Stop, which then returns -1 even if the muxer finishes the file.
  failed_ = true;
  return false;
}

int32_t Mp4StreamWriter::WriteVideoPacket(std::unique_ptr<video::VideoFrame> frame) {
  if (!started_ || !muxer_ || !frame) return 0;
  frame = AVCCFrameFromAnnexBFrame(std::move(frame));
  // The new frame takes the slot and the one before it comes out. The first frame has nothing to
  // push out and counts as queued, hence the 1.
  std::unique_ptr<video::VideoFrame> previous = std::exchange(pending_video_, std::move(frame));
  if (!previous) return 1;
  // Pictures at 10000 and 10040 ms give the first one a duration of 40 ms, known only now that the
  // second is here.
  last_video_duration_ms_ = static_cast<int64_t>(pending_video_->pts) - static_cast<int64_t>(previous->pts);
  return WriteVideoFrame(*previous, last_video_duration_ms_) ? 1 : 0;
}

int32_t Mp4StreamWriter::WriteAudioPacket(std::unique_ptr<audio::AudioFrame> frame) {
  if (!started_ || !muxer_ || !frame || frame->data.empty() || !audio_metadata_) return 0;
  const int rate = audio_metadata_->sample_rate;
  // The encoder's output is stamped with the input that completed it, one access unit after the sound it holds.
  if (!next_audio_samples_) {
    // At 48000 Hz a first stamp of 30 ms is 1440 samples, less 1024 gives 416. A stamp of 10 ms
    // would give 480 - 1024, which is held at 0. Later packets ignore their stamps and just add
    // 1024, so jitter in the stamps opens no gaps.
    next_audio_samples_ = std::max<int64_t>(0, int64_t{frame->timestamp_ms} * rate / 1000 - kAacFrameSamples);
  }
  if (!muxer_->WriteAudio(frame->data, *next_audio_samples_)) {
    failed_ = true;
    return 0;
  }
  *next_audio_samples_ += kAacFrameSamples;
  return 1;
}

int64_t Mp4StreamWriter::Stop() {
  MISTRA_LOG(kInfo, "stopWriting get called");
  if (!started_ || !muxer_) return 0;
  if (pending_video_) {
    // No next picture will come to set the length, so the previous distance is reused, or 50 ms
    // when there was just one picture. A failure here reaches the result through the failure flag.
    WriteVideoFrame(*pending_video_, last_video_duration_ms_ > 0 ? last_video_duration_ms_ : kDefaultFrameDurationMs);
    pending_video_.reset();
  }
  const bool finished = muxer_->Finish();
  // The count has to be taken before the muxer is released.
  const int64_t bytes = muxer_->written_bytes();
  muxer_.reset();
  MISTRA_LOG(kInfo, "Written bytes: {} MB", bytes / 1000000.0);
  // An unfinished file is no recording.
  if (!finished || failed_) return -1;
  return bytes;
}

}  // namespace mistra::recording
