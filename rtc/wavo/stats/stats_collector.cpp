/*
 * Turns one Sample of the channels, devices and network into several shapes: heartbeat figures,
 * reports per local side and remote user, callback statistics, a quality list and the room sample.
 * Figures that are absent mostly become 0 in the reports, while many room slots stay empty for
 * them. GetWavoStats takes the two channel reports ready made, and GetWavoQualityInfo works on
 * remote entries of the kind GetWavoStats builds. The only state used here is the time of entry
 * and the foreground state, which decide whether remote freezes are reported.
 */
#include "rtc/wavo/stats/stats_collector.h"

#include <algorithm>

namespace wavo {
namespace {

using enum StreamType;
using Sample = StatsCollector::Sample;

uint32_t Value(const Figure& figure) { return figure.value_or(0); }
// Rounds down in units of 1024, so 2047 bits per second give 1.
uint32_t Kilobits(const Figure& bitrate) { return Value(bitrate) / 1024; }
// The 64-bit product matters: 50,000,000 times 100 no longer fits in 32 bits. The result rounds
// down, and exceeds 100 if the part is larger than the whole.
uint32_t Percent(uint32_t part, uint32_t whole) { return whole == 0 ? 0 : uint64_t{part} * 100 / whole; }
bool IsVideo(StreamType type) {
  // Custom data counts as video throughout, so its figures are read from the video parts of the
  // stream.
  return type == kBigStream || type == kSmallStream || type == kSubStream || type == kCustomData;
}
// The numbers are the reverse of CoderKind's own, so a plain cast would swap software and
// hardware.
uint32_t CoderCode(CoderKind kind) { return kind == CoderKind::kSoftware ? 2 : 1; }

// Of one user's streams, or of all.
UplinkCounts CountPackets(const Sample& sample, std::optional<uint64_t> tiny_id = std::nullopt) {
  UplinkCounts sum;
  for (const RemoteChannelStats& stream : sample.remote) {
    if (tiny_id && stream.tiny_id != tiny_id) continue;
    const bool is_audio = stream.stream_type == kAudio;
    sum.expected += is_audio ? stream.audio_net.expected : stream.video_net.expected;
    sum.received += is_audio ? stream.audio_net.received : stream.video_net.received;
  }
  return sum;
}

uint32_t DownlinkLoss(const Sample& sample, std::optional<uint64_t> tiny_id = std::nullopt) {
  // The loss is taken over summed packets, so busy streams weigh more: 90 of 100 and 900 of 900
  // received give 1 percent, not the mean of 10 and 0.
  const auto [expected, received] = CountPackets(sample, tiny_id);
  return LossPercent(expected, received);
}

uint32_t PointToPointDelay(const RemoteChannelStats& audio) {
  const uint32_t network_delay = audio.audio_net.network_delay;
  // A network delay of 0 is taken as not measured; the buffer delay alone would pass for a very
  // short total. With both, 40 ms and 120 ms give 160.
  return network_delay == 0 ? 0 : network_delay + Value(audio.audio_sink.jitter_buffer_delay);
}

SendRates RatesOf(const LocalNetStats& net) { return {net.media_bitrate, net.fec_bitrate, net.arq_bitrate}; }

PacketCounts PacketsOf(const LocalNetStats& net) {
  // These go by position and share one type, so swapping two of them would still compile.
  return {net.fec_recovered, net.arq_recovered, net.retransmitted, net.expected, net.lost, net.lost_after_recovery};
}

// Absent figures become 0 here, except the capture detection state, which is passed on with its
// absence intact.
AudioStatsReport FillLocalAudioStats(const LocalChannelStats& stats, const AudioDeviceStats& devices) {
  const LocalAudioNetStats& net = stats.audio_net;
  return {.codec_bitrate = Value(stats.audio_source.encode_bitrate),
          .network_bitrate = net.total_bitrate,
          .redundancy_percent = net.redundancy_percent,
          .packets = PacketsOf(net),
          .arq_bitrate = net.arq_bitrate,
          .capture_figure = Value(stats.audio_source.capture_figure),
          .capture_energy = Value(devices.capture_energy),
          .processed_energy = Value(devices.processed_energy),
          .capture_thread_healthy = Value(devices.capture_thread_healthy),
          .encode_cost = Value(stats.audio_source.encode_cost),
          .capture_detection_state = devices.capture_detection_state};
}

// The codec figures come from the source, the network ones from the sending channel, with the
// network frame rate as the server sees it. The audio-video offset and the pacing delay may stay
// absent.
VideoStatsReport FillLocalVideoStats(const LocalChannelStats& stats) {
  const VideoSourceStats& source = stats.video_source;
  const LocalVideoNetStats& net = stats.video_net;
  return {.stream_type = stats.stream_type,
          .frame_rate = Value(source.encode_frame_rate),
          .network_frame_rate = net.server_frame_rate,
          .width = Value(source.width),
          .height = Value(source.height),
          .reference_distance = Value(source.reference_distance),
          .codec_bitrate = Value(source.encode_bitrate),
          .network_bitrate = net.total_bitrate,
          .redundancy_percent = net.redundancy_percent,
          .packets = PacketsOf(net),
          .fec_bitrate = net.fec_bitrate,
          .arq_bitrate = net.arq_bitrate,
          .av_offset = net.av_timestamp_gap,
          .capture_frame_rate = Value(source.capture_frame_rate),
          .previous_fec_percent = net.previous_fec_percent,
          .encode_cost = Value(source.encode_cost),
          .pacing_delay = net.pacing_delay};
}

// These are the settings of the QoS control, not measured rates. Audio comes first, and only if
// the control has settings for it.
std::vector<QosStatsReport> FillLocalQosStats(const ControlOptions& control) {
  std::vector<QosStatsReport> reports;
  const auto add = [&](uint32_t bitrate, uint32_t fec_percent, StreamType type) {
    reports.push_back({bitrate, fec_percent, type});
  };
  if (control.audio) add(control.audio->bitrate, control.audio->fec_percent, kAudio);
  for (const VideoQoSControl& video : control.video) add(video.bitrate, video.fec_percent, video.stream_type);
  return reports;
}

// The 0 among the packet counts stands in the place of retransmitted packets, for which the
// receiving side has no figure.
AudioStatsReport FillRemoteAudioStats(const RemoteChannelStats& stats, const AudioDeviceStats& devices) {
  const AudioSinkStats& sink = stats.audio_sink;
  return {.codec_bitrate = Value(sink.playback_bitrate),
          .network_bitrate = stats.audio_net.receive_bitrate,
          .redundancy_percent = Value(sink.fec_ratio),
          .packets = {Value(sink.fec_recovered), Value(sink.arq_recovered), 0, Value(sink.expected), Value(sink.lost),
                      Value(sink.lost_after_recovery)},
          .jitter_buffer_delay = Value(sink.jitter_buffer_delay),
          .target_delay = Value(sink.target_delay),
          .first_buffer_ratio = Value(sink.first_buffer_ratio),
          .second_buffer_ratio = Value(sink.second_buffer_ratio),
          .stutter_count = Value(sink.stutter_count),
          .stutter_time = Value(sink.stutter_time),
          .volume_level = Value(sink.volume_level),
          .playout_thread_healthy = Value(devices.playout_thread_healthy),
          .point_to_point_delay = PointToPointDelay(stats)};
}

// A loss above the expected count, as a negative number stored unsigned would be, is reported as 0
// instead of an absurd percentage. The frame rate is the network's, whereas FillRemoteVideoStats
// takes the sink's as its main one. A total freeze of 300 ms in 10,000 measured gives a block rate
// of 3.
WavoRemoteStats RemoteVideoEntry(const RemoteChannelStats& stats, std::string user_id) {
  const RemoteVideoNetStats& net = stats.video_net;
  const VideoSinkStats& sink = stats.video_sink;
  return {.user_id = std::move(user_id),
          .video_packet_loss =
              net.lost_after_recovery <= net.long_expected ? Percent(net.lost_after_recovery, net.long_expected) : 0,
          .width = Value(sink.width),
          .height = Value(sink.height),
          .frame_rate = net.frame_rate,
          .video_kbps = Kilobits(sink.playback_bitrate),
          .video_total_block_time = Value(sink.total_freeze_time),
          .video_block_rate = Percent(Value(sink.total_freeze_time), Value(sink.measured_time)),
          .stream_type = stats.stream_type};
}

// Writes only the audio fields, so the video figures already in the entry survive.
void AddAudio(WavoRemoteStats& entry, const RemoteChannelStats& audio) {
  const AudioSinkStats& sink = audio.audio_sink;
  entry.audio_packet_loss = Value(sink.loss_percent);
  entry.audio_sample_rate = Value(sink.sample_rate);
  entry.audio_kbps = Kilobits(sink.playback_bitrate);
  entry.jitter_buffer_delay = Value(sink.jitter_buffer_delay);
  entry.point_to_point_delay = PointToPointDelay(audio);
  entry.audio_total_block_time = Value(sink.total_stutter_time);
  entry.audio_block_rate = Percent(Value(sink.total_stutter_time), Value(sink.measured_time));
}

// One entry per video stream, each with its user's audio; a user without video gets one for the audio alone.
std::vector<WavoRemoteStats> FillRemoteCallbackStats(const Sample& sample) {
  std::vector<WavoRemoteStats> entries;
  // All video entries must exist before the audio pass, since a user's audio may come before the
  // video in the sample.
  for (const RemoteChannelStats& stream : sample.remote) {
    if (IsVideo(stream.stream_type)) entries.push_back(RemoteVideoEntry(stream, sample.user_id_of(stream.tiny_id)));
  }
  for (const RemoteChannelStats& stream : sample.remote) {
    if (stream.stream_type != kAudio) continue;
    const std::string user_id = sample.user_id_of(stream.tiny_id);
    if (std::ranges::count(entries, user_id, &WavoRemoteStats::user_id) == 0) entries.push_back({user_id});
    // Goes on after the first match because a user may have several entries: with a big and a sub
    // stream, both carry the same audio figures.
    for (WavoRemoteStats& entry : entries) {
      if (entry.user_id == user_id) AddAudio(entry, stream);
    }
  }
  return entries;
}

std::vector<WavoLocalStats> FillLocalCallbackStats(const Sample& sample) {
  std::vector<WavoLocalStats> entries;
  for (const LocalChannelStats& stream : sample.local) {
    if (!IsVideo(stream.stream_type)) continue;
    const VideoSourceStats& source = stream.video_source;
    entries.push_back({.width = Value(source.width),
                       .height = Value(source.height),
                       .frame_rate = Value(source.encode_frame_rate),
                       .video_kbps = Kilobits(source.encode_bitrate),
                       .server_frame_rate = stream.video_net.server_frame_rate,
                       .stream_type = stream.stream_type});
  }
  // Every entry is the local user's own, so the one audio stream found goes into each of them.
  // Without audio, the video entries keep their default audio fields.
  const auto audio = std::ranges::find(sample.local, kAudio, &LocalChannelStats::stream_type);
  if (audio == sample.local.end()) return entries;
  // Audio alone still needs an entry to carry it.
  if (entries.empty()) entries.emplace_back();
  for (WavoLocalStats& entry : entries) {
    entry.audio_sample_rate = Value(audio->audio_source.sample_rate);
    entry.audio_kbps = Kilobits(audio->audio_source.encode_bitrate);
    entry.audio_capture_state = Value(sample.devices.capture_detection_state);
  }
  return entries;
}

void Raise(std::optional<uint32_t>& slot, uint32_t value) {
  // A value of 0 leaves an empty slot empty, so a slot filled only through here is either absent
  // or above 0.
  if (value > slot.value_or(0)) slot = value;
}

void FillRemoteRoomAudio(RoomRemoteStats& out, const RemoteChannelStats& stats) {
  using S = RoomRemoteStats;
  const AudioSinkStats& sink = stats.audio_sink;
  // Sets slots 19 to 28 to 0, starting one before kAudioReceiveBitrate. This has to come first,
  // because the receive bitrate in 20 and the FEC ratio in 22 are written over it below.
  std::ranges::fill(
      std::span(out.slots).subspan(S::kAudioReceiveBitrate - 1, S::kVolumeLevel - S::kAudioReceiveBitrate), 0);
  out[S::kAudioBufferRatio] = sink.second_buffer_ratio;
  out[S::kAudioBlockTime] = sink.total_stutter_time;
  out[S::kAudioCappedBlockTime] = sink.capped_stutter_time;
  out[S::kAudioMeasuredTime] = sink.measured_time;
  out[S::kAudioBufferDelay] = sink.jitter_buffer_delay;
  // Counts losses before recovery, unlike the report's separate figure for what stayed lost.
  out[S::kLossPercent] = Percent(Value(sink.lost), Value(sink.expected));
  out[S::kAudioBlockCount] = sink.stutter_count;
  out[S::kAudioBitrate] = sink.playback_bitrate;
  out[S::kAudioReceiveBitrate] = stats.audio_net.receive_bitrate;
  out[S::kAudioFecRatio] = sink.fec_ratio;
  out[S::kVolumeLevel] = sink.volume_level;
  out[S::kAudioNetworkDelay] = stats.audio_net.network_delay;
}

void FillRemoteRoomVideo(RoomRemoteStats& out, const RemoteChannelStats& stats, RoomBasicInfo& basic) {
  using S = RoomRemoteStats;
  constexpr size_t kUnmeasuredSlots[] = {17, 18, 29};
  const VideoSinkStats& sink = stats.video_sink;
  out[S::kVideoBitrate] = sink.playback_bitrate;
  out[S::kVideoBufferDelay] = stats.video_net.jitter_buffer_delay;
  out[S::kLossPercent] = Percent(stats.video_net.lost, stats.video_net.expected);
  // Custom data has no picture, so its slots for size, frame rate and decoder stay empty.
  if (stats.stream_type == kCustomData) return;
  out[S::kFrameRate] = sink.frame_rate;
  out[S::kWidth] = sink.width;
  out[S::kHeight] = sink.height;
  out[S::kVideoMeasuredTime] = Value(sink.measured_time);
  out[S::kDecoderCode] = CoderCode(sink.decoder_kind);
  out[S::kVideoNetworkDelay] = stats.video_net.network_delay;
  // Reported as 0 rather than left empty.
  for (const size_t slot : kUnmeasuredSlots) out[slot] = 0;
  // The slot is shared: decoders raise it here and encoders in FillLocalRoomStats, so it ends up
  // with the highest cost among those that take part.
  Raise(basic[RoomBasicInfo::kMaxCoderCost], Value(sink.decode_cost));
}

// Needs room.basic to be set already, since it is dereferenced here without a check; GetRoomStats
// does that first.
void FillRemoteRoomStats(RoomStats& room, const Sample& sample) {
  uint32_t max_jitter = 0;
  for (const RemoteChannelStats& stream : sample.remote) {
    RoomRemoteStats& out = room.remote.emplace_back();
    out.user = {sample.user_id_of(stream.tiny_id), stream.tiny_id, sample.self.role};
    out[RoomRemoteStats::kStreamType] = static_cast<uint32_t>(stream.stream_type);
    if (stream.stream_type == kAudio) FillRemoteRoomAudio(out, stream);
    if (IsVideo(stream.stream_type)) FillRemoteRoomVideo(out, stream, *room.basic);
    max_jitter = std::max(max_jitter, stream.audio_net.jitter);
  }
  // Without remote streams the slot stays empty, which differs from a measured jitter of 0.
  if (!sample.remote.empty()) (*room.basic)[RoomBasicInfo::kMaxAudioJitter] = max_jitter;
}

// The big and the sub stream have four slots each, in the same order.
void FillLocalRoomVideo(RoomLocalStats& out, size_t first_slot, const VideoSourceStats& source) {
  // Relies on the enum order of frame rate, bitrate, encoder code and resolution: slots 3 to 6 for
  // the big stream, 7 to 10 for the sub stream.
  out[first_slot] = source.capture_frame_rate;
  out[first_slot + 1] = source.encode_bitrate;
  out[first_slot + 2] = CoderCode(source.encoder_kind);
  // 1280 by 720 becomes 1280 * 65536 + 720 = 83886800. The height must stay below 65536 or it
  // would spill into the width.
  if (source.width && source.height) out[first_slot + 3] = (Value(source.width) << 16) + Value(source.height);
}

void FillLocalRoomStats(RoomStats& room, const Sample& sample) {
  using S = RoomLocalStats;
  // Without a local stream room.local stays absent, and the device figures below are left out with
  // it.
  if (sample.local.empty()) return;
  RoomLocalStats& out = room.local.emplace();
  auto& max_cost = (*room.basic)[RoomBasicInfo::kMaxCoderCost];
  // Small and custom streams have no slots here and are passed over.
  for (const LocalChannelStats& stream : sample.local) {
    if (stream.stream_type == kSubStream) {
      FillLocalRoomVideo(out, S::kSubCaptureFrameRate, stream.video_source);
    } else if (stream.stream_type == kBigStream) {
      FillLocalRoomVideo(out, S::kBigCaptureFrameRate, stream.video_source);
      Raise(max_cost, Value(stream.video_source.encode_cost));
    } else if (stream.stream_type == kAudio) {
      out[S::kAudioCaptureFigure] = stream.audio_source.capture_figure;
      // Zeroes slot 11 and all after it. The video slots lie below, so the order of the streams
      // does not matter, but the device figures must be written after the loop or they would be
      // lost.
      std::ranges::fill(std::span(out.slots).subspan(S::kAudioReserved), 0);
      Raise(max_cost, Value(stream.audio_source.encode_cost));
    }
  }
  const AudioDeviceStats& devices = sample.devices;
  // An absent device figure empties its slot again, even where the audio branch has put a 0.
  out[S::kCaptureEnergy] = devices.capture_energy;
  out[S::kProcessedEnergy] = devices.processed_energy;
  out[S::kCaptureDetectionCount] = devices.capture_detection_cnt;
  out[S::kCaptureLongSilentCount] = devices.capture_long_silent_cnt;
  out[S::kCaptureOverloadCount] = devices.capture_magnitude_overload_cnt;
  out[S::kCaptureSampleLostCount] = devices.capture_sample_lost_cnt;
}

}  // namespace

uint32_t LossPercent(uint32_t expected, uint32_t received) {
  // The comparison keeps the unsigned difference from wrapping when more arrived than expected,
  // and covers an expected count of 0. With 200 expected and 190 received the result is 5.
  return received < expected ? Percent(expected - received, expected) : 0;
}

StatsCollector::StatsForHeartbeat StatsCollector::GetStatsForHeartbeat(const Sample& sample) {
  // These counts cover all remote streams together, so the heartbeat carries one pair for the
  // whole downlink.
  const auto [expected, received] = CountPackets(sample);
  StatsForHeartbeat stats{{sample.send_rate, sample.rtt, expected, received, sample.receive_rate},
                          {sample.estimated_bandwidth},
                          {GetSystemCpuPercent()}};
  for (const LocalChannelStats& stream : sample.local) {
    const VideoSourceStats& video = stream.video_source;
    if (stream.stream_type == kAudio) {
      // There is room for one audio stream; if the sample held several, the last would win. Video
      // streams are appended one by one.
      stats.audio = {Value(stream.audio_source.encode_bitrate), stream.audio_net.frame_length,
                     RatesOf(stream.audio_net)};
    } else if (IsVideo(stream.stream_type)) {
      stats.video.push_back({stream.stream_type, Value(video.encode_frame_rate), Value(video.encode_bitrate),
                             video.encoder_kind, RatesOf(stream.video_net)});
    }
  }
  return stats;
}

std::optional<LocalChannelStatsReport> StatsCollector::GetLocalChannelStatsReport(const Sample& sample) {
  // No local streams means no report at all, rather than one with only network figures.
  if (sample.local.empty()) return std::nullopt;
  LocalChannelStatsReport report{
      .network = {sample.send_rate, sample.rtt, sample.uplink_loss, sample.gateway_rtt, 0, sample.ip_list_rtt},
      .qos = FillLocalQosStats(sample.control)};
  for (const LocalChannelStats& stream : sample.local) {
    if (stream.stream_type == kAudio) report.audio = FillLocalAudioStats(stream, sample.devices);
    if (IsVideo(stream.stream_type)) report.video.push_back(FillLocalVideoStats(stream));
  }
  return report;
}

std::vector<RemoteChannelStatsReport> StatsCollector::GetRemoteChannelStatsReport(const Sample& sample) const {
  std::vector<RemoteChannelStatsReport> reports;
  for (const RemoteChannelStats& stream : sample.remote) {
    // Streams are grouped by tiny_id, so a user's audio and video end up in one report whatever
    // their order in the sample.
    auto report = std::ranges::find(reports, stream.tiny_id, &RemoteChannelStatsReport::tiny_id);
    if (report == reports.end()) {
      // A new report needs a user id. A stream without one is skipped only while its user has no
      // report yet.
      if (stream.user_id.empty()) continue;
      // The insertion may move the vector's storage, so the iterator has to be taken anew from its
      // result.
      report = reports.insert(report, {stream.user_id, stream.tiny_id});
      // The loss is over this user's streams only, while the rates and round trip times are those
      // of the whole connection.
      report->network = {sample.receive_rate, sample.rtt, DownlinkLoss(sample, stream.tiny_id),
                         sample.gateway_rtt,  0,          sample.ip_list_rtt};
    }
    if (stream.stream_type == kAudio) {
      report->audio = FillRemoteAudioStats(stream, sample.devices);
      report->network.audio_jitter = stream.audio_net.jitter;
    } else {
      report->video.push_back(FillRemoteVideoStats(stream));
    }
  }
  return reports;
}

VideoStatsReport StatsCollector::FillRemoteVideoStats(const RemoteChannelStats& stats) const {
  const RemoteVideoNetStats& net = stats.video_net;
  const VideoSinkStats& sink = stats.video_sink;
  VideoStatsReport report{
      .stream_type = stats.stream_type,
      .frame_rate = Value(sink.frame_rate),
      .network_frame_rate = net.frame_rate,
      .width = Value(sink.width),
      .height = Value(sink.height),
      .reference_distance = net.reference_distance,
      .codec_bitrate = Value(sink.playback_bitrate),
      .network_bitrate = net.receive_bitrate,
      .redundancy_percent = net.fec_ratio,
      .packets = {net.fec_recovered, net.arq_recovered, 0, net.long_expected, net.lost, net.lost_after_recovery},
      .av_offset = net.av_sync_offset,
      .jitter_buffer_delay = net.jitter_buffer_delay,
      .decode_cost = Value(sink.decode_cost)};
  // Otherwise the three freeze fields keep their defaults; the rest of the report is filled either
  // way.
  if (FreezesAreOurs(stats)) {
    report.freeze_count = Value(sink.freeze_count);
    report.freeze_time = Value(sink.freeze_time);
    report.render_freeze_time = sink.render_freeze_time;
  }
  return report;
}

// A freeze that began before the entry, the channel or the return to the foreground says nothing about the network.
bool StatsCollector::FreezesAreOurs(const RemoteChannelStats& stats) const {
  // The latest of the three moments counts. If the entry was 10,000 ms ago but the return to the
  // foreground only 3,000, a freeze of 4,000 ms must have begun before that return and is left
  // out.
  const int64_t since = std::max({joined_ms_, foreground_since_ms_, stats.video_net.channel_created_ms});
  const uint32_t longest = std::max(Value(stats.video_sink.freeze_time), Value(stats.video_sink.render_freeze_time));
  return !in_background_ && task::NowMs() - since >= longest;
}

WavoStats StatsCollector::GetWavoStats(const Sample& sample, const std::optional<LocalChannelStatsReport>& local_report,
                                       const std::vector<RemoteChannelStatsReport>& remote_reports) {
  // The uplink loss comes ready made with the sample, whereas the downlink loss is worked out here
  // over all remote streams. The reports are passed through as given.
  return {.app_cpu = GetAppCpuPercent(),
          .system_cpu = GetSystemCpuPercent(),
          .up_loss = sample.uplink_loss,
          .down_loss = DownlinkLoss(sample),
          .rtt = sample.rtt,
          .gateway_rtt = sample.gateway_rtt,
          .bytes_sent = sample.bytes_sent,
          .bytes_received = sample.bytes_received,
          .access_server = sample.access_server,
          .local_stats = FillLocalCallbackStats(sample),
          .remote_stats = FillRemoteCallbackStats(sample),
          .local_report = local_report,
          .remote_reports = remote_reports};
}

std::vector<WavoQualityInfo> StatsCollector::GetWavoQualityInfo(const Sample& sample,
                                                                const std::vector<WavoRemoteStats>& remote) {
  // The first entry, with an empty user id, is the local user's and takes the quality the sample
  // already holds.
  std::vector<WavoQualityInfo> list{{"", static_cast<WavoNetQuality>(sample.quality.quality)}};
  for (const WavoRemoteStats& stream : remote) {
    // Remote quality is judged from the shared round trip time and the worse of the two losses: 2
    // percent audio and 8 percent video count as 8.
    const NetworkQualityIndicator indicator{sample.rtt, std::max(stream.audio_packet_loss, stream.video_packet_loss)};
    auto entry = std::find(list.begin(), list.end(), stream.user_id);
    if (entry == list.end()) entry = list.insert(entry, {stream.user_id});
    // A user with several streams has one entry, which keeps the highest quality value among them.
    entry->quality = std::max(entry->quality, static_cast<WavoNetQuality>(indicator.GetQuality()));
  }
  return list;
}

RoomStats StatsCollector::GetRoomStats(const Sample& sample) {
  using S = RoomBasicInfo;
  RoomStats room{sample.self};
  // Has to exist before the two fill functions below, which both write the maximum coder cost
  // through room.basic.
  RoomBasicInfo& basic = room.basic.emplace();
  basic[S::kAppCpu] = GetAppCpuPercent();
  basic[S::kSystemCpu] = GetSystemCpuPercent();
  // Round trip time and loss come from the quality indicator here, not from the sample's own
  // fields as in the reports.
  basic[S::kRtt] = sample.quality.rtt;
  basic[S::kLoss] = sample.quality.loss;
  // The factor of 1024 brings the figure to the KiB this slot holds.
  basic[S::kAppMemory] = GetAppMemoryUsage() * 1024;
  basic[S::kNetworkType] = GetNetworkType();
  basic[S::kGatewayRtt] = sample.gateway_rtt;
  // Through Raise, a value of 0 or an absent one leaves the slot empty.
  Raise(basic[S::kCaptureThreadHealthy], Value(sample.devices.capture_thread_healthy));
  Raise(basic[S::kPlayoutThreadHealthy], Value(sample.devices.playout_thread_healthy));
  FillRemoteRoomStats(room, sample);
  FillLocalRoomStats(room, sample);
  return room;
}

bool StatsCollector::IsLowPerformance() const {
  constexpr uint32_t kThresholdPercent = 85;
  const uint32_t usage = GetSystemCpuPercent();
  // Exactly 85 percent already counts as low performance.
  if (usage < kThresholdPercent) return false;
  WAVO_LOG(kInfo, "LowPerformance, cpu usage:{}, threshold:{}", usage, kThresholdPercent);
  return true;
}

void StatsCollector::SetAppStage(bool in_background) {
  in_background_ = in_background;
  // Going to the background leaves the old moment in place; in_background_ alone holds back the
  // freezes until the return sets a new one.
  if (!in_background) foreground_since_ms_ = task::NowMs();
}

// FreezesAreOurs measures from this moment, so it has to be set at each entry, or freezes from
// before it could be reported.
void StatsCollector::JoinRoomSuccess() { joined_ms_ = task::NowMs(); }

}  // namespace wavo
