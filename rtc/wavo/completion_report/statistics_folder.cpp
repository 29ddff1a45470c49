/*
 * Turns periodic room samples into the figures of a completion report, driven by tables that say
 * which slot goes into which field and how. UpdateRoomStats checks whose sample it is, then passes
 * the basic, local and remote parts to Fold with the tables that apply in the present
 * circumstances. Means and peaks live in the folder, keyed by the address of the rule and a group,
 * while sums, bits and latest values build on the figure already in the report. One folder
 * therefore has to stay with one report for the whole stay.
 */
#include "rtc/wavo/completion_report/statistics_folder.h"

#include <algorithm>
#include <numeric>

namespace wavo {

// How one slot of a sample goes into one field of a report.
struct StatisticsFolder::Rule {
  // The kind also decides what a missing slot does: kLatestOrAbsent clears the figure, and the
  // other kinds leave it as it was.
  enum Kind {
    kMean,
    kPeak,
    kPeakDeviation,  // From the mean.
    kSum,
    kAnyBit,
    kLatest,  // That was present.
    kLatestOrAbsent,
  };

  // Slot and field index the spans given to Fold, which does not check them, so a table must be
  // used only with the kind of sample and record it was written for.
  int slot;
  Kind kind;
  int field;
};

namespace {

using Rule = StatisticsFolder::Rule;
using enum Rule::Kind;
using Basic = RoomBasicInfo;
using Local = RoomLocalStats;
using Remote = RoomRemoteStats;
using RemoteRecord = CompletionRemoteStatistics;

// Two rules may read the same slot, as for kRtt. Each has its own state, because the rule's
// address is part of the key; the tables therefore need static storage and must not be copied.
constexpr Rule kBasicRules[] = {
    {Basic::kAppCpu, kMean, 6},
    {Basic::kSystemCpu, kMean, 7},
    {Basic::kRtt, kMean, 8},
    {Basic::kRtt, kPeak, 22},
    {Basic::kAppMemory, kMean, 9},
    {Basic::kLoss, kMean, 10},
    {Basic::kLoss, kPeak, 23},
    {Basic::kMaxCoderCost, kMean, 11},
    {Basic::kCaptureThreadHealthy, kMean, 15},
    {Basic::kCaptureThreadHealthy, kPeakDeviation, 20},
    {Basic::kPlayoutThreadHealthy, kMean, 16},
    {Basic::kPlayoutThreadHealthy, kPeakDeviation, 21},
    {Basic::kNetworkType, kLatest, 17},
    {Basic::kMaxAudioJitter, kMean, 18},
    {Basic::kMaxAudioJitter, kPeak, 24},
    {Basic::kGatewayRtt, kMean, 19},
};

// Slots without a name are those for which the desktop collects nothing, or 0.
constexpr Rule kLocalRules[] = {
    {0, kSum, 1},
    {1, kLatestOrAbsent, 2},
    {Local::kAudioCaptureFigure, kMean, 3},
    {Local::kBigCaptureFrameRate, kMean, 4},
    {Local::kBigBitrate, kMean, 5},
    {Local::kBigEncoderCode, kAnyBit, 6},
    {Local::kBigResolution, kLatestOrAbsent, 7},
    {Local::kSubCaptureFrameRate, kMean, 8},
    {Local::kSubBitrate, kMean, 9},
    {Local::kSubEncoderCode, kAnyBit, 10},
    {Local::kSubResolution, kLatestOrAbsent, 11},
    {Local::kAudioReserved, kLatestOrAbsent, 13},
    {17, kLatestOrAbsent, 19},
    {18, kLatestOrAbsent, 20},
};

// While audio is not being captured these rules are skipped altogether, so even the
// kLatestOrAbsent figures keep the values from the last capture.
constexpr Rule kLocalRulesWhileCapturing[] = {
    {Local::kCaptureEnergy, kMean, 14},
    {Local::kProcessedEnergy, kMean, 15},
    {14, kLatestOrAbsent, 16},
    {15, kLatestOrAbsent, 17},
    {16, kLatestOrAbsent, 18},
    {19, kLatestOrAbsent, 21},
    {20, kLatestOrAbsent, 22},
    {Local::kCaptureDetectionCount, kLatestOrAbsent, 23},
    {Local::kCaptureLongSilentCount, kLatestOrAbsent, 24},
    {Local::kCaptureOverloadCount, kLatestOrAbsent, 25},
    {Local::kCaptureSampleLostCount, kLatestOrAbsent, 26},
};

constexpr Rule kRemoteRules[] = {
    {Remote::kWidth, kLatest, 3},
    {Remote::kHeight, kLatest, 4},
    {Remote::kVideoBitrate, kMean, 5},
    {Remote::kVideoMeasuredTime, kLatest, 7},
    {Remote::kAudioBufferRatio, kMean, 8},
    {Remote::kAudioBlockTime, kLatest, 9},
    {Remote::kAudioCappedBlockTime, kLatest, 50},
    {Remote::kAudioMeasuredTime, kLatest, 10},
    {Remote::kAudioBufferDelay, kMean, RemoteRecord::kAudioBufferDelay},
    {Remote::kDecoderCode, kAnyBit, 21},
    {Remote::kAudioBlockCount, kSum, 27},
    {Remote::kAudioBitrate, kMean, RemoteRecord::kAudioBitrate},
    {Remote::kAudioReceiveBitrate, kMean, RemoteRecord::kAudioReceiveBitrate},
    {Remote::kAudioFecRatio, kLatestOrAbsent, 35},
    {23, kLatestOrAbsent, 36},
    {24, kLatestOrAbsent, 37},
    {25, kLatestOrAbsent, 38},
    {26, kLatestOrAbsent, 39},
    {27, kLatestOrAbsent, 40},
    {28, kLatestOrAbsent, 41},
    {29, kSum, 42},
    {Remote::kVolumeLevel, kMean, 43},
    {Remote::kAudioNetworkDelay, kLatestOrAbsent, RemoteRecord::kAudioNetworkDelay},
    {Remote::kVideoNetworkDelay, kLatestOrAbsent, 47},
};
// Frame rates sampled in the background stay out of the mean.
constexpr Rule kRemoteRulesInForeground[] = {{Remote::kFrameRate, kMean, RemoteRecord::kFrameRate}};
constexpr Rule kRemoteRulesByStream[] = {{Remote::kVideoBufferDelay, kMean, 15}, {Remote::kLossPercent, kMean, 17}};
constexpr Rule kRemoteRulesByVideoStream[] = {{Remote::kLossPercent, kPeak, RemoteRecord::kWorstVideoLoss}};

// A record is found by tiny id, role and stream type, so a user who changes role gets a second
// one. Adding a record can move the others, so the returned reference holds only until the next
// call.
RemoteRecord& RecordOf(std::vector<RemoteRecord>& records, const RoomUserInfo& user, uint32_t stream_type) {
  const auto found = std::ranges::find_if(records, [&](const RemoteRecord& record) {
    return record.user.tiny_id == user.tiny_id && record.user.role == user.role &&
           record[RemoteRecord::kStreamType] == stream_type;
  });
  if (found != records.end()) return *found;
  RemoteRecord& record = records.emplace_back();
  record.user = {user.user_id, user.tiny_id, user.role};
  record[RemoteRecord::kStreamType] = stream_type;
  return record;
}

}  // namespace

uint32_t QualityItemList::SetAndGetMaxAvgValue(uint32_t value) {
  // The window is a ring: the sixth value overwrites the first. After 10, 20, 30, 40, 50 the
  // largest sum is 150, giving 30; a following 60 replaces the 10, and 200 gives 40. The sum is 64
  // bits wide so that five large values cannot overflow it.
  window_[count_++ % window_.size()] = value;
  if (count_ >= window_.size())
    largest_sum_ = std::max(largest_sum_, std::accumulate(window_.begin(), window_.end(), uint64_t{0}));
  return largest_sum_ / window_.size();
}

void StatisticsFolder::UpdateRoomStats(const RoomStats& sample, const Circumstances& now, CompletionReport& report,
                                       StreamQualities& streams) {
  const auto& user = sample.user;
  // A sample that does not fully identify its user is dropped whole, including its remote part.
  if (!user || !user->user_id || !user->tiny_id || !user->role) return;
  // The first accepted sample fixes whose report this is; later samples of another user are
  // ignored. The role is not compared, as it may change during the stay, and the report takes the
  // latest one.
  if (report.user && (report.user->user_id != user->user_id || report.user->tiny_id != user->tiny_id)) return;
  report.user = {user->user_id, user->tiny_id, user->role};

  if (report.basic && sample.basic) Fold(kBasicRules, sample.basic->slots, report.basic->figures);
  if (user->role != WavoRole::kAudience) {
    // The local record is created even when the sample has no local part, so whoever was more than
    // audience has one in the report.
    CompletionLocalStatistics& local = Ensure(report.local);
    if (sample.local) UpdateLocalStatistics(*sample.local, now, local);
  }
  for (const RoomRemoteStats& remote : sample.remote) {
    if (!remote.user || !remote.user->tiny_id || !remote.user->role || !remote[Remote::kStreamType]) continue;
    RemoteRecord& record = RecordOf(report.remote, *remote.user, *remote[Remote::kStreamType]);
    UpdateRemoteStatistics(remote, now.in_background, record);
    // This uses the sample's own rate rather than the folded mean, and also passes on background
    // samples, since OnFrameRate makes that distinction itself.
    if (const auto frame_rate = remote[Remote::kFrameRate]) {
      streams[{*record.user.tiny_id, record.stream_type()}].OnFrameRate(*frame_rate, now.in_background);
    }
  }
}

void StatisticsFolder::UpdateLocalStatistics(const RoomLocalStats& sample, const Circumstances& now,
                                             CompletionLocalStatistics& local) {
  Fold(kLocalRules, sample.slots, local.figures);
  if (now.capturing_audio) Fold(kLocalRulesWhileCapturing, sample.slots, local.figures);
  local[CompletionLocalStatistics::kEncoderWorked] = !now.encoder_failed;
}

// The service has always been given means over all remote users together, grouped like this.
void StatisticsFolder::UpdateRemoteStatistics(const RoomRemoteStats& sample, bool in_background, RemoteRecord& remote) {
  // The group decides who shares a mean. If two users of one role send bitrates of 100 and then
  // 300, the first record shows 100 and the second 200. Sums, bits and latest values stay separate
  // for each record.
  const auto by_role = static_cast<uint32_t>(*remote.user.role);
  const uint32_t by_stream = by_role + static_cast<uint32_t>(remote.stream_type());
  Fold(kRemoteRules, sample.slots, remote.figures, by_role);
  if (!in_background) Fold(kRemoteRulesInForeground, sample.slots, remote.figures, by_role);
  Fold(kRemoteRulesByStream, sample.slots, remote.figures, by_stream);
  if (remote.stream_type() != StreamType::kAudio)
    Fold(kRemoteRulesByVideoStream, sample.slots, remote.figures, by_stream);
  // This has to follow the folds, which set both parts. A missing part counts as 0, so the field
  // is filled after every sample.
  remote[RemoteRecord::kPointToPointDelay] =
      remote[RemoteRecord::kAudioBufferDelay].value_or(0) + remote[RemoteRecord::kAudioNetworkDelay].value_or(0);
}

void StatisticsFolder::Fold(std::span<const Rule> rules, Slots slots, Figures figures, uint32_t group) {
  for (const Rule& rule : rules) {
    const std::optional<uint32_t> value = slots[rule.slot];
    // Past this line only kLatestOrAbsent can meet an empty value, so the other cases may
    // dereference it.
    if (!value && rule.kind != kLatestOrAbsent) continue;
    std::optional<uint32_t>& figure = figures[rule.field];
    const std::pair key(&rule, group);
    switch (rule.kind) {
      case kMean:
        figure = means_[key].SetAndGetAvgValue(*value);
        break;
      case kPeak:
        figure = peaks_[key].SetAndGetMaxAvgValue(*value);
        break;
      case kPeakDeviation:
        // The rule keeps a running mean of its own, which already includes the new value: after
        // 100, 100, 40 the mean is 80 and the deviation 40. The subtraction is signed because the
        // value may lie below the mean.
        figure = peaks_[key].SetAndGetMaxAvgValue(std::abs(int64_t{*value} - means_[key].SetAndGetAvgValue(*value)));
        break;
      case kSum:
        figure = figure.value_or(0) + *value;
        break;
      case kAnyBit:
        figure = figure.value_or(0) | *value;
        break;
      case kLatest:
      case kLatestOrAbsent:
        figure = value;
        break;
    }
  }
}

}  // namespace wavo
