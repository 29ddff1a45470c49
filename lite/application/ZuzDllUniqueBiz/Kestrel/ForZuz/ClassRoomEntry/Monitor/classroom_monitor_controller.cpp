/*
 * Collects figures on the audio and video sent and received while a classroom runs, and reports
 * their averages when the room has been left for good. Statistics events reach OnRoomStateInfo,
 * which adds them to sums kept by key and to counters shared by the whole room; a complete exit
 * leads to ReportRoomAVData, which divides the sums, submits them and empties the map. The second
 * class adds nothing to its base and is there to be registered as the UI counterpart.
 */
#include <QObject>
#include <map>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/WavoWarper/api/video_room_records.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/classroom_monitor.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_tabs.h"
#include "lite/framework/edubase/edudebug/trace.h"

namespace {

constexpr int kNoTabKey = -1;
// Received streams are filed under their type plus this base, so type 2 gets key 12. Sent ones use
// the bare tab number or kNoTabKey, so the two stay apart while tab numbers are below 10.
constexpr int kRemoteKeyBase = 10;
constexpr unsigned kSmallStream = 1;
// Turns sample counts into seconds, 20 samples giving 60. It has to match the pace at which the
// statistics events come in.
constexpr unsigned kSecondsPerSample = 3;
constexpr unsigned kLossScale = 100;  // Losses come in hundredths of a percent.

// Holds sums, not averages. The sent and received halves fill independently, and a half whose
// sample count is 0 is left out of the report.
struct RoomAVStat {
  quint32 sendSamples = 0;
  quint32 sendVideoBitrateSum = 0;
  quint32 sendExtraSum = 0;
  quint32 sendFpsSum = 0;
  quint32 sendKbpsSum = 0;
  quint32 sendLossSum = 0;
  quint32 recvSamples = 0;
  quint32 recvVideoBitrateSum = 0;
  quint32 recvExtraSum = 0;
  quint32 recvFpsSum = 0;
  quint32 recvKbpsSum = 0;
  quint32 recvLossSum = 0;
};

// A further figure that the records of this client do not carry, so it counts as 0.
quint32 ExtraFigure(const ZuzRoomStatParam&) { return 0; }

}  // namespace

// Main thread: the video room fires both events there.
class CClassRoomMonitorController : public CCoreClassControllerBase, public IClassRoomMonitorController {
 public:
  void OnInitController() override {
    Listen(&CClassRoomMonitorController::OnRoomStateInfo);
    Listen(&CClassRoomMonitorController::OnExitVideoRoom);
  }
  void OnUnInitController() override {}

 private:
  void OnRoomStateInfo(IVideoRoomCoreController::Evt_RoomStateInfo* event);
  // An exit that is not yet complete leaves the sums alone, so they go on growing until a complete
  // one.
  void OnExitVideoRoom(IVideoRoomCoreController::Evt_ExitRoom* event) {
    if (event && event->bExitComplete) ReportRoomAVData();
  }
  void ReportRoomAVData();

  std::map<int, RoomAVStat> statsByKey;
  quint32 activeSamples = 0;
  quint32 idleSamples = 0;
  quint32 cpuSum = 0;
};

ZUZ_REGISTER_CORE_CONTROLLER(CClassRoomMonitorController, IClassRoomMonitorController);

void CClassRoomMonitorController::OnRoomStateInfo(IVideoRoomCoreController::Evt_RoomStateInfo* event) {
  if (!event || !event->statistics) return;
  const ZuzRoomStatParam& record = *event->statistics;
  const quint32 extra = ExtraFigure(record);
  // The logged figure is the raw sum in hundredths of a percent: 150 up and 50 down give 200,
  // which is 2%.
  if (const unsigned loss = record.upLoss + record.downLoss) ZUZ_WARN("音视频丢包率为:{}", loss);

  auto* tabs = TryFindController<IUIClassRoomTabControllerForTeacher>();
  const int localKey = tabs ? tabs->GetCurrentTab() : kNoTabKey;
  const bool sent = record.sentBytes != 0;
  const bool received = record.receivedBytes != 0;
  if (sent || received) {
    ++activeSamples;
  } else {
    ++idleSamples;
  }
  if (sent) {
    // This creates the entry even if the loop then skips all streams; its sample count stays 0 and
    // the report passes over it.
    RoomAVStat& stat = statsByKey[localKey];
    for (const ZuzRoomStatParam::Stream& stream : record.local) {
      if (stream.streamType == kSmallStream || stream.videoBitrate == 0) continue;
      stat.sendSamples += 1;
      stat.sendVideoBitrateSum += stream.videoBitrate;
      stat.sendExtraSum += extra;
      stat.sendFpsSum += stream.frameRate;
      // The room's total is added once for each stream counted. Two streams at 80 add 160 over 2
      // samples, so the mean is still 80.
      stat.sendKbpsSum += record.sentBytes;
      // The division drops the fraction before summing: 250 adds 2, and 99 adds 0.
      stat.sendLossSum += record.upLoss / kLossScale;
    }
  }
  if (received) {
    for (const ZuzRoomStatParam::Stream& stream : record.remote) {
      if (stream.userId == 0 || stream.videoBitrate == 0) continue;
      RoomAVStat& stat = statsByKey[static_cast<int>(stream.streamType) + kRemoteKeyBase];
      stat.recvSamples += 1;
      stat.recvVideoBitrateSum += stream.videoBitrate;
      stat.recvExtraSum += extra;
      stat.recvFpsSum += stream.frameRate;
      stat.recvKbpsSum += record.receivedBytes;
      stat.recvLossSum += record.downLoss / kLossScale;
    }
  }
  cpuSum += record.appCpu;
}

void CClassRoomMonitorController::ReportRoomAVData() {
  // The room's QoS filter keeps the high-quality-audio choice; until this client has one, the flag is clear.
  constexpr int kHighQualityAudio = 0;
  const CCoreControllerBase* global = Zuz::Core::GetGoloableController();
  const auto commonValues = [this](Zuz::DataReport::CReport& report, int key, quint32 samples, quint32 extra,
                                   quint32 kbps, quint32 bitrate, quint32 fps, quint32 loss) {
    // Integer averages, so `samples` must not be 0; both callers test it first. With 20 samples
    // and a loss sum of 50, value 2 is 60 seconds, value 7 is 2 and value 8 is 50.
    report.Val(1, key)
        .Val(2, samples * kSecondsPerSample)
        .Val(3, extra / samples)
        .Val(4, kbps / samples)
        .Val(5, bitrate / samples)
        .Val(6, fps / samples)
        .Val(7, loss / samples)
        .Val(8, loss)
        .Val(9, idleSamples * kSecondsPerSample)
        .Val(10, cpuSum / samples)
        .Val(11, activeSamples * kSecondsPerSample);
  };
  for (const auto& [key, stat] : statsByKey) {
    if (stat.sendSamples != 0) {
      Zuz::DataReport::CReport report("RoomAV");
      commonValues(report, key, stat.sendSamples, stat.sendExtraSum, stat.sendKbpsSum, stat.sendVideoBitrateSum,
                   stat.sendFpsSum, stat.sendLossSum);
      report.Val(12, kHighQualityAudio).Submit(global);
      // The room-wide counters go out with the first report submitted; later ones in the same loop
      // carry 0 for them.
      activeSamples = idleSamples = cpuSum = 0;
    }
    if (stat.recvSamples != 0) {
      Zuz::DataReport::CReport report("RoomAVRecv");
      commonValues(report, key, stat.recvSamples, stat.recvExtraSum, stat.recvKbpsSum, stat.recvVideoBitrateSum,
                   stat.recvFpsSum, stat.recvLossSum);
      report.Submit(global);
      activeSamples = idleSamples = cpuSum = 0;
    }
  }
  statsByKey.clear();
}

class CUIClassRoomMonitorController : public CUIClassControllerBase, public IUIClassRoomMonitorController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;
};

ZUZ_REGISTER_CONTROLLER(CUIClassRoomMonitorController, IUIClassRoomMonitorController);
