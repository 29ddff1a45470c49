/*
 * Runs the RTMP server process for the teacher's video share and turns its console output into
 * share actions. The plug-in check or the restore offer leads to OnClickOpenRtmpPage, which builds
 * the window and clicks the switch if the stored state is on. OnRtmpSwitchClicked then starts or
 * kills the process, and HandleRtmpSvrOutputInfo cuts what the process prints into lines that
 * start or pause the share. The stored open state links one run to the next: it is set when the
 * switch starts the server and cleared when the switch stops it or the restore offer is declined.
 */
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QNetworkInterface>
#include <QRandomGenerator>

#include "lite/application/Brisa/interfaces/plugin_manage.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/VideoShare/video_file_share_tab_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/mic_and_speaker.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/system/settings.h"

// The local RTMP server comes as a plug-in. The client starts it with the address to listen at and the route that
// pushes must take, shows the push address, and shares the push while the server reports one.

namespace {

constexpr char kPluginName[] = "ZuzRtmpServer";
constexpr char kRtmpSvrExe[] = "ZuzRtmpServer.exe";
// The route that the server accepts, a deployment setting; the value is the service's own.
constexpr char kRouteSetting[] = "rtmp_push_route";
constexpr char kRtmpKeyRoute[] = "vomqa/lekstrun";
constexpr char kRtmpWindow[] = "://ForZuz/LiveClassRoom/Teacher/ClassRoomRtmpWnd.ui";
constexpr char kOpenStateSetting[] = "VideoFileShareTab_RtmpOpenStat";
constexpr char kPortSetting[] = "VideoFileShareTab_RtmpSvrPort";
constexpr char kMonitorTipSetting[] = "VideoFileShareTab_RtmpMonitorFlag";
// The stored count of hints climbs from 0 to this number and then stays there.
constexpr int kMonitorTipTimes = 5;
// Both markers are searched for inside the server's output lines, case included, so they must
// match what the plug-in prints to the letter.
constexpr char kStartedMarker[] = "The server has started streaming.";
constexpr char kStoppedMarker[] = "The server has stopped streaming.";
constexpr int kCommandWaitMs = 30000;
// New ports are drawn from 50000 to 59999: this base plus a random number from 0 to 9999.
constexpr int kFirstPort = 50000;
constexpr int kPortRange = 10000;
constexpr unsigned kBoxTimeoutMs = 1800000;

// Used twice when the server starts, for its -pass argument and for the end of the push address,
// so that a push to the shown address takes the route the server was told.
QString Route() { return QString::fromStdString(platform::system::SettingString(kRouteSetting, kRtmpKeyRoute)); }

// The standard output of a system command, up to its first zero byte; empty when the command cannot run.
QString OutputOf(const QString& program, const QStringList& arguments) {
  // Blocks the calling thread for up to 30 seconds. A program that cannot start and one that runs
  // out of time both give an empty text, which the callers read as "not found".
  QProcess process;
  process.start(program, arguments, QIODevice::ReadOnly);
  if (!process.waitForFinished(kCommandWaitMs)) return {};
  QByteArray output = process.readAllStandardOutput();
  if (const int zero = output.indexOf('\0'); zero >= 0) output.truncate(zero);
  return QString::fromUtf8(output);
}

bool IsFailureState(ZuzPluginState state) {
  return state == 2 || state == PluginState_DownloadFailed || state == PluginState_VerifyFailed ||
         state == PluginState_UnpackFailed;
}

}  // namespace

// Adds the slash only where it is missing: "D:/p" and "D:/p/" both give "D:/p/ZuzRtmpServer.exe".
// An empty folder gives the bare file name, without a leading slash.
QString CUIClassRoomVideoFileShareTabPageController::RtmpServerProgram(const QString& pluginFolder) {
  QString folder = pluginFolder;
  if (!folder.isEmpty() && !folder.endsWith('/')) folder += '/';
  return folder + kRtmpSvrExe;
}

// The window opens from the callback, not from here. A ready plug-in whose program is on disk
// leads to OnClickOpenRtmpPage, a failure shows its message, and the remaining states pass without
// effect.
void CUIClassRoomVideoFileShareTabPageController::CheckIfNeedDownloadRtmpSvrPlugin() {
  auto* plugins = Zuz::Core::FindGlobalController<IPluginManageCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, plugins, "ptrPluginMgr")) return;
  plugins->CheckAndDownloadPluginIfNeed({this,
                                         [this, plugins](ZuzPluginState state, QString, int, QString message) {
                                           if (IsFailureState(state)) {
                                             Zuz::UIUtil::ShowToast(QString("下载失败:%1").arg(message));
                                           } else if (plugins->IsPluginReady(state)) {
                                             const QString exe =
                                                 RtmpServerProgram(plugins->GetPluginDir(kPluginName, true));
                                             if (Zuz::Misc::IsFileExist(exe)) {
                                               OnClickOpenRtmpPage(exe);
                                             } else {
                                               Zuz::UIUtil::ShowToast("错误: RTMP服务进程不存在!");
                                             }
                                           }
                                           return true;
                                         }},
                                        kPluginName, true, GetHostControl());
}

// The window is built once and shown again on later calls. Closing merely hides it, so the server
// and the address line outlive the close. Children are found by their full object name, including
// the part after the space.
void CUIClassRoomVideoFileShareTabPageController::OnClickOpenRtmpPage(const QString& exe) {
  if (!m_rtmpRootWindow) {
    QWidget* built = nullptr;
    Zuz::Core::CreateGFObjectInContext(GetContextID(), kRtmpWindow, &built, GetHostControl());
    m_rtmpRootWindow = qobject_cast<CZuzRootWindowWidget*>(built);
    if (!ZUZ_CHECK_AS(SafePointerCheck, m_rtmpRootWindow, "m_rtmpRootWindow")) return;
    m_rtmpRootWindow->setObjectName("RtmpPreWnd");
    m_rtmpRootWindow->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NormalTitle);
    m_rtmpRootWindow->SetHideOnClose(true);
    m_rtmpRootWindow->SetRootWinTitleElidedText("推流服务设置");
    QPointer<QAbstractButton> copy = m_rtmpRootWindow->findChild<QAbstractButton*>("copyUrlBtn ZuzSmallBtn");
    m_rtmpShareLine = m_rtmpRootWindow->findChild<QLineEdit*>("rtmpUrlLine");
    m_ptrOpenSvrBtn = m_rtmpRootWindow->findChild<QAbstractButton*>("StartRtmpSvrBtn ZuzOnOffCheckBtn");
    if (!ZUZ_CHECK_AS(SafePointerCheck, copy, "copyUrlBtn") ||
        !ZUZ_CHECK_AS(SafePointerCheck, m_rtmpShareLine, "m_rtmpShareLine") ||
        !ZUZ_CHECK_AS(SafePointerCheck, m_ptrOpenSvrBtn, "m_ptrOpenSvrBtn")) {
      return;
    }
    // There is nothing to copy until the switch has started the server, which enables this button.
    copy->setEnabled(false);
    m_rtmpShareLine->clear();
    // A checkable button flips before it emits clicked, so OnRtmpSwitchClicked already finds the
    // new look and goes by the process state instead.
    m_ptrOpenSvrBtn->setCheckable(true);
    connect(copy, &QAbstractButton::clicked, this, [this] {
      if (QClipboard* clipboard = QApplication::clipboard(); clipboard && m_rtmpShareLine) {
        clipboard->setText(m_rtmpShareLine->text());
      } else {
        ZUZ_WARN("复制推流地址: 没有剪贴板");
      }
      Zuz::UIUtil::ShowToast("复制成功");
    });
    if (!m_rtmpProcess) {
      // A server left running by an earlier client would hold the port.
      if (OutputOf("tasklist", {}).contains(kRtmpSvrExe)) {
        ZUZ_INFO("已有rtmp进程在运行，尝试杀掉该进程");
        // Matches by image name and ends by force; execute returns after taskkill has finished, so
        // the new process object is made afterwards.
        QProcess::execute("taskkill", {"/im", kRtmpSvrExe, "/f"});
      }
      // The window owns the process object. Deleting the window deletes it too, and QProcess kills
      // a program that is still running at that point.
      m_rtmpProcess = new QProcess(m_rtmpRootWindow);
      connect(m_rtmpProcess, &QProcess::readyReadStandardOutput, this, [this] { HandleRtmpSvrOutputInfo(); });
      connect(m_rtmpProcess, &QProcess::readyReadStandardError, this, [this] { HandleRtmpSvrOutputInfo(); });
      // A start that fails is said so, where it would otherwise look like a server that listens.
      connect(m_rtmpProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Killing the server from the switch also raises this signal, as Crashed, and that must
        // not be reported as a missing program.
        if (error != QProcess::FailedToStart) return;
        Zuz::UIUtil::ShowToast("无法找到rtmp服务进程");
        if (m_ptrOpenSvrBtn) m_ptrOpenSvrBtn->setChecked(false);
        if (m_rtmpShareLine) m_rtmpShareLine->clear();
        BaseLib::Base::SetConfig(kOpenStateSetting, false, true);
      });
    }
    // The program path is captured when the window is built; a later call with another path does
    // not change what the switch starts.
    connect(m_ptrOpenSvrBtn, &QAbstractButton::clicked, this, [this, exe, copy] { OnRtmpSwitchClicked(exe, copy); });
  }
  bool wasOn = false;
  if (QVariant stored; BaseLib::Base::GetConfig(kOpenStateSetting, stored, true)) wasOn = stored.toBool();
  // An RTMP switch that was on stays on.
  if (wasOn && m_ptrOpenSvrBtn && !m_ptrOpenSvrBtn->isChecked()) {
    Zuz::UIUtil::ShowToast("RTMP服务上一次的状态为打开 , 本次自动启动");
    // click() runs OnRtmpSwitchClicked before it returns, so the address is in place when the
    // window shows. The check above matters because a click on a running server would stop it.
    m_ptrOpenSvrBtn->click();
  }
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_rtmpRootWindow, "m_rtmpRootWindow")) return;
  m_rtmpRootWindow->show();
  m_rtmpRootWindow->raise();
}

// Serves both directions: a process that is starting or running is stopped, otherwise a new one is
// started. The process state decides, not the look of the button.
void CUIClassRoomVideoFileShareTabPageController::OnRtmpSwitchClicked(const QString& exe,
                                                                      QPointer<QAbstractButton> copyButton) {
  if (!m_rtmpProcess || !m_ptrOpenSvrBtn || !m_rtmpShareLine) return;
  if (m_rtmpProcess->state() != QProcess::NotRunning) {
    // A killed server does not get to print its stopped line, so the steps HandleRtmpSvrLine takes
    // for that line are done here by hand.
    m_bRtmpSvrStreaming = false;
    SetRecoverRtmpPanelVisible(false);
    PauseShare(true);
    RestoreUI();
    m_rtmpProcess->kill();
    // Once the process is gone its state reads NotRunning, so the next click starts a server
    // instead of stopping one, and the port is released.
    m_rtmpProcess->waitForFinished();
    m_rtmpShareLine->clear();
    Zuz::UIUtil::ShowToast("RTMP服务已关闭");
    m_ptrOpenSvrBtn->setChecked(false);
    BaseLib::Base::SetConfig(kOpenStateSetting, false, true);
    if (copyButton) copyButton->setEnabled(false);
    return;
  }
  if (!Zuz::Misc::IsFileExist(exe)) {
    Zuz::UIUtil::ShowToast("无法找到rtmp服务进程");
    // The click has already flipped the switch; flipping it again puts back the look it had
    // before.
    m_ptrOpenSvrBtn->setChecked(!m_ptrOpenSvrBtn->isChecked());
    return;
  }
  const int port = GetAvailablePort();
  ZUZ_INFO("获取到可用端口:{}，用于建立rtmp本地监听", port);
  const QString ip = GetCurIPAddress();
  // The plug-in's archive keeps no file modes.
  QFile(exe).setPermissions(QFile(exe).permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
  // An unfinished line from the last run must not be joined to the first line of this one.
  m_rtmpOutput.clear();
  // The server listens at the same ip, port and route that form the push address shown below, so
  // change the two together.
  m_rtmpProcess->start(exe, {QString("-addr=%1:%2").arg(ip).arg(port), QString("-pass=%1").arg(Route())},
                       QIODevice::ReadWrite);
  m_rtmpShareLine->setText(QString("rtmp://%1:%2/").arg(ip).arg(port) + Route());
  Zuz::UIUtil::ShowToast("RTMP服务已启动 , 请复制推流地址进行下一步操作");
  m_ptrOpenSvrBtn->setChecked(true);
  BaseLib::Base::SetConfig(kOpenStateSetting, true, true);
  if (copyButton) copyButton->setEnabled(true);
}

// Keeps the stored port while it is free, so that the push address changes as little as possible.
// If stored 50123 is taken, port becomes 0, a random one such as 57310 is drawn, and the first
// free one is stored and returned.
int CUIClassRoomVideoFileShareTabPageController::GetAvailablePort() {
  int port = BaseLib::Base::IntConfigOr(kPortSetting, 0, true);
  for (;;) {
    if (port == 0) port = kFirstPort + static_cast<int>(QRandomGenerator::global()->bounded(kPortRange));
    if (IsPortAvailable(port)) {
      BaseLib::Base::SetIntConfig(kPortSetting, port, true);
      return port;
    }
    port = 0;
  }
}

// The output of netstat -ano also lists process ids, so an id of 50123 rules out port 50123 as
// well. If netstat cannot run, the text is empty and the port counts as free.
bool CUIClassRoomVideoFileShareTabPageController::IsPortAvailable(int port) {
  // A plain search, so that a longer number holding the port's digits also counts as taken.
  return !OutputOf("netstat", {"-ano"}).contains(QString::number(port));
}

// Takes the first IPv4 address in Qt's order that is neither localhost nor all zeros. Without a
// network it falls back to localhost, which a push from the same machine can still reach.
QString CUIClassRoomVideoFileShareTabPageController::GetCurIPAddress() {
  for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
    if (address.protocol() != QAbstractSocket::IPv4Protocol) continue;
    if (address == QHostAddress(QHostAddress::LocalHost) || address.toIPv4Address() == 0) continue;
    return address.toString();
  }
  return "127.0.0.1";
}

void CUIClassRoomVideoFileShareTabPageController::HandleRtmpSvrOutputInfo() {
  if (!m_rtmpProcess) return;
  // Error text is logged and drives nothing; the markers are looked for in standard output.
  if (const QByteArray errors = m_rtmpProcess->readAllStandardError(); !errors.isEmpty())
    ZUZ_ERROR("Rtmp进程错误: {}", QString::fromUtf8(errors));
  const QByteArray output = m_rtmpProcess->readAllStandardOutput();
  if (output.isEmpty()) return;
  ZUZ_INFO("Rtmp进程信息: {}", QString::fromUtf8(output));
  // Each line in its order, so that a push that begins and ends within one read leaves the share stopped.
  m_rtmpOutput += output;
  // Output arrives in pieces of any size, so the tail after the last newline waits for the next
  // read. If "The server has star" comes first and "ted streaming." with its newline second, the
  // first read handles nothing and the second handles the whole line.
  for (int end = m_rtmpOutput.indexOf('\n'); end >= 0; end = m_rtmpOutput.indexOf('\n')) {
    const QByteArray line = m_rtmpOutput.left(end);
    m_rtmpOutput.remove(0, end + 1);
    HandleRtmpSvrLine(line);
  }
}

void CUIClassRoomVideoFileShareTabPageController::HandleRtmpSvrLine(const QByteArray& line) {
  if (line.contains(kStartedMarker)) {
    // Set even when the share is refused below, because StopVideoShare reads it to decide whether
    // to show the recover panel.
    m_bRtmpSvrStreaming = true;
    if (!m_rtmpShareLine || !StartShare(m_rtmpShareLine->text())) {
      Zuz::UIUtil::ShowToast("本地RTMP推流服务检查到推流，但是当前不在多媒体模式，不进行分享");
      return;
    }
    Zuz::UIUtil::ShowToast("RTMP服务推流，开始分享");
    const int shown = BaseLib::Base::IntConfigOr(kMonitorTipSetting, 0, true);
    // With 4 stored the hint shows for the fifth time and 5 is stored; after that the test fails.
    if (shown < kMonitorTipTimes) {
      auto* speaker = TryFindController<IUIMicAndSpeakerController>();
      if (ZUZ_CHECK_AS(SafePointerCheck, speaker, "pSpeaker"))
        speaker->ShowBubbletipsOnSpeakerBtn("点击这里可以关闭推流声音的侦听");
      BaseLib::Base::SetIntConfig(kMonitorTipSetting, shown + 1, true);
    }
  } else if (line.contains(kStoppedMarker)) {
    m_bRtmpSvrStreaming = false;
    SetRecoverRtmpPanelVisible(false);
    Zuz::UIUtil::ShowToast("RTMP服务断流，停止分享");
    // True means a net stream, for which no play position is saved.
    PauseShare(true);
    RestoreUI();
  }
}

void CUIClassRoomVideoFileShareTabPageController::SetRecoverRtmpPanelVisible(bool visible) {
  QPointer<QWidget> panel;
  if (GetElementByNameFromHost("RecoverRtmpParent", panel)) {
    panel->setVisible(visible);
  } else {
    ZUZ_REPORT(SafePointerCheck, "ptrRecoverRtmpParent");
  }
}

// Called on entering the media tab with no share under way. Yes opens the page, which finds the
// stored state still on and starts the server. Another answer, or a room without the Wavo SDK,
// falls through to the last line, so the question does not come back at the next switch.
void CUIClassRoomVideoFileShareTabPageController::OfferToRestoreRtmp() {
  QVariant stored;
  if (!BaseLib::Base::GetConfig(kOpenStateSetting, stored, true) || !stored.toBool()) return;
  auto* room = TryFindController<IVideoRoomCoreController>();
  if (room && room->IsUseingWavoSDK()) {
    const auto answer = Zuz::UIUtil::ShowMsgBoxDoModel_UnSafe(
        GetHostControl(), "检测到上一次rtmp推流分享未关闭，是否继续分享？", "提示",
        CZuzMsgBoxWidget::ZuzMsgBox_MB_YESNO, true, {}, {}, {}, 0, kBoxTimeoutMs);
    if (answer == CZuzMsgBoxWidget::ZuzMsgBox_IDYES) {
      auto* plugins = Zuz::Core::FindGlobalController<IPluginManageCoreController>();
      if (!ZUZ_CHECK_AS(AssertCheck, plugins, "ptrPluginMgr")) return;
      const QString exe = RtmpServerProgram(plugins->GetPluginDir(kPluginName, true));
      if (Zuz::Misc::IsFileExist(exe)) {
        OnClickOpenRtmpPage(exe);
      } else {
        Zuz::UIUtil::ShowToast("错误: RTMP服务进程不存在!");
      }
      return;
    }
  }
  BaseLib::Base::SetConfig(kOpenStateSetting, false, true);
}
