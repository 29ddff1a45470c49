#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <memory>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/streammonitor/line_series_widget.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/streammonitor/net_statue_widget.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/stream_monitor.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/main_runner_timer.h"

// Rates the connection on every statistics event of the room (every 3 s) and shows it on the network button; a run of
// extreme loss takes the room as broken. Eight clicks, then a Control-click, open the diagnostic window.
class CUIStreamMonitorController : public CUIClassControllerBase, public IUIStreamMonitorController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameDidShowed() override;
  void OnUnInitController() override;
  int GetNetWorkMark() override { return m_nBadNetCount == 0 ? 100 : std::max(100 - 10 * m_nBadNetCount, 10); }

  // Qt's slot, by name.
  void OnStreamMonitorBtnClick();

 private:
  void OnRoomStateInfo(const IVideoRoomCoreController::Evt_RoomStateInfo& event);
  void CheckCPUUsage(const ZuzRoomStatParam& statistics, unsigned frameRate);
  void UpdateDataToChatWidgets(const ZuzRoomStatParam& statistics);
  void OnRoomSeemsToBeBreaken();
  void WarnBadNetwork(int loss, unsigned sent);

  // The usage record of a D12 teacher's class (usage_reports.cpp).
  void StartVideoUsageReportForD12Teacher();
  void OnUsageTick();
  void UploadCurrentClassImageToPindle();
  void SubmitUsageReports();

  Zuz::MainRunnerTimer m_usageTimer;  // Repeats from the first showing to the controller's end.
  int m_nUsageTickCount = 0;
  int m_nPipTickCount = 0;
  int m_nMediaFileShareTickCount = 0;
  int m_nCameraShareTickCount = 0;
  bool m_bInLessonSeen = false;
  bool m_bUsageCollected = false;  // The end reports need one whole tick.
  int m_nLessonId = 0;
  int m_nSelfRole = 0;
  bool m_bExtInfoFlag = false;

  int m_nLastLoss = 0;
  QString m_strClassImageUrl;  // Of the uploaded class picture; empty until an upload has answered.
  QPointer<QAbstractButton> m_ptrMonBtn;
  int m_nBadNetCount = 0;
  int m_nSevereLossSum = 0;
  int m_nHighLossRun = 0;
  quint32 m_nTotalLoss = 0;
  int m_nCpuBusyCount = 0;
  bool m_bIsUserProcessingRoomBreak = false;
  int m_nTeacherEventCount = 0;
  bool m_bCpuHigh = false;
  QPointer<CNetStatueWidget> m_ptrNetStatueWidget;
  QPointer<QLabel> m_pNetStatusLabel;
  // A larger chart that an owner may attach; nothing attaches one yet.
  std::unique_ptr<CLineSeriesWidget> m_pLineSeriesWidget;
  QIcon m_iconHealthy;
  QIcon m_iconError;
};
