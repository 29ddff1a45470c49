/*
 * Turns the SDK's periodic figures into the room's own record and that record into readable text.
 * RefreshStatistics overwrites the totals and rebuilds both stream lists in place, and
 * DescribeStreams then prints as many entries as the counts allow. Local streams are stored at the
 * index of their stream type, remote ones in order of arrival, so gaps can occur only in the local
 * list.
 */
#include "lite/application/WavoWarper/room/statistics.h"

#include <span>

#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/format.h"

using Stream = ZuzRoomStatParam::Stream;

namespace {

constexpr uint32_t kHundredths = 100;
constexpr uint32_t kTotalLoss = 100;

// Only the rates are reset. An entry that gets no new figures keeps its old size and sample rate,
// but no longer looks active.
void ClearRates(std::span<Stream> streams) {
  for (Stream& stream : streams) stream.frameRate = stream.videoBitrate = stream.audioBitrate = 0;
}

Stream StreamOf(const auto& figures) {
  return {.streamType = unsigned(figures.streamType),
          .frameRate = figures.frameRate,
          .width = figures.width,
          .height = figures.height,
          .videoBitrate = figures.videoBitrate,
          .audioSampleRate = figures.audioSampleRate,
          .audioBitrate = figures.audioBitrate};
}

void RefreshLocal(ZuzRoomStatParam& record, std::span<const mistra::WavoLocalStatistics> streams) {
  ClearRates(record.local);
  record.localCount = 0;
  for (const auto& figures : streams) {
    const Stream stream = StreamOf(figures);
    // The type was cast to unsigned, so a negative one becomes huge and is refused here too.
    if (!ZUZ_CHECK(stream.streamType < record.local.size())) continue;
    record.local[stream.streamType] = stream;
    // One more than the highest type seen: if only type 2 is reported the count is 3, and entries
    // 0 and 1 remain with zero rates.
    record.localCount = std::max(record.localCount, stream.streamType + 1);
  }
}

void RefreshRemote(ZuzRoomStatParam& record, std::span<const mistra::WavoRemoteStatistics> streams) {
  ClearRates(record.remote);
  record.remoteCount = 0;
  for (const auto& figures : streams) {
    // Once the array is full, further streams are left out; the count never exceeds its size.
    if (!ZUZ_CHECK(record.remoteCount < record.remote.size())) continue;
    Stream& stream = record.remote[record.remoteCount++] = StreamOf(figures);
    stream.userId = UserNumber(figures.userId);
    stream.jitterBufferDelay = figures.jitterBufferDelay;
    stream.audioTotalBlockTime = figures.audioTotalBlockTime;
    stream.audioBlockRate = figures.audioBlockRate;
    stream.finalLoss = figures.finalLoss;
  }
}

}  // namespace

uint64_t UserNumber(const char* userId) { return userId ? std::strtoull(userId, nullptr, 10) : 0; }

void RefreshStatistics(ZuzRoomStatParam& record, const mistra::WavoStatistics& figures) {
  record.receivedBytes = figures.receivedBytes;
  record.sentBytes = figures.sentBytes;
  record.rtt = figures.rtt;
  record.appCpu = figures.appCpu * kHundredths;
  record.systemCpu = figures.systemCpu * kHundredths;
  record.upLoss = figures.upLoss * kHundredths;
  // A total loss is believed only of a user who does nothing but receive.
  const bool onlyReceives = figures.localStatisticsArraySize == 0 && figures.remoteStatisticsArraySize != 0;
  // A loss of 25 is stored as 2500. A loss of 100 becomes 10000 if there are remote streams and no
  // local ones, otherwise 0.
  record.downLoss = figures.downLoss == kTotalLoss && !onlyReceives ? 0 : figures.downLoss * kHundredths;
  RefreshLocal(record, {figures.localStatisticsArray, figures.localStatisticsArraySize});
  RefreshRemote(record, {figures.remoteStatisticsArray, figures.remoteStatisticsArraySize});
}

QString DescribeStreams(const ZuzRoomStatParam& record) {
  QString text = "编码:";
  for (const Stream& s : std::span(record.local).first(record.localCount)) {
    // Skips the gaps in the local list, and streams that are idle.
    if (!s.videoBitrate && !s.frameRate && !s.audioBitrate) continue;
    text += zuzSprintfSafeFmt("\r\n   音频：br={} {}khz@{} ;  视频-{}: {},{}@{}fps br={} delay:{}", s.audioBitrate,
                              s.audioSampleRate / 1000, s.audioChannels, s.streamType, s.width, s.height, s.frameRate,
                              s.videoBitrate, s.jitterBufferDelay);
  }
  text += "\r\n解码:";
  for (const Stream& s : std::span(record.remote).first(record.remoteCount)) {
    text += zuzSprintfSafeFmt(
        "\r\n   user:{}: loss:{} 音频：br={} {}hz@{} block({} {});  视频-{}:{},{}@{}fps br={} delay:{}", s.userId,
        s.finalLoss, s.audioBitrate, s.audioSampleRate, s.audioChannels, s.audioBlockRate, s.audioTotalBlockTime,
        s.streamType, s.width, s.height, s.frameRate, s.videoBitrate, s.jitterBufferDelay);
  }
  return text;
}
