/*
 * Plays one participant of a test call: it encodes drawn pictures and a computed voice, hands them
 * to the engine's channels and logs what goes out and what comes in. Pictures are logged by their
 * exact bytes and voice packets by sequence number as the engine reports them encoded. The peer
 * then looks up what reaches it in that log, which yields an index into the sent lists or marks
 * the picture as forged. Logs and channel maps are shared with the engine's callbacks under
 * mutex_. A lookup in the peer ends before a member takes its own mutex_, so two members who watch
 * each other cannot deadlock.
 */
#include "rtc/wavo/engine/tests/member.h"

#include <cmath>
#include <numbers>

#include "tests/service/rooms/signal_server.h"

namespace wavo::test {
namespace {

namespace codec = platform::codec;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kBlockMs = 20;
// One block must last as long as the 20 ms tick on which Call runs Speak and Listen, or the voice
// would run faster or slower than the clock. At 48000 samples a second a block would be 960
// samples.
constexpr int kBlockSamples = kSampleRate * kBlockMs / 1000;

std::string AsString(const CopyOnWriteBuffer& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A gradient that drifts, with a square of noise that wanders over it, so that every frame costs bits.
codec::PixelBufferRef Picture(int number, uint32_t seed) {
  codec::PixelBufferRef picture = codec::PixelBuffer::Create({codec::PixelLayout::kI420, kWidth, kHeight});
  uint32_t noise = 2654435761u * (number + 1) + seed;
  // The remainders keep x within 0 to 543 and y within 0 to 263, so the square of 96 fits the
  // picture whole. Picture 78 wraps to x = 546 % 544 = 2.
  const int square_x = (number * 7) % (kWidth - 96), square_y = (number * 3) % (kHeight - 96);
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* row = picture->plane(0) + y * picture->stride(0);
    for (int x = 0; x < kWidth; ++x) {
      const bool in_square = x >= square_x && x < square_x + 96 && y >= square_y && y < square_y + 96;
      // The noise advances outside the square too, so what fills the square also depends on where
      // it stands. The unsigned overflow is well defined.
      noise = noise * 1664525u + 1013904223u;
      // Noise lies between 16 and 215. The gradient reaches 213 + 89 before the drift is added and
      // wraps at 256, which gives the picture a moving edge.
      row[x] = in_square ? 16 + (noise >> 24) % 200 : static_cast<uint8_t>(x / 3 + y / 4 + number * 2);
    }
  }
  for (int plane = 1; plane < 3; ++plane) {
    for (int y = 0; y < kHeight / 2; ++y)
      std::fill_n(picture->plane(plane) + y * picture->stride(plane), kWidth / 2, plane == 1 ? 100 + y / 4 : 150);
  }
  return picture;
}

}  // namespace

Camera::Camera(uint32_t seed) : seed_(seed) {
  params_ = {.width = kWidth, .height = kHeight, .frame_rate = kFrameRate, .bitrate = kVideoBitrate};
  encoder_ = codec::VideoEncoder::Create(
      {.width = kWidth, .height = kHeight, .rates = {kFrameRate, kVideoBitrate}, .key_frame_interval_ms = 2000});
  if (!encoder_) throw std::runtime_error("no H.264 encoder");
}

std::unique_ptr<VideoFrame> Camera::Film() {
  {
    const std::lock_guard lock(mutex_);
    // New rates reach the encoder only here, between two pictures. Several changes since the last
    // picture come down to the latest one.
    if (std::exchange(rates_changed_, false)) encoder_->SetRates({params_.frame_rate, params_.bitrate});
  }
  const int number = picture_++;
  // The picture number sets the encoder's time, so it runs evenly however late the timer fires: at
  // 15 frames a second, picture 4 stands at 266 ms. Reading the wish for a key frame also clears
  // it, so one wish marks one picture.
  codec::VideoEncoder::Output output =
      encoder_->Encode(*Picture(number, seed_), number * 1000 / kFrameRate, key_frame_wanted_.exchange(false));
  if (output.samples.empty()) return nullptr;
  const codec::VideoSample& sample = output.samples.front();
  std::vector<uint8_t> bytes;
  // Parameter sets go before the picture's units, and each unit gets a start code in place of its
  // length. Frames joined end to end thus form a stream that ffprobe can read, which
  // DecodeWithFfmpeg relies on.
  for (const codec::NalUnit& set : sample.parameter_sets) codec::AppendWithStartCode(bytes, set);
  for (const auto unit : codec::LengthPrefixedUnits(sample.data)) codec::AppendWithStartCode(bytes, unit);

  auto frame = std::make_unique<VideoFrame>(CopyOnWriteBuffer(bytes.data(), bytes.size()));
  if (sample.is_key_frame) {
    ++gop_;
    index_in_gop_ = 0;
  } else {
    ++index_in_gop_;
  }
  frame->frame_type = sample.is_key_frame ? VideoFrameType::kIdr : VideoFrameType::kP;
  frame->profile = mistra::video::VideoProfile::kHigh;
  frame->gop_index = gop_;
  frame->frame_index = index_in_gop_;
  // Each frame refers to the one before it, and a key frame to itself: indexes 0, 1, 2 refer to 0,
  // 0, 1. Judge counts broken frames by this same chain.
  frame->ref_frame_index = index_in_gop_ == 0 ? 0 : index_in_gop_ - 1;
  // Speak stamps the voice from the same clock, so picture and voice times can be compared.
  frame->pts = task::NowMs();
  frame->width = kWidth;
  frame->height = kHeight;
  return frame;
}

void Camera::SetQosEncodeParams(StreamType, const EncodeParams& params) {
  const std::lock_guard lock(mutex_);
  // A value of zero or less leaves the present setting as it is.
  if (params.frame_rate > 0) params_.frame_rate = params.frame_rate;
  if (params.bitrate > 0) params_.bitrate = params.bitrate;
  lowest_bitrate_ = std::min<int64_t>(lowest_bitrate_, params_.bitrate);
  rates_changed_ = true;
}

std::optional<VideoSourceInterface::EncodeParams> Camera::GetEncodeParams(StreamType) {
  const std::lock_guard lock(mutex_);
  return params_;
}

int64_t Camera::TakeLowestBitrate() {
  const std::lock_guard lock(mutex_);
  // The next span starts from the present rate, not from a maximum. After 900k, 300k and 600k this
  // returns 300k, and then 600k if nothing has changed since.
  return std::exchange(lowest_bitrate_, params_.bitrate);
}

int64_t Camera::bitrate() const {
  const std::lock_guard lock(mutex_);
  return params_.bitrate;
}

Member::Member(std::string name) : name_(std::move(name)) {
  Engine::Initialize({});
  engine_.reset(Engine::Create(this));
  heard_.sample_rate = kSampleRate;
  heard_.channels = 1;
  heard_.frame_length_ms = kBlockMs;
}

// The engine ends while the logs, the camera and the screens still exist, since it calls back into
// this object.
Member::~Member() { engine_.reset(); }

void Member::Join(WavoRole role) {
  // weak_from_this is empty in the constructor, before a shared_ptr owns the member, so the
  // listener waits for the first join. Joining again after leaving does not set it twice.
  if (!std::exchange(listener_set_, true)) engine_->SetEncodedDataProcessingListener(weak_from_this());
  engine_->JoinRoom({kAppId, name_, service::rooms::SignalServer::SignatureFor(name_), 7, "", WavoMode::kLive, role});
}

void Member::PublishVideo(StreamType type) {
  engine_->CreateVideoChannel(camera_, type);
  filming_.insert(type);
}

void Member::Film() {
  if (filming_.empty()) return;
  std::unique_ptr<VideoFrame> frame = camera_->Film();
  if (!frame) return;
  // The picture is encoded once, and each published type gets a copy of its own because SendFrame
  // takes ownership. A type whose channel has not been added yet misses the picture.
  for (const StreamType type : filming_) {
    if (const auto channel = local(type)) channel->SendFrame(std::make_unique<VideoFrame>(*frame));
  }
}

void Member::Speak() {
  const auto channel = local(StreamType::kAudio);
  if (!channel) return;
  auto pcm = std::make_unique<audio::AudioPacket>();
  pcm->codec_format = audio::AudioCodecFormat::kPcm;
  pcm->sample_rate = kSampleRate;
  pcm->channels = 1;
  pcm->frame_length_ms = kBlockMs;
  pcm->timestamp = task::NowMs();
  pcm->payload.SetSize(kBlockSamples * sizeof(int16_t));
  // A voice: a gliding pitch with its overtones, in syllables of a quarter second.
  for (int16_t& sample : mistra::audio::AsMutableSamples(pcm->payload.MutableData(), pcm->payload.size())) {
    const double t = static_cast<double>(samples_spoken_++) / kSampleRate;
    const double pitch = 150 + 40 * std::sin(2 * std::numbers::pi * 0.5 * t);
    // The phase is summed step by step, since the pitch glides between 110 and 190 Hz and a phase
    // computed from the time alone would go wrong. Wrapping at a full turn is not heard, as the
    // overtones are whole multiples.
    voice_phase_ = std::fmod(voice_phase_ + 2 * std::numbers::pi * pitch / kSampleRate, 2 * std::numbers::pi);
    // Loudness swings between 600 and 6000. The overtones add up to at most 1 + 1/2 + 1/3 + 1/4,
    // about 2.08, so a sample stays within 12500 and fits 16 bits.
    const double loudness = 6000 * (0.55 + 0.45 * std::sin(2 * std::numbers::pi * 4 * t));
    double voice = 0;
    for (int overtone = 1; overtone <= 4; ++overtone) voice += std::sin(overtone * voice_phase_) / overtone;
    sample = static_cast<int16_t>(loudness * voice);
  }
  channel->SendFrame(std::move(pcm));
}

void Member::Listen() {
  const auto channel = remote(StreamType::kAudio);
  if (!channel) return;
  if (record_) channel->SetAudioRenderMode(RemoteChannel::AudioRenderMode::kRecord);
  heard_.payload.SetSize(0);
  // mutex_ is not held across this call, since the engine's callbacks into this member take it
  // too.
  const int32_t bytes = channel->GetAudioFrame(&heard_);
  if (bytes <= 0) return;
  const auto samples = mistra::audio::AsSamples(heard_.payload.data(), bytes);
  const std::lock_guard lock(mutex_);
  received_.sound.insert(received_.sound.end(), samples.begin(), samples.end());
}

std::optional<std::pair<size_t, task::TimePoint>> Member::Locate(const std::string& frame) const {
  const std::lock_guard lock(mutex_);
  const auto found = sent_.places.find(frame);
  if (found == sent_.places.end()) return std::nullopt;
  return std::pair(found->second, sent_.frame_times[found->second]);
}

std::optional<task::TimePoint> Member::SentAt(uint16_t audio_sequence) const {
  const std::lock_guard lock(mutex_);
  const auto found = sent_.audio.find(audio_sequence);
  if (found == sent_.audio.end()) return std::nullopt;
  return found->second;
}

Sent Member::sent() const {
  const std::lock_guard lock(mutex_);
  return sent_;
}

Received Member::received() const {
  const std::lock_guard lock(mutex_);
  return received_;
}

void Member::ForgetReceived() {
  const std::lock_guard lock(mutex_);
  // What was sent is kept, so the indexes that Locate returns go on fitting the same lists.
  received_ = {};
}

std::shared_ptr<RemoteChannel> Member::remote(StreamType type) const {
  const std::lock_guard lock(mutex_);
  const auto found = remote_.find(type);
  return found == remote_.end() ? nullptr : found->second;
}

std::shared_ptr<LocalChannel> Member::local(StreamType type) const {
  const std::lock_guard lock(mutex_);
  const auto found = local_.find(type);
  return found == local_.end() ? nullptr : found->second;
}

void Member::OnJoinRoom(Error error, std::optional<int>) { joined_ = error == Error::ERR_NULL; }

bool Member::Knows(const Member& other) const {
  const std::lock_guard lock(mutex_);
  return online_.contains(other.name());
}

void Member::OnUserOnline(const std::vector<RemoteUserInfo>& users) {
  const std::lock_guard lock(mutex_);
  for (const RemoteUserInfo& user : users) online_.insert(user.user_id);
}

// Only the peer's streams are watched and heard.
void Member::OnRemoteChannelAdded(std::shared_ptr<RemoteChannel> channel) {
  if (!peer_ || channel->GetId().user_id != peer_->name()) return;
  if (channel->GetType() != StreamType::kAudio) {
    // ScreenFor locks mutex_ itself, so this has to come before the lock below.
    channel->SetVideoSink(&ScreenFor(channel->GetType()));
    channel->SetVideoSyncTimeSource(this);
  } else if (record_) {
    // Audio that comes before the first read is dropped, and this runs before any of it has come.
    channel->SetAudioRenderMode(RemoteChannel::AudioRenderMode::kRecord);
    audio::AudioPacket nothing;
    nothing.sample_rate = kSampleRate;
    nothing.channels = 1;
    nothing.frame_length_ms = kBlockMs;
    channel->GetAudioFrame(&nothing);
  }
  const std::lock_guard lock(mutex_);
  remote_[channel->GetType()] = std::move(channel);
}

void Member::OnRemoteChannelRemoved(std::shared_ptr<RemoteChannel> channel) {
  if (!peer_ || channel->GetId().user_id != peer_->name()) return;
  channel->SetVideoSink(nullptr);
  channel->SetVideoSyncTimeSource(nullptr);
  const std::lock_guard lock(mutex_);
  // A new channel of the same type may already have taken the place of the one removed, and it
  // must stay. If none was stored, the lookup leaves a null entry, which remote returns just as it
  // does a missing one.
  if (remote_[channel->GetType()] == channel) remote_.erase(channel->GetType());
}

void Member::OnLocalChannelAdded(std::shared_ptr<LocalChannel> channel) {
  if (channel->GetType() != StreamType::kAudio) {
    const auto params = camera_->GetEncodeParams(channel->GetType());
    channel->SetAbilityOptions(
        VideoAbilityOptions{.settings = VideoSettings{.type = channel->GetType(),
                                                      .encode_bitrate_bps = static_cast<uint32_t>(params->bitrate),
                                                      .min_bitrate_bps = 100'000,
                                                      .frame_rate = static_cast<uint32_t>(params->frame_rate),
                                                      .width = static_cast<uint32_t>(params->width),
                                                      .height = static_cast<uint32_t>(params->height)}});
  }
  const std::lock_guard lock(mutex_);
  local_[channel->GetType()] = std::move(channel);
}

void Member::OnLocalChannelRemoved(std::shared_ptr<LocalChannel> channel) {
  const std::lock_guard lock(mutex_);
  if (local_[channel->GetType()] == channel) local_.erase(channel->GetType());
}

void Member::DidEncodeVideo(StreamType type, VideoFrame* frame) {
  // The other types carry copies of the same pictures, so logging them too would enter each
  // picture more than once and shift the indexes.
  if (type != StreamType::kBigStream) return;
  const std::lock_guard lock(mutex_);
  const std::string bytes = AsString(frame->data);
  // The size before the push is the index of this frame. It serves frames, frame_times and
  // key_frames alike, so all of them must grow together under one lock.
  sent_.places.emplace(bytes, sent_.frames.size());
  sent_.frames.push_back(bytes);
  sent_.frame_times.push_back(task::Now());
  sent_.key_frames.push_back(frame->frame_type == VideoFrameType::kIdr);
}

void Member::DidEncodeAudio(audio::AudioPacket* packet) {
  const std::lock_guard lock(mutex_);
  // Sequence numbers have 16 bits. With a packet every 20 ms they come round after some 21
  // minutes, and a later packet would then overwrite an earlier one's time.
  sent_.audio[packet->sequence_number] = task::Now();
  sent_.opus.push_back(CopyOnWriteBuffer(packet->payload.data(), packet->payload.size()));
}

void Member::WillDecodeAudio(const std::string&, audio::AudioPacket* packet) {
  const auto sent = peer_ ? peer_->SentAt(packet->sequence_number) : std::nullopt;
  const std::lock_guard lock(mutex_);
  received_.audio.insert(packet->sequence_number);
  if (sent) received_.audio_delay = task::Now() - *sent;
}

Member::Screen& Member::ScreenFor(StreamType type) {
  const std::lock_guard lock(mutex_);
  std::unique_ptr<Screen>& screen = screens_[type];
  // A screen is made once for each type and kept behind a pointer, so the address given to
  // SetVideoSink holds when more screens are added.
  if (!screen) screen = std::make_unique<Screen>(*this, type);
  return *screen;
}

void Member::OnCustomMessageReceived(const std::string&, uint32_t, uint32_t, const std::string& data, uint32_t) {
  const std::lock_guard lock(mutex_);
  received_.messages.push_back(data);
}

void Member::OnFrame(StreamType type, std::unique_ptr<VideoFrame> frame) {
  // Messages are set aside before the lookup, or they would count as forged pictures.
  if (frame->frame_type == VideoFrameType::kSei) {
    const std::lock_guard lock(mutex_);
    if (type == StreamType::kBigStream) received_.sei.push_back(AsString(frame->data));
    return;
  }
  if (type != StreamType::kBigStream) {
    const std::lock_guard lock(mutex_);
    ++received_.other_frames[type];
    return;
  }
  rendering_ = static_cast<uint32_t>(frame->pts);
  const auto place = peer_ ? peer_->Locate(AsString(frame->data)) : std::nullopt;
  const std::lock_guard lock(mutex_);
  // Forged frames are logged with a time as well, because Judge reads both lists by one index.
  received_.frames.push_back(place ? place->first : Received::kForged);
  received_.frame_times.push_back(task::Now());
  // The skew is the picture's delay less that of the latest voice packet: 180 ms against 120 ms
  // gives 60 ms, a picture behind its voice. A negative skew is a picture ahead of it.
  if (place && received_.audio_delay) received_.skews.push_back(task::Now() - place->second - *received_.audio_delay);
}

}  // namespace wavo::test
