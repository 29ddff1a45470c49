/*
 * Turns one statistics report into the multi-line texts shown on the dashboard panels.
 * LocalStatusTexts and RemoteStatusTexts walk the video reports of one side and pair each text
 * with its stream type, from which the caller picks the panel. Without video, a placeholder report
 * stands in so that the sound figures still get a text. Unknown figures are held as unsigned
 * sentinels, which turn into -1 when Line and Kbps convert them to signed numbers. The functions
 * keep no state between calls.
 */
#include "rtc/sdk/common/dashboard/status_texts.h"

#include <algorithm>

#include "rtc/mistra_base/log/log.h"

namespace mistra::dashboard {
namespace {

using namespace ::wavo;

constexpr int32_t kBitsPerKbit = 1024;
// Line prints the reports' unsigned figures as signed ones.
constexpr auto kUnset = static_cast<uint32_t>(-1);
// Kbps divides by 1024, so a plain -1 would come out as 0. Starting from -1024 gives -1024 / 1024
// = -1, the same mark as for the other unknown figures.
constexpr auto kUnsetRate = static_cast<uint32_t>(-kBitsPerKbit);
constexpr PacketCounts kNoPackets{kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};

const AudioStatsReport kNoAudio{
    .codec_bitrate = kUnsetRate,
    .redundancy_percent = kUnset,
    .packets = kNoPackets,
    .arq_bitrate = kUnsetRate,
};

// The type kAudio travels into StatusText, and the manager maps it to the user's main panel, so a
// user who sends sound alone is shown there.
const VideoStatsReport kNoVideo{
    .stream_type = StreamType::kAudio,
    .frame_rate = kUnset,
    .network_frame_rate = kUnset,
    .width = kUnset,
    .height = kUnset,
    .reference_distance = kUnset,
    .codec_bitrate = kUnsetRate,
    .redundancy_percent = kUnset,
    .packets = kNoPackets,
    .arq_bitrate = kUnsetRate,
    .previous_fec_percent = kUnset,
    .freeze_count = kUnset,
    .jitter_buffer_delay = kUnset,
    .freeze_time = kUnset,
};

// Every figure is cast to int32_t, so kUnset prints as -1. The format is checked when it runs, not
// when it is compiled: its placeholders must match the figures in number and order.
template <class... Figures>
std::string Line(std::string_view format, Figures... figures) {
  return fmt::format(fmt::runtime(format), static_cast<int32_t>(figures)...) + '\n';
}

// The cast to signed must come before the division; otherwise kUnsetRate would print as a huge
// rate. Example: 61440 / 1024 = 60.
int32_t Kbps(uint32_t bits_per_second) { return static_cast<int32_t>(bits_per_second) / kBitsPerKbit; }

// The sentinel is tested first, as it would otherwise serve as a divisor, and zero expected
// packets give 0 instead of a division by zero. The product is formed in 64 bits so that large
// counts do not overflow. Example: 8 lost of 200 expected gives 800 / 200 = 4; fractions are cut
// off.
int64_t LossPercent(const PacketCounts& packets) {
  if (packets.expected == kUnset) return -1;
  return packets.expected == 0 ? 0 : int64_t{packets.lost_after_recovery} * 100 / packets.expected;
}

std::vector<VideoStatsReport> OrNoVideo(const std::vector<VideoStatsReport>& reports) {
  return reports.empty() ? std::vector{kNoVideo} : reports;
}

// Needs stats.local_report to be set, which LocalStatusTexts checks. The second BIT figure is a
// fixed -1, and the last line ends without a line break, unlike in RemoteText.
std::string LocalText(const WavoStats& stats, const VideoStatsReport& video, int32_t qos_kbps) {
  // Local audio is optional and falls back to -1 figures. In RemoteText the audio report is a
  // plain member, so there an absent one shows its own defaults.
  const AudioStatsReport audio = stats.local_report->audio.value_or(kNoAudio);
  const PacketCounts& v = video.packets;
  const PacketCounts& a = audio.packets;
  return Line("RTT:{}ms SEND:{: 5}kbps LOSS:{}-{}-{}-{}|{}-{}-{}-{}|{}%", stats.rtt,
              Kbps(stats.local_report->network.bitrate), v.lost_after_recovery, v.fec_recovered, v.retransmitted,
              v.lost, a.lost_after_recovery, a.fec_recovered, a.retransmitted, a.lost, stats.up_loss) +
         Line("BIT:{}|-1|{}kbps RES:{}x{} FPS:{}-{}", Kbps(video.codec_bitrate), Kbps(audio.codec_bitrate), video.width,
              video.height, video.frame_rate, video.network_frame_rate) +
         Line("FEC:{}%|{}%  ARQ:{}|{}kbps  RPS:{}", video.redundancy_percent, audio.redundancy_percent,
              Kbps(video.arq_bitrate), Kbps(audio.arq_bitrate), video.reference_distance) +
         Line("CPU:{}%|{}%    QOS:|{}kbps|{}-{}", stats.app_cpu, stats.system_cpu, qos_kbps, video.previous_fec_percent,
              video.redundancy_percent) +
         "SVR:" + stats.access_server;
}

std::string RemoteText(const WavoStats& stats, const RemoteChannelStatsReport& report, const VideoStatsReport& video,
                       uint32_t point_to_point_delay) {
  const AudioStatsReport& audio = report.audio;
  const PacketCounts& v = video.packets;
  const PacketCounts& a = audio.packets;
  return Line("RTT:{}ms RECV:{}kbps LOSS:{}-{}-{}%|{}-{}-{}%|{}%", stats.rtt, Kbps(report.network.bitrate),
              v.lost_after_recovery, v.lost, LossPercent(v), a.lost_after_recovery, a.lost, LossPercent(a),
              stats.down_loss) +
         Line("BIT:{}|{}kbps RES:{}x{} FPS:{}-{}", Kbps(video.codec_bitrate), Kbps(audio.codec_bitrate), video.width,
              video.height, video.frame_rate, video.network_frame_rate) +
         Line("FEC:{}-{}-{}%|{}-{}-{}%    ARQ:{}-{}|{}-{}", v.fec_recovered, v.lost, video.redundancy_percent,
              a.fec_recovered, a.lost, audio.redundancy_percent, v.retransmitted, v.arq_recovered, a.retransmitted,
              a.arq_recovered) +
         Line("CPU:{}%|{}%  RPS:{}  LFR:{}", stats.app_cpu, stats.system_cpu, video.reference_distance,
              v.lost_after_recovery) +
         Line("Jitter: {},{}|{},{}|{}  p2pDelay: {} ", audio.jitter_buffer_delay, video.jitter_buffer_delay,
              video.freeze_count, video.freeze_time, audio.target_delay, point_to_point_delay) +
         Line("QUALITY: {}", audio.stutter_count);
}

}  // namespace

std::vector<StatusText> LocalStatusTexts(const WavoStats& stats) {
  if (!stats.local_report) return {};
  const auto& qos = stats.local_report->qos;
  std::vector<StatusText> texts;
  // Lives outside the loop: it stays -1 until a QoS entry matches a picture's type, and a found
  // value carries over to later pictures without an entry.
  int32_t qos_kbps = -1;
  for (const VideoStatsReport& video : OrNoVideo(stats.local_report->video)) {
    // Ends the whole list, so reports that follow a small stream get no text either. The small
    // stream shares the main panel with the big one, whose text it would replace.
    if (video.stream_type == StreamType::kSmallStream) break;
    const auto target = std::ranges::find(qos, video.stream_type, &QosStatsReport::type);
    if (target != qos.end()) qos_kbps = Kbps(target->bitrate);
    texts.push_back({video.stream_type, LocalText(stats, video, qos_kbps)});
  }
  return texts;
}

std::vector<StatusText> RemoteStatusTexts(const WavoStats& stats, const RemoteChannelStatsReport& report) {
  // Stays unset, and so prints as -1, when no remote entry has this user's id. With several
  // matches the last one counts.
  uint32_t delay = kUnset;
  for (const WavoRemoteStats& remote : stats.remote_stats) {
    if (remote.user_id == report.user_id) delay = remote.point_to_point_delay;
  }
  std::vector<StatusText> texts;
  for (const VideoStatsReport& video : OrNoVideo(report.video)) {
    texts.push_back({video.stream_type, RemoteText(stats, report, video, delay)});
  }
  return texts;
}

}  // namespace mistra::dashboard
