/*
 * Records audio and video into one file, with all work posted to a single thread, so the state
 * needs no lock. Frames first wait in video_queue_ and audio_cache_ until the streams asked for
 * have arrived; then the writer is given its metadata and started. Audio moves on from the cache,
 * through ring_ and the encoder where the format needs it, into audio_queue_. Process takes frames
 * from both queues in timestamp order and gives them to the writer. A stop or an error finishes
 * the writer, tells the client and resets the state, after which a new recording can start.
 */
#include "rtc/sdk/common/local_recording/local_recording_impl.h"

#include <cerrno>
#include <filesystem>

#include "rtc/common_video/video_parser.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::recording {

namespace {

using namespace std::chrono_literals;
using video::VideoFrameType;

constexpr int kRecordingSampleRate = 48000;
constexpr int kRecordingChannels = 1;
constexpr int kAacBitrate = 51200;
constexpr int kEncodeFrameMs = 20;
constexpr int kBitsPerSample = 16;
constexpr size_t kMaxCachedFrames = 100;
// The video limit is tested with > and the audio limits with >=, hence the odd values: both
// streams may step back by 1,000,000 ms, and audio may jump ahead by 5,000 ms.
constexpr int64_t kMaxVideoStepBackMs = 1000000;
constexpr int64_t kMaxAudioStepBackMs = 1000001;
constexpr int64_t kMaxAudioStepForwardMs = 5001;
constexpr auto kProcessPeriod = 150ms;
constexpr auto kEncodePeriod = 100ms;
// Audio held back in the cache when silence is to be added, so that late frames can still arrive.
// With 20 ms frames this is 10 frames.
constexpr int64_t kKeptSilenceMs = 200;
constexpr int64_t kGapFrames = 5;
constexpr size_t kCatchUpCache = 31;
constexpr int kCatchUpSteps = 30;
constexpr int kEncodeBatch = 30;
constexpr int32_t kMaxFailedWrites = 30;

bool IsRpsProfile(video::VideoProfile profile) {
  return profile == video::VideoProfile::kBaselineRps || profile == video::VideoProfile::kMainRps ||
         profile == video::VideoProfile::kHighRps;
}

}  // namespace

LocalRecordingImpl::LocalRecordingImpl(std::weak_ptr<Client> client) : client_(std::move(client)) {}

LocalRecordingImpl::~LocalRecordingImpl() {
  // Posted tasks hold a bare `this`, so the thread must have stopped before the members go.
  // StopImpl does nothing if no recording is running.
  thread_.Post([this] { StopImpl(); });
  // Runs the final stop; the timers' ticks are refused from then on.
  thread_.Stop();
}

void LocalRecordingImpl::Start(const LocalRecordingInitialParams& params) {
  thread_.Post([this, params] { StartImpl(params); });
}
void LocalRecordingImpl::Stop() {
  thread_.Post([this] { StopImpl(); });
}
void LocalRecordingImpl::WriteVideoFrame(std::unique_ptr<video::VideoFrame> frame) {
  thread_.Post([this, frame = std::move(frame)]() mutable { WriteVideoFrameImpl(std::move(frame)); });
}
void LocalRecordingImpl::WriteAudioFrame(std::unique_ptr<audio::AudioFrame> frame) {
  thread_.Post([this, frame = std::move(frame)]() mutable { WriteAudioFrameImpl(std::move(frame)); });
}

// Counts 16-bit samples, hence the division by 2. Example: 1920 bytes of mono at 48000 Hz are 960
// samples, or 20 ms. A rate or channel count of zero or less gives 0 instead of a division by
// zero.
int64_t LocalRecordingImpl::DurationMs(const audio::AudioFrame& frame) const {
  if (frame.sample_rate <= 0 || frame.channels <= 0) return 0;
  const float samples = static_cast<float>(frame.data.size() / frame.channels / 2);
  return static_cast<int64_t>(samples * 1000 / frame.sample_rate);
}

bool LocalRecordingImpl::AudioFrameNeedToEncode() const {
  return params_.media_format == MediaFormat::kMediaFormatMp4 || params_.media_format == MediaFormat::kMediaFormatAac;
}

// Success here means that the recording is accepted. The file is opened later, in
// StartMuxerIfNeeded, and a failure there reaches the client through OnRecordingComplete.
void LocalRecordingImpl::StartImpl(const LocalRecordingInitialParams& params) {
  const auto client = client_.lock();
  // A second start must leave the running recording untouched, so this test comes before any
  // member is changed.
  if (started_) {
    MISTRA_LOG(kError, "has started record, must stop first");
    if (client) client->OnRecordingStart(this, Error::kErrorAlreadyStarted);
    return;
  }
  auto writer = MediaStreamWriter::Create(params.media_format);
  if (!writer) {
    MISTRA_LOG(kError, "unsupported format, {}", params.file_path);
    if (client) client->OnRecordingStart(this, Error::kErrorUnsupported);
    return;
  }
  writer_ = std::move(writer);
  params_ = params;
  // Silence is built from a received audio frame, and a video-only recording takes none.
  if (params_.record_type == kRecordTypeVideo) params_.need_add_mute_frame = false;
  started_ = true;
  MISTRA_LOG(kInfo, "start recording, needaddmuteframe:{},mediaformat:{},recordtype:{},callbackinterval:{}",
             params_.need_add_mute_frame ? 1 : 0, params_.media_format, params_.record_type, params_.callback_interval);
  if (client) client->OnRecordingStart(this, Error::kErrorNone);
}

void LocalRecordingImpl::WriteVideoFrameImpl(std::unique_ptr<video::VideoFrame> frame) {
  if (!started_ || !frame) return;
  // A recording keeps only the streams it asked for.
  if (params_.record_type == kRecordTypeAudio) return;
  if (IsRpsProfile(frame->profile)) {
    MISTRA_LOG(kError, "not support rps mode");
    return ErrorHandling(Error::kErrorUnsupported);
  }
  const bool idr = frame->frame_type == VideoFrameType::kIdr;
  const auto pts = static_cast<int64_t>(frame->pts);
  if (!video_arrived_) {
    // The file must begin with a key frame: the frames after it depend on it, and
    // SendMetaDataToMuxer looks for the parameter sets in the first queued frame.
    if (!idr) return;
    video_arrived_ = true;
    width_ = frame->width;
    height_ = frame->height;
    MISTRA_LOG(kInfo, "receive first video frame, width:{},height:{},pts:{}", width_, height_, pts);
    last_video_pts_ = pts;
    video_queue_[pts] = std::move(frame);
    if (StreamHadArrived() && !muxer_started_) StartMuxerIfNeeded();
    return;
  }
  // The size is given to the writer once, before it starts, so a change cannot be carried into the
  // same file.
  if (frame->width != width_ || frame->height != height_) {
    MISTRA_LOG(kError, "resolution changed to {}, {}", frame->width, frame->height);
    return ErrorHandling(Error::kErrorResolutionChanged);
  }
  // A late ordinary frame is dropped: after 5000, a frame at 4960 is ignored. A key frame that
  // steps back, or a step of more than 1,000,000 ms, ends the recording.
  if (pts < last_video_pts_) {
    if (idr) {
      MISTRA_LOG(kError, "time stamp invalid and is key frame, {}, {}", pts, last_video_pts_);
      return ErrorHandling(Error::kErrorTimestamp);
    }
    if (last_video_pts_ - pts <= kMaxVideoStepBackMs) return;
    MISTRA_LOG(kError, "video time stamp wrapped, {}, {}", pts, last_video_pts_);
    return ErrorHandling(Error::kErrorTimestamp);
  }
  // While audio is still awaited, a newer key frame makes the older pictures needless, so the file
  // starts at the latest one.
  if (!muxer_started_ && idr) video_queue_.clear();
  last_video_pts_ = pts;
  video_queue_[pts] = std::move(frame);
  // Reached when audio stays away: at 101 frames the queue is emptied. Clearing video_arrived_
  // makes the next key frame count as the first again, as the frames after the lost one could not
  // be decoded.
  if (!muxer_started_ && video_queue_.size() > kMaxCachedFrames) {
    video_queue_.clear();
    video_arrived_ = false;
  }
}

void LocalRecordingImpl::WriteAudioFrameImpl(std::unique_ptr<audio::AudioFrame> frame) {
  if (!started_ || !frame || frame->data.empty()) return;
  if (params_.record_type == kRecordTypeVideo) return;
  // PCM is brought to one fixed rate and channel count before anything else sees it, so the
  // encoder, the silent frame and the metadata all follow the same form.
  if (frame->codec_format == audio::AudioCodecFormat::kPcm &&
      (frame->sample_rate != kRecordingSampleRate || frame->channels != kRecordingChannels)) {
    resampler_.Config(frame->sample_rate, frame->channels, kRecordingSampleRate, kRecordingChannels);
    auto converted = std::make_unique<audio::AudioFrame>();
    resampler_.Resample(*frame, converted.get());
    // The converted frame is a new object, so the time is carried over by hand.
    converted->timestamp_ms = frame->timestamp_ms;
    frame = std::move(converted);
  }
  int64_t timestamp = frame->timestamp_ms;
  if (!audio_arrived_) {
    audio_arrived_ = true;
    MISTRA_LOG(kInfo, "receive first audio frame,samplerate:{},channels:{},timestamp:{}", frame->sample_rate,
               frame->channels, timestamp);
    if (frame->codec_format == audio::AudioCodecFormat::kAac) {
      if (params_.need_add_mute_frame) MISTRA_LOG(kWarning, "aac format not support mute frame");
      // Silence is made by blanking a copy of a received frame, which does not work for frames
      // that are already encoded.
      params_.need_add_mute_frame = false;
    } else if (frame->codec_format == audio::AudioCodecFormat::kPcm && AudioFrameNeedToEncode() && !encoder_) {
      ring_ = std::make_unique<audio::AudioFrameRingBuffer>();
      encoder_ = audio::DefaultAudioEncoderFactory::CreateEncoder(audio::AudioCodecFormat::kAac);
      audio::AudioEncodeParams encode;
      encode.channels = frame->channels;
      encode.sample_rate = frame->sample_rate;
      encode.frame_length_ms = kEncodeFrameMs;
      encode.bits_per_sample = kBitsPerSample;
      encode.bitrate = kAacBitrate;
      if (!encoder_ || !encoder_->Init(encode)) {
        MISTRA_LOG(kError, "init aac encoder failed, {}, {}, {}", frame->sample_rate, kBitsPerSample, frame->channels);
        return ErrorHandling(Error::kErrorAudioEncoder);
      }
    }
    last_audio_ts_ = timestamp;
    audio_cache_[timestamp] = std::move(frame);
    if (StreamHadArrived() && !muxer_started_) StartMuxerIfNeeded();
    return;
  }
  if (last_audio_ts_ - timestamp >= kMaxAudioStepBackMs) {
    MISTRA_LOG(kError, "audio time stamp wrapped, {}, {}", timestamp, last_audio_ts_);
    return ErrorHandling(Error::kErrorTimestamp);
  }
  // The cache holds frames while the writer has not started or when silence is added. Otherwise it
  // is empty, and a jump ahead is accepted.
  if (!audio_cache_.empty() && timestamp - last_audio_ts_ >= kMaxAudioStepForwardMs) {
    MISTRA_LOG(kError, "audio time stamp increased too fast {}, {}", timestamp, last_audio_ts_);
    return ErrorHandling(Error::kErrorTimestamp);
  }
  // A timestamp of 0 is taken as missing and continues from the last one: after 1000, a 20 ms
  // frame gets 1020. A repeated timestamp moves on by 1, since the maps are keyed by time and the
  // later frame would replace the earlier.
  if (timestamp == 0) {
    timestamp = last_audio_ts_ + DurationMs(*frame);
  } else if (timestamp == last_audio_ts_) {
    timestamp = last_audio_ts_ + 1;
  }
  frame->timestamp_ms = static_cast<uint32_t>(timestamp);
  last_audio_ts_ = timestamp;
  if (muxer_started_) {
    // With silence wanted, frames go through the cache, from which the audio timer takes them at
    // an even pace. Otherwise they move on at once.
    if (params_.need_add_mute_frame) {
      audio_cache_[timestamp] = std::move(frame);
    } else {
      MoveOn(std::move(frame), timestamp);
    }
    return;
  }
  audio_cache_[timestamp] = std::move(frame);
  // Reached while video is still awaited. Clearing audio_arrived_ lets the next frame count as the
  // first, so the file cannot begin with long outdated sound.
  if (audio_cache_.size() > kMaxCachedFrames) {
    audio_cache_.clear();
    audio_arrived_ = false;
  }
}

bool LocalRecordingImpl::StreamHadArrived() const {
  switch (params_.record_type) {
    case kRecordTypeBoth:
      return video_arrived_ && audio_arrived_;
    case kRecordTypeVideo:
      return video_arrived_;
    default:
      return audio_arrived_;
  }
}

// The order of the steps matters. The silent frame and the metadata come from the first cached
// audio, which the alignment may erase. The start time must be taken after the alignment, which
// can change the earliest frame.
void LocalRecordingImpl::StartMuxerIfNeeded() {
  MISTRA_LOG(kInfo, "check muxer ready begin");
  if (params_.need_add_mute_frame) GenerateMutedFrame();
  SendMetaDataToMuxer();
  if (params_.media_format == MediaFormat::kMediaFormatMp4 && params_.record_type == kRecordTypeBoth) {
    FrameAlignByTimestamp();
  }
  start_timestamp_ = ComputeTimestampOffset();
  // muxer_started_ is still false on failure, so ErrorHandling does not stop the writer and
  // reports a size of 0.
  if (writer_->Start(params_.file_path) != 0) return ErrorHandling(Error::kErrorWriter);
  muxer_started_ = true;
  if (!FrameCachePreprocessing()) return;

  // The timers run on the recording's own thread, so their callbacks share its state without a
  // lock.
  process_timer_ = std::make_unique<platform::task::Timer>(thread_.runner());
  process_timer_->StartRepeating(kProcessPeriod, [this] { Process(false); });
  if (params_.callback_interval >= 1) {
    progress_timer_ = std::make_unique<platform::task::Timer>(thread_.runner());
    progress_timer_->StartRepeating(std::chrono::milliseconds(params_.callback_interval), [this] {
      if (const auto client = client_.lock())
        client->OnRecordingProgress(this, std::max(video_duration_, audio_duration_));
    });
  }
  if (encoding() || params_.need_add_mute_frame) {
    int64_t delay = 0;
    if (params_.need_add_mute_frame) {
      // Waits until the cache can hold its 200 ms reserve. With 20 ms frames, 4 cached frames give
      // 200 - 80 = 120 ms of delay, and 10 give none. Starting at once would fill in silence for
      // sound that is merely on its way.
      delay = kKeptSilenceMs - static_cast<int64_t>(audio_cache_.size()) * TemplateMs();
    }
    if (delay > 4) {
      audio_start_delay_ = std::make_unique<platform::task::Timer>(thread_.runner());
      audio_start_delay_->Start(std::chrono::milliseconds(delay), [this] { StartAudioProcessTimer(); });
    } else {
      StartAudioProcessTimer();
    }
    MISTRA_LOG(kInfo, "start muxer");
  }
}

// Copying a real frame gives the silence the same rate, channels and length as the sound around
// it. With an empty cache muted_ stays null, and DoCheckAndAddMutedFrame then does nothing.
void LocalRecordingImpl::GenerateMutedFrame() {
  if (audio_cache_.empty()) return;
  muted_ = audio_cache_.begin()->second->Clone();
  muted_->SetSilence(muted_->data.size());
}

void LocalRecordingImpl::SendMetaDataToMuxer() {
  if (params_.media_format == MediaFormat::kMediaFormatMp4 && !video_queue_.empty()) {
    const video::VideoFrame& first = *video_queue_.begin()->second;
    std::unique_ptr<video::VideoParser> parser;
    if (first.codec == video::VideoCodec::kH265) {
      parser = std::make_unique<video::VideoHEVCParser>();
    } else {
      parser = std::make_unique<video::VideoAVCParser>();
    }
    VideoMetadata metadata;
    // If a parameter set occurs more than once in the frame, the last one is used.
    for (const auto& unit : parser->DoParse(first.data.data(), first.data.size())) {
      if (unit->type == video::VideoParser::NalUnit::kPps) metadata.pps = unit->data;
      if (unit->type == video::VideoParser::NalUnit::kSps) metadata.sps = unit->data;
      if (unit->type == video::VideoParser::NalUnit::kVps) metadata.vps = unit->data;
    }
    metadata.codec = first.codec == video::VideoCodec::kH265 ? 1 : 0;
    metadata.width = first.width;
    metadata.height = first.height;
    writer_->SetVideoMetaData(metadata);
  }
  if (!audio_cache_.empty()) {
    const audio::AudioFrame& first = *audio_cache_.begin()->second;
    writer_->SetAudioMetaData({audio::AudioCodecFormat::kPcm, first.sample_rate, first.channels});
  }
}

// Makes sound and picture begin together. Sound from before the first picture is erased: with
// video at 1000 and audio at 960, 980 and 1000, only the last is kept.
void LocalRecordingImpl::FrameAlignByTimestamp() {
  if (video_queue_.empty() || audio_cache_.empty()) return;
  const int64_t v = video_queue_.begin()->first;
  const int64_t a = audio_cache_.begin()->first;
  if (v > a) {
    audio_cache_.erase(audio_cache_.begin(), audio_cache_.lower_bound(v));
    return;
  }
  const int64_t frame_ms = DurationMs(*audio_cache_.begin()->second);
  // A gap of fewer than five frames is left as it is. The test for a duration of 0 or less guards
  // against frames whose length is unknown.
  if (!params_.need_add_mute_frame || frame_ms <= 0 || a - v < kGapFrames * frame_ms) return;
  if (!muted_) GenerateMutedFrame();
  const int64_t step = TemplateMs();
  // Fills backwards from the first real frame and stops short of the picture's own time. With
  // video at 1000, audio at 1100 and 20 ms steps, silence is put at 1080, 1060, 1040 and 1020.
  for (int64_t k = 1; a - v - k * step > 0; ++k) {
    auto silent = muted_->Clone();
    silent->timestamp_ms = static_cast<uint32_t>(a - k * step);
    audio_cache_[a - k * step] = std::move(silent);
  }
}

// The earlier of the two first timestamps becomes time 0 of the file, so that neither stream
// starts below it.
int64_t LocalRecordingImpl::ComputeTimestampOffset() const {
  if (audio_cache_.empty() && video_queue_.empty()) return -1;
  if (audio_cache_.empty()) return video_queue_.begin()->first;
  if (video_queue_.empty()) return audio_cache_.begin()->first;
  return std::min(audio_cache_.begin()->first, video_queue_.begin()->first);
}

// With an encoder the sound goes into the ring and reaches audio_queue_ through EncodeAudioFrame,
// keyed by the encoder's timestamp. Without one it is queued directly.
bool LocalRecordingImpl::MoveOn(std::unique_ptr<audio::AudioFrame> frame, int64_t timestamp) {
  if (encoding()) {
    ring_->Write(std::move(frame));
    return true;
  }
  audio_queue_[timestamp] = std::move(frame);
  return true;
}

// Hands over the sound that gathered before the writer started, except for the reserve kept for
// adding silence. With 35 cached frames of 20 ms, the reserve is 10 and 25 move on.
bool LocalRecordingImpl::FrameCachePreprocessing() {
  if (audio_cache_.empty()) return true;
  const int64_t keep = params_.need_add_mute_frame ? kKeptSilenceMs / TemplateMs() : 0;
  const int64_t count = static_cast<int64_t>(audio_cache_.size());
  if (keep >= count) return true;
  int moved = 0;
  for (int64_t i = 0; i < count - keep; ++i) {
    auto node = audio_cache_.extract(audio_cache_.begin());
    // Remembers where the next frame should begin, so that the audio timer can tell a gap from
    // continuous sound.
    if (params_.need_add_mute_frame) expected_audio_ts_ = node.key() + DurationMs(*node.mapped());
    MoveOn(std::move(node.mapped()), node.key());
    // Encodes after every 30 frames, so that a full cache does not pile up in the ring at once.
    if (encoding() && ++moved % kEncodeBatch == 0 && !EncodeAudioFrame()) return false;
  }
  return !encoding() || EncodeAudioFrame();
}

void LocalRecordingImpl::StartAudioProcessTimer() {
  audio_timer_ = std::make_unique<platform::task::Timer>(thread_.runner());
  if (params_.need_add_mute_frame) {
    // One tick per frame length: each tick passes on one frame, real or silent, which keeps the
    // sound at the pace of the clock.
    audio_timer_->StartRepeating(std::chrono::milliseconds(TemplateMs()), [this] { CheckAndAddMutedFrame(); });
  } else if (encoding()) {
    audio_timer_->StartRepeating(kEncodePeriod, [this] { EncodeAudioFrame(); });
  }
}

void LocalRecordingImpl::CheckAndAddMutedFrame() {
  DoCheckAndAddMutedFrame();
  // Catches up when frames arrive faster than the ticks take them. With 20 ms frames, 30 - 10 = 20
  // more steps bring a cache of 31, already down from 32 by the first step, to 11, close to the
  // usual reserve.
  if (audio_cache_.size() >= kCatchUpCache) {
    const int64_t steps = kCatchUpSteps - kKeptSilenceMs / TemplateMs();
    for (int64_t i = 0; i < steps && started_; ++i) DoCheckAndAddMutedFrame();
  }
}

void LocalRecordingImpl::DoCheckAndAddMutedFrame() {
  if (!started_ || !muted_) return;
  if (expected_audio_ts_ == 0 && !audio_cache_.empty()) expected_audio_ts_ = audio_cache_.begin()->first;
  const int64_t template_ms = TemplateMs();
  // A real frame is used if it begins less than five frame lengths after the expected time. With
  // 1000 expected and 20 ms frames, one at 1080 passes and the next is expected at 1100. One at
  // 1100 is held back: silence goes in at 1000, and the following call, expecting 1020, lets it
  // through.
  if (!audio_cache_.empty() && audio_cache_.begin()->first - expected_audio_ts_ < kGapFrames * template_ms) {
    auto node = audio_cache_.extract(audio_cache_.begin());
    expected_audio_ts_ = node.key() + DurationMs(*node.mapped());
    MoveOn(std::move(node.mapped()), node.key());
  } else {
    auto silent = muted_->Clone();
    silent->timestamp_ms = static_cast<uint32_t>(expected_audio_ts_);
    MoveOn(std::move(silent), expected_audio_ts_);
    expected_audio_ts_ += template_ms;
  }
  if (encoding()) EncodeAudioFrame();
}

// Encodes as many whole encoder frames as the ring holds; a shorter remainder waits for the next
// call. False means that there is no encoder or no running recording, not that a frame failed to
// encode.
bool LocalRecordingImpl::EncodeAudioFrame() {
  if (!encoding() || !started_) return false;
  const auto bytes = static_cast<int>(encoder_->GetFrameLengthInBytes());
  // A frame length of 0 would never use up the ring, so the loop requires more than 0.
  while (bytes > 0 && ring_->BufferedBytes() >= bytes) {
    std::unique_ptr<audio::AudioFrame> pcm = ring_->ReadInBytes(bytes);
    if (!pcm) break;
    std::optional<audio::AudioFrame> encoded = encoder_->Encode(*pcm);
    // The encoder gives nothing while it primes itself; only a logged failure counts.
    if (!encoded) continue;
    const int64_t timestamp = encoded->timestamp_ms;
    audio_queue_[timestamp] = std::make_unique<audio::AudioFrame>(std::move(*encoded));
  }
  return true;
}

// Merges the two queues by timestamp; on a tie the picture goes first.
void LocalRecordingImpl::Process(bool flush) {
  while (started_ && !video_queue_.empty() && !audio_queue_.empty()) {
    bool ok;
    if (audio_queue_.begin()->first < video_queue_.begin()->first) {
      ok = ProcessAudioFrame(std::move(audio_queue_.extract(audio_queue_.begin()).mapped()));
    } else {
      ok = ProcessVideoFrame(std::move(video_queue_.extract(video_queue_.begin()).mapped()));
    }
    // A false result means that ErrorHandling has already reset the recording, so the writer and
    // the queues must not be used again.
    if (!ok) return;
  }
  // With both streams wanted, the rest waits until the other queue has a frame again, as that one
  // may be earlier. A flush writes it anyway, since nothing more will come. A single stream has no
  // other to wait for.
  if (!started_ || (!flush && params_.record_type == kRecordTypeBoth)) return;
  while (started_ && !video_queue_.empty()) {
    if (!ProcessVideoFrame(std::move(video_queue_.extract(video_queue_.begin()).mapped()))) return;
  }
  while (started_ && !audio_queue_.empty()) {
    if (!ProcessAudioFrame(std::move(audio_queue_.extract(audio_queue_.begin()).mapped()))) return;
  }
}

bool LocalRecordingImpl::ProcessVideoFrame(std::unique_ptr<video::VideoFrame> frame) {
  const int64_t pts = static_cast<int64_t>(frame->pts) - start_timestamp_;
  frame->pts = static_cast<uint64_t>(std::max<int64_t>(pts, 0));
  video_duration_ = pts;
  // A dts of 0 is taken as missing and replaced by the pts, which is already relative to the
  // start. With a start of 1000 and a pts of 1040, both become 40.
  frame->dts =
      frame->dts == 0 ? frame->pts : static_cast<uint64_t>(std::max<int64_t>(0, frame->dts - start_timestamp_));
  return CheckStreamWriteFailed(writer_->WriteVideoPacket(std::move(frame)));
}

bool LocalRecordingImpl::ProcessAudioFrame(std::unique_ptr<audio::AudioFrame> frame) {
  const int64_t d = int64_t{frame->timestamp_ms} - start_timestamp_;
  // Sound from before the start of the file is dropped. Returning true keeps it from counting as a
  // failed write.
  if (d < 0) return true;
  audio_duration_ = d + DurationMs(*frame);
  frame->timestamp_ms = static_cast<uint32_t>(d);
  return CheckStreamWriteFailed(writer_->WriteAudioPacket(std::move(frame)));
}

// A result of 0 counts as a failure too. Thirty failures in a row are tolerated and the 31st ends
// the recording; any success sets the count back to 0.
bool LocalRecordingImpl::CheckStreamWriteFailed(int32_t result) {
  if (result > 0) {
    failed_writes_ = 0;
    return true;
  }
  if (failed_writes_ >= kMaxFailedWrites) {
    MISTRA_LOG(kError, "multiple stream writer failures");
    ErrorHandling(Error::kErrorWriter);
    return false;
  }
  ++failed_writes_;
  return true;
}

// Empties the stages in the order the sound passes through them: cache, ring, then queues. False
// tells StopImpl that the recording has ended, and the client has been told, through a write error
// on the way.
bool LocalRecordingImpl::FlushRemainingData() {
  while (!audio_cache_.empty()) {
    auto node = audio_cache_.extract(audio_cache_.begin());
    MoveOn(std::move(node.mapped()), node.key());
  }
  if (encoding() && !EncodeAudioFrame()) return false;
  Process(true);
  return started_;
}

void LocalRecordingImpl::StopImpl() {
  if (!started_) return;
  MISTRA_LOG(kInfo, "stop recording");
  // Once the wanted streams have arrived, the writer has been started, or the failure to do so has
  // already reset the recording.
  if (StreamHadArrived()) {
    if (!FlushRemainingData()) return;
    const int64_t size = writer_->Stop();
    // The writer is stopped first, so the file is finished when the client hears of it. Reset
    // comes last because it clears the durations that NotifyComplete reads.
    NotifyComplete(size < 0 ? Error::kErrorWriter : Error::kErrorNone, size);
    Reset();
    return;
  }
  // Nothing was recorded. An empty file at the path may be ours; anything else there is not.
  std::error_code error;
  // The error_code overloads report instead of throwing. A failing file_size gives the largest
  // value, not 0, so the file is then left alone.
  if (std::filesystem::is_regular_file(params_.file_path, error) &&
      std::filesystem::file_size(params_.file_path, error) == 0 && !std::filesystem::remove(params_.file_path, error)) {
    MISTRA_LOG(kError, "remove file {}failed", params_.file_path);
  }
  NotifyComplete(Error::kErrorNoStream, 0);
  Reset();
}

void LocalRecordingImpl::NotifyComplete(Error error, int64_t size) {
  if (const auto client = client_.lock()) {
    client->OnRecordingComplete(this, error, std::max(video_duration_, audio_duration_), size);
  }
}

// Ends the recording at once, without flushing the queues. Callers must return straight
// afterwards, as Reset drops the writer, the encoder and all queued frames. The test of started_
// keeps the client from being told twice.
void LocalRecordingImpl::ErrorHandling(Error error) {
  if (!started_) return;
  const int64_t size = muxer_started_ ? writer_->Stop() : 0;
  NotifyComplete(error, size);
  Reset();
  MISTRA_LOG(kError, "recording failed: {}", error);
}

// Brings the state back to that before a start. params_ stays as it was until StartImpl overwrites
// it, and client_ serves the next recording as well.
void LocalRecordingImpl::Reset() {
  writer_.reset();
  encoder_.reset();
  process_timer_.reset();
  progress_timer_.reset();
  audio_timer_.reset();
  audio_start_delay_.reset();
  video_queue_.clear();
  audio_cache_.clear();
  audio_queue_.clear();
  ring_.reset();
  muted_.reset();
  started_ = video_arrived_ = audio_arrived_ = muxer_started_ = false;
  width_ = height_ = 0;
  last_video_pts_ = last_audio_ts_ = -1;
  failed_writes_ = 0;
  start_timestamp_ = expected_audio_ts_ = video_duration_ = audio_duration_ = 0;
}

}  // namespace mistra::recording
