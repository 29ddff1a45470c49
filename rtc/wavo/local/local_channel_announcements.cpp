/*
 * Works out which streams this client is publishing, compares that with the state the server last
 * reported, and asks for an update when an ended stream or a changed mute has to be told. It also
 * asks for or gives back the auxiliary video seat as the screen stream sends or falls silent, and
 * gathers the abilities of the channels into one options record. The shared point is media_state_:
 * OnMediaStateUpdated replaces it, OnMediaSeatCleared strips it, and both the announcements and
 * the seat check compare against it.
 */
#include "rtc/wavo/local/local_channel_manager.h"
#include "rtc/wavo/signal/signal_manager.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;
using Flag = MediaState::Flag;

// How long a stream counts as published after its last frame. A still screen makes few frames.
constexpr auto kCameraSilence = 5s;
// CheckAuxVideoSeat uses the same limit, so the seat and the announced stream lapse after the same
// silence.
constexpr auto kScreenSilence = 10s;

// The flag may be a mask of several bits, as in OnMediaSeatCleared; bits outside it stay as they
// are.
void Assign(MediaState& state, uint32_t flag, bool on) { state.bits = on ? state.bits | flag : state.bits & ~flag; }

// The server notices new streams by itself; it has to be told of those that end, and of mutes.
bool MustTell(MediaState believed, MediaState actual) {
  // Each row ties stream bits to the mute bit that covers them. The big and small pictures share
  // one mute bit and so share a row.
  constexpr std::pair<uint32_t, uint32_t> kStreamsAndMutes[] = {
      {Flag::kBigVideo | Flag::kSmallVideo, Flag::kVideoMuted},
      {Flag::kAuxVideo, Flag::kAuxVideoMuted},
      {Flag::kAudio, Flag::kAudioMuted},
      {Flag::kCustomData, Flag::kCustomDataMuted}};
  return std::ranges::any_of(kStreamsAndMutes, [&](const auto& flags) {
    const auto [streams, mute] = flags;
    // With big and small believed and only big actual, the small bit is left over and the row
    // counts as ended.
    const bool ended = believed.bits & streams & ~actual.bits;
    // A mute difference matters only for a stream the server believes in. If it knows of no audio
    // while the audio is in fact there and muted, the audio row stays false.
    return believed.Has(streams) && (ended || believed.Has(mute) != actual.Has(mute));
  });
}

// Any preference other than smooth and clear prints as Unknown, including the kNone that
// GetAbilityOptions fills in when none is set.
std::string Describe(const AbilityOptionsSettings& options) {
  const VideoQosPreference preference = options.qos_preference;
  std::string text = "Local-Network: Qos Preference: ";
  text += preference == VideoQosPreference::kSmooth  ? "Smooth"
          : preference == VideoQosPreference::kClear ? "Clear"
                                                     : "Unknown";
  for (const AudioLimits& audio : options.audio_limits) {
    text +=
        Format(" Audio limits: codec_type: {} sample_rate: {} frame_internal: {} encode_bitrate_bps: {} channels: {}",
               audio.codec_type, audio.sample_rate, audio.frame_interval, audio.encode_bitrate_bps, audio.channels);
  }
  const AudioSettings& audio = options.audio_settings;
  text +=
      Format(" Audio settings: codec_type: {} sample_rate: {} frame_interval: {} encode_bitrate_bps: {} channels: {}",
             audio.codec_type, audio.sample_rate, audio.frame_interval, audio.encode_bitrate_bps, audio.channels);
  const VideoLimits& limits = options.video_limits;
  text += Format(
      " Video limits: support_rps: {} support_encoders: {} support_resolution_adjustment: {} support_video_codec: {} "
      "expect_video_codec: {} support_svc_enc: {} support_svc_dec: {}",
      limits.support_rps, limits.support_encoders, limits.support_resolution_adjustment, limits.support_video_codec,
      limits.expect_video_codec, limits.support_svc_enc, limits.support_svc_dec);
  for (const VideoSettings& video : options.video_settings) {
    text += Format(
        " Video settings: type: {} encode_bitrate_bps: {} frame_rate: {} width: {} height: {} min_bitrate_bps: {}",
        video.type, video.encode_bitrate_bps, video.frame_rate, video.width, video.height, video.min_bitrate_bps);
  }
  return text;
}

// One zero among these four makes the settings incomplete, and GetAbilityOptions then leaves them
// out. A zero min_bitrate_bps is accepted.
bool IsComplete(const VideoSettings& video) {
  return video.encode_bitrate_bps != 0 && video.frame_rate != 0 && video.width != 0 && video.height != 0;
}

}  // namespace

MediaState LocalChannelManager::GetExpectMediaState() {
  MediaState state;
  const LocalAudioChannel* audio = FindAudio();
  // Muted audio leaves the state only in the kUnpublish mode. In other modes it stays published
  // with its mute flag set.
  if (audio && !(audio->IsMuted() && audio->GetAudioMuteMode() == AudioMuteMode::kUnpublish)) {
    state.bits |= Flag::kAudio;
    Assign(state, Flag::kAudioMuted, audio->IsMuted());
  }
  const auto add_video = [&](StreamType type, Flag stream, Flag mute, task::Duration silence) {
    const LocalChannelBase* channel = Find(type);
    // The limit is inclusive: a camera silent for exactly 5 s still counts, and one silent for
    // longer does not.
    if (!channel || channel->TimeSinceLastSentData() > silence) return;
    state.bits |= stream;
    Assign(state, mute, channel->IsMutedWithoutData());
  };
  add_video(StreamType::kBigStream, Flag::kBigVideo, Flag::kVideoMuted, kCameraSilence);
  add_video(StreamType::kSmallStream, Flag::kSmallVideo, Flag::kVideoMuted, kCameraSilence);
  add_video(StreamType::kSubStream, Flag::kAuxVideo, Flag::kAuxVideoMuted, kScreenSilence);
  // Custom data counts as published as long as its channel exists, with no limit on silence and no
  // mute flag.
  if (Find(StreamType::kCustomData)) state.bits |= Flag::kCustomData;
  return state;
}

void LocalChannelManager::NotifyMediaStateChanged() {
  // Channels may call this on any thread, so the comparison is moved to the signal runner.
  signal_runner_->Post(lifetime_.Guard([this] { DoNotifyMediaStateChanged(); }));
}

void LocalChannelManager::DoNotifyMediaStateChanged() {
  // Besides the direct calls, a timer set in Start runs this every two seconds. That is how a
  // stream that ends by falling silent gets noticed, since no call marks that moment.
  MediaState expected = GetExpectMediaState();
  // The list may show the seat before the answer that grants it has come.
  if (pending_sub_channel_ && media_state_.Has(Flag::kAuxVideo)) {
    // A pending sub channel is not in the channel map, so GetExpectMediaState leaves its bit out.
    // Without these two lines the stream would look ended, and the server would be told so just
    // before it begins.
    expected.bits |= Flag::kAuxVideo;
    Assign(expected, Flag::kAuxVideoMuted, media_state_.Has(Flag::kAuxVideoMuted));
  }
  if (!MustTell(media_state_, expected)) return;
  WAVO_LOG(kInfo, "Local-Network: Update media state from{} to{}", media_state_.StateToString(),
           expected.StateToString());
  // The believed state is not changed here. It follows when the server reports back, so a request
  // without effect is made again on a later round.
  signal_->RequestUpdateLocalMediaState(expected);
}

void LocalChannelManager::OnMediaStateUpdated(MediaState state) {
  media_state_ = state;
  DoNotifyMediaStateChanged();
}

void LocalChannelManager::OnMediaSeatCleared() {
  // The mute flags and custom data stay. As MustTell needs a believed stream, the cleared ones
  // cause no update until the server lists them again.
  Assign(media_state_, Flag::kBigVideo | Flag::kSmallVideo | Flag::kAuxVideo | Flag::kAudio, false);
}

// Gives the seat up while the screen sends nothing, and takes it again when it does.
void LocalChannelManager::CheckAuxVideoSeat() {
  if (!started_) return;
  const LocalChannelBase* screen = Find(StreamType::kSubStream);
  const bool has_seat = media_state_.Has(Flag::kAuxVideo);
  // With neither a screen channel nor a seat there is nothing to manage. The next granted seat
  // starts the timer again.
  if (!screen && !has_seat) return aux_seat_timer_.Stop();
  const bool needs_seat = screen && screen->TimeSinceLastSentData() <= kScreenSilence;
  // While a sub channel is pending, its own request for the seat is still waiting for an answer,
  // so no other is sent.
  if (needs_seat == has_seat || pending_sub_channel_) return;
  // The request is repeated on each timer tick until media_state_ shows the change, so its log
  // line is throttled.
  if (aux_log_throttle_.ShouldGo()) {
    WAVO_LOG(kInfo, "Request aux video seat. media_state: {} aux_muted: {} aux_seat: {}", media_state_.bits,
             screen && screen->IsMutedWithoutData(), needs_seat);
  }
  signal_->RequestAuxVideoSeat(needs_seat ? AuxVideoRequestType::kAcquire : AuxVideoRequestType::kRelease);
}

void LocalChannelManager::NotifyAbilityOptionsChanged() {
  signal_runner_->Post(lifetime_.Guard([this] { signal_->NotifyAbilityOptionsChanged(); }));
}

AbilityOptionsSettings LocalChannelManager::GetAbilityOptions() {
  using enum StreamType;
  constexpr uint32_t kExtraFecRatio = 300;
  AbilityOptionsSettings options{.qos_preference = qos_params_.preference.value_or(VideoQosPreference::kNone),
                                 .extra_fec_ratio = kExtraFecRatio};
  VideoLimits& limits = options.video_limits;
  // These two values last only while there is no big stream; with one, the loop below overwrites
  // the whole record.
  limits.support_video_codec = room_params_.support_video_codec;
  limits.expect_video_codec = room_params_.expect_video_codec;

  if (const LocalAudioChannel* audio = FindAudio()) {
    const AudioAbilityOptions abilities = audio->GetAbilityOptions();
    options.audio_limits.push_back(abilities.limits);
    options.audio_settings = abilities.settings;
  }
  for (const StreamType type : {kBigStream, kSmallStream, kSubStream}) {
    LocalVideoChannel* video = FindVideo(type);
    if (!video) continue;
    const VideoAbilityOptions abilities = video->GetAbilityOptions();
    if (type == kBigStream) limits = abilities.limits;
    // This has to follow the copy above, which would bring the channel's own support_rps back.
    if (type == kBigStream && !rps_and_svc_allowed_) limits.support_rps = 0;
    if (abilities.settings && IsComplete(*abilities.settings)) options.video_settings.push_back(*abilities.settings);
  }
  // The server's setting replaces what the big stream reported. The check after it comes last
  // because a performance mode overrules both.
  if (server_config_.video) limits.support_svc_enc = server_config_.video->svc;
  if (!rps_and_svc_allowed_) limits.support_svc_enc = 0;
  WAVO_LOG(kInfo, "{}", Describe(options));
  return options;
}

}  // namespace wavo
