/*
 * Handles each statistics event of the room in OnRoomStateInfo: it words a rating for the button,
 * adds up losses, warns about bad ones and, for teachers only, checks the processor and feeds the
 * charts. The rating combines the present loss with the previous event's, so m_nLastLoss is
 * replaced only at the end. Counters carried between events decide when a tip, a report or a room
 * break is due. The break itself is posted and runs apart from the event that caused it.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QLabel>
#include <memory>

#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/streammonitor/stream_monitor_controller.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using Room = IVideoRoomCoreController;
using Zuz::StreamMonitor::CHAT_DATA;
using Zuz::StreamMonitor::LINE_DATA;

// Losses in hundredths of a percent.
constexpr int kCountedLoss = 101;
constexpr int kFullLoss = 10000;
constexpr int kBadLoss = 1801;
constexpr int kSevereLoss = 4001;
constexpr int kBreakingLoss = 9000;
constexpr int kVeryPoorPair = 1999;
constexpr int kFairPair = 19;
constexpr unsigned kFairTotal = 19999;
// The sum passes this after 41 events of full loss (41 × 10000 = 410000) or 81 events at 50 %.
constexpr int kSevereSumLimit = 400001;
constexpr int kWarnEveryBadEvents = 30;
constexpr int kBreakingRun = 5;
constexpr int kRunAfterBreak = -20;
constexpr unsigned kMostLossStep = 1024;
constexpr int kRedLastLoss = 10;
constexpr int kTipMs = 120000;
constexpr int kBadNetworkReportId = 2809121;
constexpr int kTotalLossFontPixels = 9;
// The processor.
constexpr unsigned kBusyCpu = 7500;
constexpr unsigned kSlowestHealthyFrameRate = 79;
constexpr unsigned kCountedFrameRate = 84;
constexpr int kBusyChecksBeforeTip = 20;
constexpr int kBusyCountAfterTip = -150;
constexpr int kCpuCheckEvery = 10;
constexpr int kEventCountWhenHigh = 8;
// The chart.
constexpr int kChartSlots = 50;
constexpr int kHiddenGestureClicks = 8;
constexpr int kBreakCode = 2;

QString Tr(const char* text) { return QObject::tr(text); }

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUIStreamMonitorController, IUIStreamMonitorController);

void CUIStreamMonitorController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  m_ptrMonBtn = qobject_cast<QAbstractButton*>(GetHostControl());
  // Without a button nothing more is set up: no click handler, no icons and no listening to the
  // room, so no loss is counted either.
  if (!ZUZ_CHECK_AS(RequireCheck, m_ptrMonBtn, "m_ptrMonBtn")) return;
  m_ptrMonBtn->setProperty("NoPushBackgroundWhenHover", true);
  m_ptrMonBtn->setProperty("NoPushBackgroundWhenMouseDown", true);
  ZUZ_CHECK_AS(FaultCheck, connect(m_ptrMonBtn, &QAbstractButton::clicked, this, [this] { OnStreamMonitorBtnClick(); }),
               "connection");
  const bool studyGroup = Zuz::Core::IsAppForD12Student() && IsClassRoomForStudyGroupOrLocalOnlineSchool();
  const QString folder = studyGroup ? ":/res/pic/StudyGroup/" : ":/res/pic/ClassRoom/";
  m_iconHealthy = QIcon(QPixmap(folder + "network_healthy.svg"));
  m_iconError = QIcon(QPixmap(folder + "network_error.svg"));
  Listen(&CUIStreamMonitorController::OnRoomStateInfo);
}

void CUIStreamMonitorController::OnRoomStateInfo(const Room::Evt_RoomStateInfo& event) {
  if (!ZUZ_CHECK_AS(RequireCheck, event.statistics, "param && param->info")) return;
  const ZuzRoomStatParam& statistics = *event.statistics;
  const bool teacher = IsForTeacherOrMgr();
  // A teacher is rated by the upload alone, everyone else by upload and download together.
  int loss = teacher ? statistics.upLoss : statistics.upLoss + statistics.downLoss;
  const unsigned sent = statistics.sentBytes;

  QString text;
  bool healthy = true;
  // A busy processor takes precedence over the network wording. Otherwise this loss and the last
  // are added: 1200 now after 900 before is 2100, above 1999 and very poor, while 1200 after 0 is
  // only fair.
  if (m_bCpuHigh) {
    text = Tr("CPU偏高");
    healthy = false;
  } else if (loss + m_nLastLoss > kVeryPoorPair) {
    text = Tr("网络很差");
    healthy = false;
  } else if (loss + m_nLastLoss > kFairPair || m_nTotalLoss > kFairTotal) {
    text = Tr("网络一般");
  } else {
    text = Tr("网络良好");
  }
  if (m_ptrMonBtn) {
    // The fair rating keeps the healthy icon; only the very poor one changes it here, as the
    // processor flag is raised for teachers alone.
    if (IsForStudent()) m_ptrMonBtn->setIcon(healthy ? m_iconHealthy : m_iconError);
    if (m_nTotalLoss >= static_cast<quint32>(kCountedLoss)) {
      // The mark sits on the button itself, so the smaller font for the two-line text is set once
      // for each button.
      if (teacher && !m_ptrMonBtn->property("isTotalLossInit").toBool()) {
        m_ptrMonBtn->setProperty("isTotalLossInit", true);
        Zuz::UIUtil::Font::SetFontPixelSize(m_ptrMonBtn, kTotalLossFontPixels);
      }
      if (teacher) text += Tr("\n累计丢包:%1").arg(m_nTotalLoss / 100);
      // Still the loss of the previous event, as this one is stored at the end.
      m_ptrMonBtn->setStyleSheet(m_nLastLoss > kRedLastLoss ? "color:#F44;" : "color:#666;");
    }
    m_ptrMonBtn->setText(text);
    if (m_pLineSeriesWidget) m_pLineSeriesWidget->SetInfoText(text);
  }

  if (loss >= kCountedLoss) {
    // The sum of both directions can exceed the whole: 7000 + 6000 = 13000 is taken as 10000.
    loss = std::min(loss, kFullLoss);
    const quint32 traffic = statistics.sentBytes + statistics.receivedBytes;
    m_nTotalLoss += std::min<quint32>(traffic * 10000u / static_cast<quint32>(loss), kMostLossStep);
  }
  if (loss < kBadLoss) {
    m_nHighLossRun = 0;
  } else {
    WarnBadNetwork(loss, sent);
  }

  // Others stop here, so the processor check and the charts below run for teachers only.
  if (!teacher) {
    m_nLastLoss = loss;
    return;
  }
  ++m_nTeacherEventCount;
  // Nine events out of ten look only for a slow stream, one at 1 to 79. The tenth takes the first
  // running stream at whatever rate, which lets a recovered one clear the processor flag; until
  // then the flag can outlast the slowness.
  const bool everyTenth = m_nTeacherEventCount % kCpuCheckEvery == 0;
  const auto first = std::find_if(statistics.local.begin(), statistics.local.end(), [&](const auto& stream) {
    return everyTenth ? stream.frameRate != 0 : stream.frameRate >= 1 && stream.frameRate <= kSlowestHealthyFrameRate;
  });
  if (first != statistics.local.end()) {
    CheckCPUUsage(statistics, first->frameRate);
  } else if (std::none_of(statistics.local.begin(), statistics.local.end(),
                          [](const auto& stream) { return stream.frameRate != 0; })) {
    // With every stream stopped nothing can stutter any more.
    m_bCpuHigh = false;
  }
  // Looked up again on each event until the label has been found.
  if (!m_pNetStatusLabel) {
    QLabel* label = nullptr;
    GetElementByNameFromWnd("net_status_lab", &label);
    m_pNetStatusLabel = label;
  }
  if (m_pNetStatusLabel && !m_ptrNetStatueWidget) {
    m_ptrNetStatueWidget = new CNetStatueWidget(m_pNetStatusLabel);
    m_ptrNetStatueWidget->move(0, 3);
    m_ptrNetStatueWidget->show();
    m_ptrNetStatueWidget->setToolTip(QCoreApplication::translate(
        "CUIStreamMonitorController", "图形含义:\n红色: 丢包程度\n黄色: CPU使用率\n灰色: 网络吞吐量"));
    // The hover link is made only when the strip is created, so a panel attached after that is not
    // linked to it.
    if (m_pLineSeriesWidget) {
      constexpr QPoint kPanelOffset(-170, 35);
      Zuz::UIUtil::AutoShow::ShowWhen(m_ptrNetStatueWidget, m_pLineSeriesWidget.get(),
                                      Zuz::UIUtil::AutoShow::ShowOnHover,
                                      {this, [this, kPanelOffset](QWidget* chart, QWidget*, bool) {
                                         if (m_pLineSeriesWidget && chart)
                                           m_pLineSeriesWidget->move(chart->mapToGlobal(QPoint()) + kPanelOffset);
                                       }});
    }
  }
  UpdateDataToChatWidgets(statistics);
  m_nLastLoss = loss;
}

// A bad event (at least 18 % loss): the thirtieth of a class, or a run of severe ones, warns and is reported.
void CUIStreamMonitorController::WarnBadNetwork(int loss, unsigned sent) {
  const bool teacher = IsForTeacherOrMgr();
  // Also lowers GetNetWorkMark by 10 for each bad event, from 100 down to no less than 10: three
  // events give 70.
  ++m_nBadNetCount;
  bool record = false;
  if (m_nBadNetCount % kWarnEveryBadEvents != 0) {
    // Bad but not severe: it breaks the run of extreme losses and adds nothing to the severe sum.
    if (loss < kSevereLoss) {
      m_nHighLossRun = 0;
      return;
    }
    m_nSevereLossSum += loss;
    if (m_nSevereLossSum >= kSevereSumLimit) {
      m_nSevereLossSum = 0;
      Zuz::UIUtil::ShowYellowTips(this,
                                  teacher ? Tr("网络非常不稳定，影响学生听课，建议检查网络，或切换到其他网络。")
                                          : Tr("检测到你的网络存在严重波动，这会降低上课质量。"),
                                  Zuz::UIUtil::YellowTips_Error, kTipMs);
      record = true;
    }
  } else {
    // A teacher sees this tip only while something is shared and the setting is not 0; the event
    // is recorded either way.
    if (teacher) {
      auto* room = TryFindController<Room>();
      if (room && room->GetAllShareType() != 0 &&
          BaseLib::Base::IntConfigOr("setting_ChangeMainWndColor", 1, true) != 0) {
        Zuz::UIUtil::ShowYellowTips(this, Tr("网络不稳定，学生听课可能会卡顿，建议插网线或靠近路由器。"),
                                    Zuz::UIUtil::YellowTips_Warning, kTipMs);
        Zuz::DataReport::CReport("unstablewifi_yellowtip").Submit(this);
      }
    } else {
      Zuz::UIUtil::ShowYellowTips(this, Tr("当前网络质量较差，这将影响您的上课的质量。"),
                                  Zuz::UIUtil::YellowTips_Warning, kTipMs);
    }
    record = true;
  }
  if (record) {
    // The report needs sent bytes, but the warning event below is fired without them too.
    if (sent != 0) {
      Zuz::DataReport::CReport report("BadNetwork");
      report.m_monitorId = kBadNetworkReportId;
      report.Val(1, 1).Val(2, loss).Submit(this);
    }
    Evt_BadNetWorkWarring warning;
    // 0 when the severe tip has just reset the sum, else the sum gathered so far.
    warning.nSevereLossSum = m_nSevereLossSum;
    warning.nLoss = loss;
    FireEvent(warning);
  }
  if (loss < kBreakingLoss) {
    m_nHighLossRun = 0;
    return;
  }
  // Compares before counting: five events in a row raise the run from 0 to 5, and the sixth
  // triggers the break. A loss below 9000 in between starts over.
  if (m_nHighLossRun++ >= kBreakingRun) {
    // Keeps further events from posting a second break while the first is pending;
    // OnRoomSeemsToBeBreaken then sets the run to 0.
    m_nHighLossRun = kRunAfterBreak;
    BaseLib::Base::PostDelayInMainThread(this, 0, [this] { OnRoomSeemsToBeBreaken(); });
  }
}

// Keeps two measures. The flag needs a busy processor and a rate of at most 79 and follows each
// check; the counter also takes rates of 80 to 84 and is not lowered by a good check, so the tip
// can come from scattered busy moments.
void CUIStreamMonitorController::CheckCPUUsage(const ZuzRoomStatParam& statistics, unsigned frameRate) {
  // The load is in hundredths of a percent, so this means above 75 %.
  const bool busy = statistics.systemCpu > kBusyCpu;
  const bool wasHigh = m_bCpuHigh;
  m_bCpuHigh = busy && frameRate <= kSlowestHealthyFrameRate;
  // The next two events count 9 and 10, so the check that can clear the flag comes after two
  // events, not up to ten.
  if (m_bCpuHigh && !wasHigh) m_nTeacherEventCount = kEventCountWhenHigh;
  if (busy && frameRate <= kCountedFrameRate) ++m_nCpuBusyCount;
  if (m_nCpuBusyCount > kBusyChecksBeforeTip) {
    // The tip comes at the 21st counted check; from -150 it takes 171 more to show it again.
    m_nCpuBusyCount = kBusyCountAfterTip;
    Zuz::UIUtil::ShowYellowTips(this, Tr("当前电脑运行卡顿，影响学生听课，请关闭其他无关软件。"),
                                Zuz::UIUtil::YellowTips_Information, kTipMs);
  }
}

void CUIStreamMonitorController::UpdateDataToChatWidgets(const ZuzRoomStatParam& statistics) {
  const int throughput = static_cast<int>(statistics.sentBytes + statistics.receivedBytes);
  const int cpu = statistics.systemCpu / 100;
  // Whole percent of both directions, unlike the teacher's rating, capped because the sum can pass
  // 100.
  const int loss = std::min((statistics.upLoss + statistics.downLoss) / 100, 100);
  const auto series = [](int id, QColor color, bool percent, float maximum, QString name = {}) {
    return LINE_DATA{.color = color,
                     .bPercent = percent,
                     .fMaxValue = maximum,
                     .nLineId = id,
                     .nCountX = kChartSlots,
                     .strName = std::move(name)};
  };
  if (m_ptrNetStatueWidget) {
    // Values for an unregistered chart would be dropped, so the chart comes first; its default id
    // is 0.
    if (!m_ptrNetStatueWidget->ChartIsExist(0)) m_ptrNetStatueWidget->PushPainterData(CHAT_DATA{});
    m_ptrNetStatueWidget->PushPainterLineData(0, series(0, QColor(150, 150, 150, 100), false, 1000), throughput,
                                              kChartSlots);
    m_ptrNetStatueWidget->PushPainterLineData(0, series(2, QColor(209, 172, 47, 200), true, 0), cpu, kChartSlots);
    // Pushed last because bars are painted in order of registration, which leaves the loss on top
    // of throughput and processor load.
    m_ptrNetStatueWidget->PushPainterLineData(0, series(1, QColor(209, 6, 40, 200), true, 100), loss, kChartSlots);
    if (m_ptrNetStatueWidget->isVisible()) m_ptrNetStatueWidget->update();
  }
  if (!m_pLineSeriesWidget) return;
  constexpr int kTrafficTop = 40;
  constexpr int kCpuTop = 130;
  CLineSeriesWidget& panel = *m_pLineSeriesWidget;
  // Traffic and loss share this chart, whose scale starts at 0 and grows with the traffic; the
  // loss is stretched to it as a percentage.
  if (!panel.ChartIsExist(0)) panel.PushPainterData({.fMaxValue = 0, .nTop = kTrafficTop, .nChartId = 0});
  panel.PushPainterLineData(0, series(0, QColor(20, 174, 107), false, 1200, Tr("数据流量")), throughput, kChartSlots);
  panel.PushPainterLineData(0, series(1, QColor(209, 6, 40), true, 0, Tr("丢包率")), loss, kChartSlots);
  // Starting at 100 makes the processor's percentages plot at their own values from the first
  // paint.
  if (!panel.ChartIsExist(1)) panel.PushPainterData({.fMaxValue = 100, .nTop = kCpuTop, .nChartId = 1});
  panel.PushPainterLineData(1, series(2, QColor(209, 172, 47), true, 0, Tr("CPU使用率")), cpu, kChartSlots);
  if (panel.isVisible()) {
    // Comes after the pushes, so that the legend, built on the first call only, finds all three
    // series.
    panel.PaintTitle();
    panel.update();
  }
}

void CUIStreamMonitorController::OnRoomSeemsToBeBreaken() {
  if (!ZUZ_CHECK_AS(RequireCheck, !m_bIsUserProcessingRoomBreak, "!m_bIsUserProcessingRoomBreak")) return;
  m_nHighLossRun = 0;
  // Makes a call that arrives while OnRoomConnectBreak is still running stop at the check above.
  m_bIsUserProcessingRoomBreak = true;
  ZUZ_WARN("丢包率过高, 判定为断房了");
  if (auto* room = TryFindController<Room>()) room->OnRoomConnectBreak(kBreakCode, Tr("累计丢包率过高。"));
  m_bIsUserProcessingRoomBreak = false;
}

// The first eight clicks of a run do nothing; after them a Control-click opens the diagnostic window, and one with
// Shift as well copies the term id.
void CUIStreamMonitorController::OnStreamMonitorBtnClick() {
  // Static, so the count is shared by all controllers of the process and is not reset: after eight
  // clicks a single Control-click is enough.
  static int clickCount = 0;
  if (clickCount++ < kHiddenGestureClicks || !(QApplication::keyboardModifiers() & Qt::ControlModifier)) return;
  if (QApplication::keyboardModifiers() & Qt::ShiftModifier) {
    if (QClipboard* clipboard = QApplication::clipboard()) {
      clipboard->setText(QString::number(GetTermID()));
      Zuz::UIUtil::ShowToast(Tr("已经复制termid"), 0);
    }
    return;
  }
  auto* pMonitor = TryFindController<IUIStreamMonitorWndController>();
  // An existing window controller is reused; otherwise one is created and looked up again, since
  // the creating call's result is not used.
  if (!pMonitor) {
    Zuz::Core::CreateGFObjectInContext(GetContextID(), IUIStreamMonitorWndController::xtml);
    pMonitor = TryFindController<IUIStreamMonitorWndController>();
  }
  if (!ZUZ_CHECK_POINTER(pMonitor)) return;
  pMonitor->ShowWnd();
}
