/*
 * Builds the sound that one publisher sends, a block at a time, and hands it to the observers.
 * Voice enters from the preprocessor through CaptureSource or straight from the application
 * through the custom ring, and music without voice enters on a silent frame; these paths meet in
 * ProcessSendFrame under the send lock. There the frame is brought to the publishing format,
 * scaled, mixed with music, external tracks and loopback, shown to the data callback and
 * delivered. Loopback and music that rides on voice are only queued, and the next frame to be sent
 * picks them up.
 */
#include "rtc/audio/local_audio_stream.h"

#include <algorithm>
#include <ranges>

#include "rtc/audio/audio_dump.h"
#include "rtc/audio/audio_engine_impl.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/time/presentation_timestamp.h"

namespace mistra::audio {
namespace {

// Six stereo blocks of 20 ms at 48 kHz, so 120 ms: 960 samples x 2 channels x 2 bytes x 6 = 23040
// bytes.
constexpr size_t kLoopbackRingBytes = 6 * BytesPerBlock(48000, 2);
constexpr size_t kMusicTrackBytes = 20 * BytesPerBlock(48000, 2);

}  // namespace

// The engine takes its observer as a shared_ptr, so it gets this adapter and not the stream
// itself. The raw pointer holds only while the stream lives, which is why the destructor must go
// through Stop to unhook it.
class LocalAudioStream::CaptureSource : public AudioPreprocessor::Observer {
 public:
  explicit CaptureSource(LocalAudioStream* stream) : stream_(stream) {}
  void OnPreprocessedFrame(std::unique_ptr<AudioFrame> frame) override { stream_->SendFrame(std::move(frame)); }

 private:
  LocalAudioStream* const stream_;
};

LocalAudioStream::LocalAudioStream(AudioEngineImpl* engine, AudioBgmManagerInterface* music_manager)
    : engine_(engine),
      music_manager_(music_manager),
      capture_source_(std::make_shared<CaptureSource>(this)),
      music_track_(AudioBgmCacheTrack::Create(kMusicTrackBytes, false)),
      callback_(&LocalAudioStreamDataCallback::OnLocalAudioStreamData, {.read_only = false}),
      loopback_ring_(kLoopbackRingBytes) {
  loopback_ring_.SetOutputParams(quality_.sample_rate, quality_.channels);
  engine_->ForbidReset();
  if (music_manager_) music_manager_->AddPublishObserver(this);
}

LocalAudioStream::~LocalAudioStream() {
  // Unhooks the music before the state that its callback uses is torn down.
  if (music_manager_) music_manager_->RemovePublishObserver(this);
  Stop();
  engine_->Reset();
  MISTRA_LOG(kInfo, "AudioEngine-LocalAudioStream: destructed.");
}

bool LocalAudioStream::Start(AudioCaptureType type, const AudioQualityParams& quality) {
  // Unhooking first lets a second Start replace the capture of the first, with its new type and
  // quality.
  engine_->RemovePreprocessorObserver(capture_source_);
  SetAudioQualityParamsInternal(quality);
  {
    std::lock_guard lock(send_mutex_);
    nonzero_seen_ = false;
  }
  // Without preprocessing the frames come through custom_ring_, so there is nothing to observe and
  // the start succeeds. Setting started_ is left to the first block, so published music goes on
  // making its own frames until voice really flows.
  return preprocessing_disabled_ || engine_->AddPreprocessorObserver(capture_source_, type, quality);
}

AudioCaptureType LocalAudioStream::Stop() {
  const AudioCaptureType stopped = engine_->RemovePreprocessorObserver(capture_source_);
  // Both locks, since loopback_ring_ belongs to the input lock and custom_ring_ to the send lock.
  // scoped_lock takes the pair without deadlock against ProcessSendFrame, which takes the input
  // lock inside the send lock. The engine is called before, with neither held.
  std::scoped_lock lock(send_mutex_, input_mutex_);
  started_ = false;
  muted_ = false;
  preprocessing_disabled_ = false;
  loopback_ring_.Clear();
  music_track_->Clear();
  custom_ring_.Clear();
  return stopped;
}

void LocalAudioStream::PublishBgm(const AudioQualityParams& quality) {
  // The format is set before the flag, so that the first frame with music alone already has it.
  SetAudioQualityParamsInternal(quality);
  music_published_ = true;
}

void LocalAudioStream::SetAudioQualityParams(const AudioQualityParams& quality) {
  SetAudioQualityParamsInternal(quality);
  music_track_->Clear();
  engine_->SetAudioQualityParams(quality);
}

AudioQualityParams LocalAudioStream::GetAudioQualityParamsInternal() {
  std::lock_guard lock(input_mutex_);
  return quality_;
}

void LocalAudioStream::SetAudioQualityParamsInternal(const AudioQualityParams& quality) {
  std::lock_guard lock(input_mutex_);
  quality_ = quality;
  loopback_ring_.SetOutputParams(quality.sample_rate, quality.channels);
}

void LocalAudioStream::AddExternalTrack(std::shared_ptr<AudioTrack> track) {
  std::lock_guard lock(input_mutex_);
  // A track listed twice would be pulled twice for each frame.
  if (std::ranges::count(external_tracks_, track) == 0) external_tracks_.push_back(std::move(track));
}

void LocalAudioStream::RemoveExternalTrack(const std::shared_ptr<AudioTrack>& track) {
  std::lock_guard lock(input_mutex_);
  std::erase(external_tracks_, track);
}

void LocalAudioStream::AddObserver(Observer* observer) {
  std::lock_guard lock(observer_mutex_);
  if (std::ranges::count(observers_, observer) == 0) observers_.push_back(observer);
}

void LocalAudioStream::RemoveObserver(Observer* observer) {
  std::lock_guard lock(observer_mutex_);
  std::erase(observers_, observer);
}

void LocalAudioStream::OnLoopbackDataAvailable(const AudioFrame& frame) {
  // System sound never starts a frame of its own. With no captured frames to ride on, it is
  // dropped here and not queued.
  if (!started_) return;
  std::lock_guard lock(input_mutex_);
  loopback_ring_.SetInputParams(frame.sample_rate, frame.channels);
  loopback_ring_.Write(frame);
}

void LocalAudioStream::OnBgmPublishFrame(const AudioFrame* frame) {
  // Read once, so that both tests below agree even if capture starts or stops in between.
  const bool rides_on_voice = started_;
  if (!rides_on_voice && !music_published_) return;
  music_track_->WriteData(frame);
  if (rides_on_voice) return;

  const AudioQualityParams quality = GetAudioQualityParamsInternal();
  // The music queued above is not in this frame yet: ProcessSendFrame pulls it back out of
  // music_track_ and mixes it into the silence.
  auto silence = std::make_unique<AudioFrame>(0, quality.sample_rate, quality.channels);
  silence->SetSilence(BytesPerBlock(quality.sample_rate, quality.channels));
  silence->timestamp_ms = PTS::NowMs();
  std::lock_guard lock(send_mutex_);
  ProcessSendFrame(std::move(silence));
}

void LocalAudioStream::SendCustomAudioData(std::unique_ptr<AudioFrame> frame) {
  if (!preprocessing_disabled_) return engine_->SendCustomAudioData(frame.get());
  if (frame->timestamp_ms == 0) frame->timestamp_ms = PTS::NowMs();
  std::lock_guard lock(send_mutex_);
  custom_ring_.Write(std::move(frame));
  // Recuts input of any length into blocks. With blocks of 20 ms, a frame of 50 ms gives two, and
  // the other 10 ms wait in the ring for the next call.
  while (auto block = custom_ring_.ReadInMs(kBlockMs)) {
    started_ = true;
    ProcessSendFrame(std::move(block));
  }
}

void LocalAudioStream::SendFrame(std::unique_ptr<AudioFrame> frame) {
  std::lock_guard lock(send_mutex_);
  started_ = true;
  ProcessSendFrame(std::move(frame));
}

void LocalAudioStream::ProcessSendFrame(std::unique_ptr<AudioFrame> frame) {
  vad_value_ = frame->GetVadValue() == 1;
  ResampleIfNeeded(frame.get());
  // Applied before anything is mixed in, so the capture volume leaves music, tracks and loopback
  // alone.
  const int volume = capture_volume_.Process(frame.get());
  AudioDump::Write(kAudioResampledForSend, *frame);

  bool mixed = MixTrack(*music_track_, frame.get());
  if (mixed) AudioDump::Write(kAudioMixedBgm, *frame);
  mixed |= MixExternalTracks(frame.get());
  AudioDump::Write(kAudioMixedCustomTrack, *frame);
  mixed |= MixLoopback(frame.get());
  AudioDump::Write(kAudioMixedLoopback, *frame);
  // The captured frame may have come marked as muted, which is no longer true once sound has been
  // added.
  if (mixed) frame->is_muted = false;

  // The callback's converters still hold sound from before the silence.
  const bool silent = volume == 0 && !mixed;
  if (silent && !was_silent_) callback_.ZeroBuffer();
  was_silent_ = silent;
  callback_.ForwardAudioFrameToProcess(frame.get());
  AudioDump::Write(kAudioUserSendStreamProcessed, *frame);

  // At zero volume with nothing mixed in, frames go out muted until the callback has once put a
  // nonzero sample into one. From then on they are sent as ordinary frames, so a pause in the
  // callback's own sound does not mute the stream again. Start resets this.
  if (silent && !nonzero_seen_) nonzero_seen_ = MaxAbsValue(frame->samples()) > 0;
  if (muted_ || (silent && !nonzero_seen_)) {
    frame->Mute();
  } else {
    frame->energy = energy_.Calculate(frame->samples());
  }
  Deliver(std::move(frame));
}

void LocalAudioStream::ResampleIfNeeded(AudioFrame* frame) {
  const AudioQualityParams quality = GetAudioQualityParamsInternal();
  if (frame->sample_rate == quality.sample_rate && frame->channels == quality.channels) return;
  resampler_.ResampleInPlace(frame, quality.sample_rate, quality.channels);
}

bool LocalAudioStream::MixTrack(AudioTrack& track, AudioFrame* frame) {
  mix_frame_.sample_rate = frame->sample_rate;
  mix_frame_.channels = frame->channels;
  // The track may answer with another channel count than the one asked for in mix_frame_, so the
  // samples are remixed before they are added.
  if (track.GetAudioFrameWithInfo(frame->sample_rate, &mix_frame_) != AudioFrameInfo::kNormal) return false;
  util::RemixFrame(frame->channels, &mix_frame_);
  util::MixAudioData(mix_frame_.samples(), frame->MutableSamples());
  return true;
}

bool LocalAudioStream::MixExternalTracks(AudioFrame* frame) {
  std::unique_lock lock(input_mutex_);
  // The copy keeps the tracks alive and lets them run without the input lock. One that is removed
  // meanwhile may still be asked for this frame.
  const auto tracks = external_tracks_;
  lock.unlock();
  bool mixed = false;
  for (const auto& track : tracks) mixed |= MixTrack(*track, frame);
  return mixed;
}

bool LocalAudioStream::MixLoopback(AudioFrame* frame) {
  const std::span<int16_t> samples = mix_frame_.ResizeSamples(frame->samples().size());
  {
    std::lock_guard lock(input_mutex_);
    if (loopback_ring_.Read(samples.data(), samples.size_bytes()) <= 0) return false;
  }
  loopback_volume_.Process(samples, frame->metadata());
  util::MixAudioData(samples, frame->MutableSamples());
  return true;
}

// The first observer gets the frame itself, which alone carries the application's extra data.
void LocalAudioStream::Deliver(std::unique_ptr<AudioFrame> frame) {
  std::lock_guard lock(observer_mutex_);
  if (observers_.empty()) return;
  // The clones go out first, because the last line gives the original away. Three observers cost
  // two clones.
  for (Observer* observer : observers_ | std::views::drop(1)) observer->OnLocalAudioFrame(frame->Clone());
  observers_.front()->OnLocalAudioFrame(std::move(frame));
}

}  // namespace mistra::audio
