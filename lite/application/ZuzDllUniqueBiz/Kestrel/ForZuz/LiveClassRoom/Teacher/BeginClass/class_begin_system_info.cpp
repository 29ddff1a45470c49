/*
 * Gathers facts about the teacher's machine and turns them into an HTML text for a label before
 * the class. StartSystemInfo asks for an early refresh and a repeating one, and both run
 * UpdateSystemInfo on the main thread. That method takes the CPU load and device names from the
 * video room, hands copies of them to a pool thread that reads the hardware facts and joins the
 * paragraphs, and comes back to the main thread to set the label.
 */
#include <QTimer>

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/misc/wifi_quality.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/BeginClass/class_begin_controller.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/local_hardware_info.h"

namespace {

constexpr int kFirstUpdateMs = 200;
constexpr int kUpdateMs = 3000;
// A quality of 80 or more is shown plainly, 65 to 79 as fair with a hint, and 64 or less as poor
// with a warning.
constexpr unsigned kGoodWifi = 79;
constexpr unsigned kFairWifi = 65;
constexpr int kRoomEntered = 1;
constexpr char kWarning[] = "#FF4444";
constexpr char kDevices[] = "#FFDC80";

QString Paragraph(const QString& text, const char* colour = nullptr) {
  // Both values go in with one arg call, so a percent sign inside the text is not taken for a
  // placeholder.
  return colour ? QString("<p><font color=\"%1\">%2</font></p>").arg(colour, text.toHtmlEscaped())
                : QString("<p>%1</p>").arg(text.toHtmlEscaped());
}

QString NetworkParagraphs() {
  unsigned quality = 0;
  // When the wifi query returns false, the connection is presented as wired.
  if (!Zuz::Server::GetWifiQuality::GetWifiQuality(quality)) return Paragraph("网络类型: 有线");
  const QString gap = "&nbsp;&nbsp;&nbsp;&nbsp;";
  if (quality > kGoodWifi) return QString("<p>网络类型: wifi%1信号质量: %2%</p>").arg(gap).arg(quality);
  if (quality >= kFairWifi) {
    return QString("<p>网络类型: wifi%1信号质量: 一般(%2%)</p>").arg(gap).arg(quality) +
           QString("<p>%1请尽量使用有线网络或者调整位置获得更好信号质量</p>").arg(gap);
  }
  return QString("<p>网络类型: wifi%1信号质量: 较差(%2%)</p>").arg(gap).arg(quality) +
         QString("<p>%1<font color=\"%2\">强烈建议使用有线网络或者改善wifi信号质量</font></p>").arg(gap, kWarning);
}

}  // namespace

// One timer for the panel's life, however often the room is entered.
void CUIClassBeginAndMarqueeControllerForTeacher::StartSystemInfo() {
  BaseLib::Base::PostDelayInMainThread(this, kFirstUpdateMs, [this] { UpdateSystemInfo(); });
  if (!m_pSystemInfoTimer) BaseLib::Base::SetTimer(this, m_pSystemInfoTimer, kUpdateMs, [this] { UpdateSystemInfo(); });
}

void CUIClassBeginAndMarqueeControllerForTeacher::UpdateSystemInfo() {
  // Leaves before any slow reading when there is no visible label to fill or the class has begun.
  if (!IsForD12Class() || m_bClassBegun || !m_ptrBeforeClassInfoLabel || !m_ptrBeforeClassInfoLabel->isVisible())
    return;
  auto* room = TryFindController<IVideoRoomCoreController>();
  if (!room || room->GetSDKOperatorNN()->GetVideoRoomState() != kRoomEntered) return;
  // The load is divided by 100 for display, so 2550 shows as 25%.
  const unsigned cpu = room->GetSystemCpuUsage();
  CAVSdkOperator& op = *room->GetSDKOperatorNN();
  const QString mic = op.GetSelectedMicName();
  const QString camera = op.GetSelectedCameraName();
  QString devices;
  if (!mic.isEmpty() && !camera.isEmpty()) {
    devices = Paragraph(QString("麦克风: %1  摄像头: %2").arg(mic, camera), kDevices);
  } else {
    devices = mic.isEmpty() ? Paragraph("注意：麦克风未连接", kWarning) : Paragraph("麦克风:" + mic);
    devices += camera.isEmpty() ? Paragraph("注意：摄像头未连接", kWarning) : Paragraph("摄像头:" + camera);
  }
  // The machine's facts are slow to read, so they are read on the pool; the label is written here.
  const QPointer self(this);
  BaseLib::Base::PostDelayInSubThread(this, 0, [self, cpu, devices] {
    QString html = "<html><body><p align=\"center\"><span style=\"font-size:14pt\">欢迎老师</span></p>";
    html += Paragraph("电脑: " + CLocalHardwareInfo::GetComputerProductName());
    html += Paragraph(QString("CPU: %1 (负载%2%)").arg(CLocalHardwareInfo::GetCPUName()).arg(cpu / 100));
    html += Paragraph("内存: " + CLocalHardwareInfo::GetMemoryInfo());
    html += NetworkParagraphs() + devices + Paragraph("建议退出的程序:");
    // chopped(4) cuts off the closing "</p>" that Paragraph added, and the string appended after
    // it closes the paragraph again.
    html += Paragraph(CLocalHardwareInfo::GetProcressSuggset()).chopped(4) + "</p></body></html>";
    // The panel may be destroyed while the pool works, so self is tested again on the main thread
    // before the label is used.
    BaseLib::Base::PostDelayInMainThread(self, 0, [self, html] {
      if (!self || !self->m_ptrBeforeClassInfoLabel) return;
      ZUZ_LOG("evnCheck", "{}", html);
      self->m_ptrBeforeClassInfoLabel->setText(html);
    });
  });
}
