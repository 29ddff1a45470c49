// The SDK's log lines: copied into the trace, and the few that matter turned into values for the state report,
// notices, prompts and recoveries.
//
// The lines come on the thread that the room logs on. Here only the plain values that the state report reads are
// written; everything that touches the user interface, the tables or the process-wide state is posted to the main
// thread, bound to the controller.

#include <algorithm>
#include <cstdio>
#include <optional>

#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/debug/debug_util.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/util/ui_service.h"

namespace {

// The SDK's levels above this are its verbose ones.
constexpr int kLevelOfInterest = 3;
constexpr int kEncoderStartsIn4s = 20;
constexpr int kTcpToastDelayMs = 2000;
constexpr int kCameraBusyToastDelayMs = 2000;
constexpr int kDeviceChangeDelayMs = 500;
constexpr int kRedirectRoleDelayMs = 2000;
constexpr unsigned kBoxTimeoutMs = 1800000;
// The capture-failure recovery reconnects at most this often in the whole process.
constexpr quint64 kReconnectIntervalMs = 300000;
constexpr unsigned kAudioCaptureBreak = 4;
// Camera events of the older SDK.
constexpr int kCameraInUse = 6;
constexpr int kCameraTimeout = 10;
// How many characters after a pattern are read as its number.
constexpr int kCodeDigits = 4;
// A receive buffer this deep, in milliseconds, marks the user's network as poor.
constexpr int kBadBufferMs = 4000;
constexpr int kSlowBufferMs = 1000;
constexpr int kQualityBad = 5;
constexpr int kQualityPoor = 3;
constexpr qint64 kShareRightFailed = 9999;

constexpr char kTcpNotice[] = "正在尝试TCP通道连接音视频服务器";
constexpr char kEndpointLine[] = "AVEndpointImpl           | identifier = ";
constexpr char kStatisticsUser[] = "]UID[";

// Where the pattern stands in the line, when it stands after the line's first character.
qsizetype After1st(const QString& line, const char* pattern) {
  // A match at index 0 is reported as -1 like no match at all, so the result is never 0 and
  // callers may test either for more than 0 or for less than 0.
  const qsizetype at = line.indexOf(QLatin1String(pattern));
  return at >= 1 ? at : -1;
}

// The whole piece must be one number once its outer spaces are trimmed: " 12 " gives 12, "12ab"
// gives nothing. A line shorter than the asked length simply yields a shorter piece.
std::optional<int> IntAt(const QString& line, qsizetype from, qsizetype length) {
  bool ok = false;
  const int value = line.mid(from, length).trimmed().toInt(&ok);
  return ok ? std::optional(value) : std::nullopt;
}

// Can be called from the logging thread: the text moves into a task for the main thread, which
// shows it.
void Toast(CVideoRoomCoreController* controller, int delayMs, QString text) {
  BaseLib::Base::PostDelayInMainThread(controller, delayMs,
                                       [text = std::move(text)] { BaseLib::UIUtil::BaseShowToast(text); });
}

// Stricter than Qt's own conversion, which also takes outer spaces and a sign. The test for empty
// is needed because all_of is true for an empty range.
bool IsDecimal(const QString& text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Shared by all controllers. It has no lock, so it must be touched only on the main thread; the
// log handlers post their writes there.
std::map<quint64, quint64> CVideoRoomCoreController::s_mapTinyidToUin;

// With "[Mic] id name:Mic A, guid:{1}]" the name becomes "Mic A" and the guid "{1}". If a mark is
// missing or the two are out of order, both outputs keep what the caller put in.
void GetDeviceNameAndGUIDFromSDKLog(QString line, QString& name, QString& guid) {
  constexpr int kNameMark = 6;  // " name:"
  constexpr int kGuidMark = 7;  // ", guid:"
  const qsizetype n = line.indexOf(QLatin1String(" name:"));
  const qsizetype g = line.indexOf(QLatin1String(", guid:"));
  // This one test also covers missing marks: a missing name gives -1, which is below the limit,
  // and a missing guid gives -1, which is below any name position.
  if (n <= kNameMark || n >= g) return;
  name = line.mid(n + kNameMark, g - n - kNameMark);
  // The line ends in one character after the id.
  guid = line.mid(g + kGuidMark, line.size() - g - kGuidMark - 1);
}

void CVideoRoomCoreController::OnPellixLog(QString line) { ZUZ_TRACE(ZUZ_LOG_VERBOSE, "[RoomLog]{}", line); }

// The SDK's logging thread.
void CVideoRoomCoreController::OnRealPellixLog(QString line, int level) {
  // Without the Wavo logs each line goes through the table of patterns; with them only the checks
  // below apply, and the line is then traced whole.
  if (!m_bWavoRoomLogs) return FliterImportantLogToErrorTracer(line);
  if (level > kLevelOfInterest) return BaseLib::Debug::TraceToErrorCollectorRaw(ZUZ_LOG_SDK | ZUZ_LOG_WARNING, line);
  if (line.startsWith("Init video encoder")) {
    BaseLib::Debug::AssertCallFrequencyLimitIn4Second("init code频率太高", kEncoderStartsIn4s);
  } else if (!(m_SelfDiagnostic.m_isMainStreamIDMatched && m_SelfDiagnostic.m_isSubStreamIDMatched) &&
             line.contains("Network: Signal: {cmd:RequestEnterRoom")) {
    // The ids are read here on the logging thread, so the lock keeps them from changing between
    // the two comparisons.
    const std::lock_guard lock(m_streamIdMutex);
    const auto matches = [&line](const std::string& id) {
      // An empty id has nothing to compare and counts as matched.
      return id.empty() || line.contains(QString::fromStdString(id));
    };
    // These flags are only raised here, never lowered. Once both are up, the outer condition stops
    // searching lines for the request. CheckOwnStreams reads the same flags for its report.
    if (matches(m_streamIdAux)) m_SelfDiagnostic.m_isSubStreamIDMatched = true;
    if (matches(m_streamIdMain)) m_SelfDiagnostic.m_isMainStreamIDMatched = true;
    ZUZ_CHECK_AS(FaultCheck, m_SelfDiagnostic.m_isSubStreamIDMatched || m_SelfDiagnostic.m_isMainStreamIDMatched,
                 "m_SelfDiagnostic.m_isSubStreamIDMatched || m_SelfDiagnostic.m_isMainStreamIDMatched");
    if (line.contains("protocol:TCP")) Toast(this, kTcpToastDelayMs, kTcpNotice);
  }
  BaseLib::Debug::TraceToErrorCollectorRaw(ZUZ_LOG_SDK, line);
}

// The first pattern found after the line's first character decides; a line that holds none is dropped.
void CVideoRoomCoreController::FliterImportantLogToErrorTracer(QString& line) {
  using Handle = void (*)(CVideoRoomCoreController&, const QString& line, qsizetype at);
  struct Rule {
    const char* pattern;
    Handle handle;
  };
  // The order matters: a qos_udt line that also mentions a timeout goes to the first rule alone.
  // Each handler gets the position where its pattern starts. The lambdas capture nothing, as they
  // must to fit a plain function pointer, so the controller is passed in.
  static const Rule kRules[] = {
      {"qos_udt",
       [](CVideoRoomCoreController& self, const QString& line, qsizetype at) {
         if (const qsizetype queue = After1st(line, "recvq "); queue > 0) {
           bool ok = false;
           // The mark is six characters long and the number must run to the end of the line:
           // "recvq 120" stores 120, while "recvq 120 ms" leaves the old depth.
           const QString rest = line.mid(queue + 6);
           const unsigned depth = rest.toUInt(&ok);
           if (ok && IsDecimal(rest)) self.m_uRecvBuf = depth;
         }
         ZUZ_TRACE(ZUZ_LOG_SDK, "[qos_udt]: {}", line.mid(at));
       }},
      {"timeout", &CVideoRoomCoreController::OnSdkTimeoutLine},
      {"Timeout", &CVideoRoomCoreController::OnSdkTimeoutLine},
      {"m_nEstJitterMs", [](CVideoRoomCoreController&, const QString& line,
                            qsizetype) { ZUZ_TRACE(ZUZ_LOG_SDK, "[接收音频]: {}", line); }},
      {":RequestViewList", [](CVideoRoomCoreController&, const QString& line,
                              qsizetype) { ZUZ_TRACE(ZUZ_LOG_SDK, "[RequestView]: {}", line); }},
      {"ANS Flag(",
       [](CVideoRoomCoreController& self, const QString& line, qsizetype at) {
         // The pattern is nine characters long, so "ANS Flag(2)" yields 2. Without a closing
         // bracket or a whole number, the last flag stays.
         const qsizetype from = at + 9;
         const qsizetype close = line.indexOf(')', from);
         if (close < 0) return;
         bool ok = false;
         const int flag = line.mid(from, close - from).toInt(&ok);
         if (!ok) return;
         ZUZ_TRACE(ZUZ_LOG_SDK, "[音频降噪]: {}", flag);
         self.m_ansFlag = flag;
       }},
      {"NEWGOPLOG::Decoder WARNING!!!",
       [](CVideoRoomCoreController&, const QString& line, qsizetype) { ZUZ_WARN("[SDK Decoder]: {}", line); }},
      {"RequestShareRight Callback(eResult=",
       [](CVideoRoomCoreController& self, const QString& line, qsizetype) {
         // Both codes at 0 mean the right was granted, so nothing is shown; any other callback
         // line raises the notice.
         if (line.contains("RequestShareRight Callback(eResult=0, nRetCode=0,")) return;
         // A delay of 0 still serves a purpose: it moves the work from the logging thread to the
         // main thread.
         BaseLib::Base::PostDelayInMainThread(&self, 0, [&self] {
           const QString text =
               tr("请求视频权限失败, 请重新上课再试(052-103.10)") + Zuz::Debug::GetCourseIDAndUinString(&self);
           BaseLib::UIUtil::BaseShowToast(text);
           ZUZ_ERROR("{}", text);
           Zuz::DataReport::CReport("ReqVideoPermission").Val(1, kShareRightFailed).Val(2, 0).Val(3, 0).Submit(&self);
         });
       }},
      {"Codec Change, new codec is ",
       [](CVideoRoomCoreController& self, const QString& line, qsizetype at) {
         // The number starts after the 27 characters of the pattern. If it cannot be read, the
         // last known codec stays for the comparison in CheckOwnStreams.
         if (const auto codec = IntAt(line, at + 27, kCodeDigits)) self.m_nAudioCodec = *codec;
       }},
      {"AVCamera OnCaptureEvent nEvent = ",
       [](CVideoRoomCoreController& self, const QString& line, qsizetype at) {
         // If no number can be read, the empty optional equals neither code, and no toast appears.
         const auto event = IntAt(line, at + 33, kCodeDigits);
         if (event == kCameraInUse) {
           Toast(&self, kCameraBusyToastDelayMs, "摄像头正在被占用，无法访问！请关闭占用程序再试。");
         } else if (event == kCameraTimeout) {
           Toast(&self, 0, "摄像头采集画面超时，请先确认摄像头功能设备正常。");
         }
       }},
      {"*******************TCP Channel Connect Start",
       [](CVideoRoomCoreController& self, const QString&, qsizetype) { Toast(&self, kTcpToastDelayMs, kTcpNotice); }},
      {"*******************UDP Channel Connect Start", [](CVideoRoomCoreController&, const QString&, qsizetype) {}},
      {kEndpointLine,
       [](CVideoRoomCoreController& self, const QString& line, qsizetype at) {
         long long uin = 0;
         long long tinyId = 0;
         // sizeof counts the terminating zero of the pattern, hence the minus 1 to land just
         // behind the text.
         const QByteArray rest = line.mid(at + qsizetype(sizeof kEndpointLine) - 1).toUtf8();
         std::sscanf(rest.constData(), "%lld, tiny id = %lld", &uin, &tinyId);
         BaseLib::Base::PostDelayInMainThread(&self, 0, [uin = quint64(uin), tinyId = quint64(tinyId)] {
           // OnAudioBufferStatistics looks up the uin here, so its events for this stream depend
           // on this line having come first.
           s_mapTinyidToUin[tinyId] = uin;
           ZUZ_WARN("音视频新流 tinyid:{}, uin:{}", tinyId, uin);
         });
       }},
      {"BufferStatistic:",
       [](CVideoRoomCoreController& self, const QString& line, qsizetype) {
         const qsizetype user = After1st(line, kStatisticsUser);
         if (user < 0) return;
         const QByteArray rest = line.mid(user + qsizetype(sizeof kStatisticsUser) - 1).toUtf8();
         unsigned long long id = 0;
         // Starts at zero, so a line that breaks off early leaves 0 in the numbers it did not
         // reach.
         std::array<int, 13> n{};
         // After the id come nine plain numbers, stored in n[0] to n[8], and then four in
         // brackets, stored in n[9] to n[12].
         std::sscanf(rest.constData(), "%llu] BufferStatistic: %d, %d, %d, %d, %d, %d, %d, %d, %d, [%d|%d|%d|%d]", &id,
                     &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7], &n[8], &n[9], &n[10], &n[11], &n[12]);
         // The array is captured by value, since this handler's locals are gone when the task
         // runs.
         BaseLib::Base::PostDelayInMainThread(&self, 0, [&self, id, n] { self.OnAudioBufferStatistics(id, n); });
       }},
      {"HELLO. SEND.",
       [](CVideoRoomCoreController& self, const QString&, qsizetype) {
         if (self.m_uLastSDKHelloTick == 0) {
           BaseLib::Debug::ZuzWriteLogRaw(__FILE__, __LINE__, "FliterImportantLogToErrorTracer",
                                          BaseLib::Debug::LOG_LEVEL_INFO, "VideoRoomCT", "First SDK Hello send");
         }
         // Refreshes the tick that the silence check in NotifySDKStateInfo measures from.
         self.m_uLastSDKHelloTick = Util::Time::GetTickCount64();
       }},
      {"Zuz:OnCurrentDefaultDeviceChanged",
       [](CVideoRoomCoreController& self, const QString& line, qsizetype) {
         // A line that holds both marks counts as a speaker change; one that holds neither is
         // ignored.
         const bool speaker = After1st(line, "[Speaker]") > 0;
         if (!speaker && After1st(line, "[Mic]") < 0) return;
         QString name, guid;
         GetDeviceNameAndGUIDFromSDKLog(line, name, guid);
         // The name and guid are copied into the task because they are locals of this handler.
         BaseLib::Base::PostDelayInMainThread(&self, kDeviceChangeDelayMs, [&self, speaker, name, guid] {
           speaker ? self.OnDefaultPlayerChanged(name, guid) : self.OnDefaultMicChanged(name, guid);
         });
       }},
      {"IAudioCaptureClient::GetBuffer Failed : AUDCLNT_E_DEVICE_INVALIDATED",
       [](CVideoRoomCoreController& self, const QString&, qsizetype) {
         BaseLib::Base::PostDelayInMainThread(&self, 0, [&self] {
           // Tested when the task runs, so several such lines in a row stop the accompaniment and
           // show the toast only while it is still on.
           if (!self.m_AVOperator.IsAccompanyEnable()) return;
           BaseLib::UIUtil::BaseShowToast("系统混音出错，请稍后重试");
           ZUZ_INFO("伴音错误:AUDCLNT_E_DEVICE_INVALIDATED");
           self.m_AVOperator.StopAccompany();
         });
       }},
      {"ReportRoomInfo: AVNODEREPORT RoomInfo. acc_type = ",
       [](CVideoRoomCoreController& self, const QString&, qsizetype) {
         self.m_uVideoRoomAccType = 0;
         ZUZ_INFO("音视频服务器接入类型: {}", self.m_uVideoRoomAccType.load());
       }},
      {"[CAudCapBase][ERROR] FillBuffer size:0",
       [](CVideoRoomCoreController& self, const QString&, qsizetype) {
         // Posted so that the recovery and its static time stamp stay on the main thread.
         BaseLib::Base::PostDelayInMainThread(&self, 0, [&self] { self.ReconnectAfterAudioCaptureFailure(); });
       }},
      {"recv roomlogic ip redirect scpush",
       [](CVideoRoomCoreController&, const QString&, qsizetype) { ZUZ_WARN("PELLIX重定向开始"); }},
      {"room-redirect request success",
       [](CVideoRoomCoreController& self, const QString&, qsizetype) {
         ZUZ_WARN("PELLIX重定向成功!!");
         // A role change still pending two seconds after the redirect is taken as done, with
         // result 0. If the SDK's own completion came in the meantime, the pending role is already
         // empty and nothing is completed twice.
         BaseLib::Base::PostDelayInMainThread(&self, kRedirectRoleDelayMs, [&self] {
           if (self.m_pendingRole.empty()) return;
           ZUZ_WARN("通过重定向猜测切换角色完成!!");
           self.OnChangeRoleComplete(0);
         });
       }},
  };
  for (const Rule& rule : kRules) {
    // The search ends at the first match even if its handler then ignores the line, so later rules
    // never see it.
    if (const qsizetype at = After1st(line, rule.pattern); at > 0) return rule.handle(*this, line, at);
  }
}

// Static and with the table's handler signature, so that both spellings of the word can share it.
void CVideoRoomCoreController::OnSdkTimeoutLine(CVideoRoomCoreController&, const QString& line, qsizetype) {
  if (line.contains("AudioEngineLog [CNetSrc]") || line.contains("SubCmdSend=0xB")) return;
  ZUZ_TRACE(ZUZ_LOG_SDK, "[PELLIX]: {}", line);
}

// Turns one user's buffer numbers into a quality grade and an event. The grade is kept under the
// id from the line, while the event needs the uin that belongs to it.
void CVideoRoomCoreController::OnAudioBufferStatistics(quint64 user, const std::array<int, 13>& numbers) {
  // Positions count from 1, as in the log line: at(13) is numbers[12], the last of the bracketed
  // four.
  const auto at = [&numbers](int index) { return numbers[static_cast<size_t>(index - 1)]; };
  // An id not seen before is added with uin 0. It then gets a grade but no event.
  const quint64 uin = s_mapTinyidToUin[user];
  int quality = 0;
  // With at(13) at 4001 the grade is 5, and at 1500 it is 3. A value of 1000 there still gives 3
  // if at(5) is above 1000, and 0 otherwise.
  if (at(13) > kBadBufferMs) {
    quality = kQualityBad;
  } else if (at(13) > kSlowBufferMs || at(5) > kSlowBufferMs) {
    quality = kQualityPoor;
  }
  if (user != 0) m_mapUserNetQuality[user] = quality;
  if (uin == 0) return;
  Evt_AudioRecvBufferStatic event;
  event.uin = uin;
  // The event has its own order: the 3rd, 5th, 13th and 12th numbers of the line.
  event.values = {at(3), at(5), at(13), at(12)};
  FireEventQuietly(event);
}

void CVideoRoomCoreController::OnDefaultPlayerChanged(const QString& name, const QString& guid) {
  static bool s_isAlraedShowed = false;
  // The device in use has just become the default, so there is nothing to ask and a toast is
  // enough.
  if (m_AVOperator.Speak_GetSelectedPlayerId() == guid.toStdString()) {
    return BaseLib::UIUtil::BaseShowToast("系统默认声音播放设备变更为当前使用设备");
  }
  if (s_isAlraedShowed) return;
  // Set while the question is open, so further device changes do not stack up boxes. The flag is
  // static and thus covers every controller.
  s_isAlraedShowed = true;
  QObject* parent = GetZuzContext()->GetContextMainWnd();
  BaseLib::UIUtil::BaseShowMsgBoxAsync(
      parent, tr("当前默认声音播放设备变更为:") + name + tr(",是否立刻使用?"), tr("提示"), tr("是"), tr("否"),
      {this,
       [this, parent](bool confirmed, bool) {
         if (confirmed) {
           m_AVOperator.Speak_SetSelectedPlayerToDefault();
         } else {
           BaseLib::UIUtil::BaseShowMsgBoxAsync(
               parent, tr("播放设备未变更，如果听不到声音，请尝试在课堂右上角的系统设置选择正确的播放设备。"),
               tr("提示"), tr("确认"), {}, {}, kBoxTimeoutMs);
         }
         // Cleared after either answer, so the next change of the default device can ask again.
         s_isAlraedShowed = false;
       }},
      kBoxTimeoutMs);
}

void CVideoRoomCoreController::OnDefaultMicChanged(const QString& name, const QString& guid) {
  static bool s_isAlraedShowed = false;
  // With the microphone closed, a new default is passed over without a toast or a question.
  if (!m_AVOperator.IsMicOpen()) return;
  if (m_AVOperator.GetSelectedMicId() == guid.toStdString()) {
    return BaseLib::UIUtil::BaseShowToast("系统默认麦克风设备变更为当前使用设备");
  }
  if (s_isAlraedShowed) return;
  // Separate from the player's flag of the same name, so one question about each kind of device
  // can be open at the same time.
  s_isAlraedShowed = true;
  QObject* window = GetZuzContext()->GetContextMainWnd();
  BaseLib::UIUtil::BaseShowMsgBoxAsync(
      window, tr("当前默认麦克风设备变更为:") + name + tr(",是否立刻使用?"), tr("提示"), "立刻启用", "取消",
      {this,
       [this, window](bool confirmed, bool) {
         if (confirmed) {
           m_AVOperator.Mic_SetSelectedMicToDefaule();
         } else {
           // Only a widget is accepted as the parent. With no window, or one of another type, the
           // box opens without a parent and the check below records it.
           QObject* parent = window && window->isWidgetType() ? window : nullptr;
           ZUZ_CHECK_AS(FaultCheck, parent, "ret");
           BaseLib::UIUtil::BaseShowMsgBoxAsync(
               parent, tr("麦克风设备未变更，如果学生听不到声音，请尝试在课堂右上角的系统设置选择正确的麦克风设备。"),
               tr("提示"), tr("确认"), {}, {}, kBoxTimeoutMs);
         }
         s_isAlraedShowed = false;
       }},
      kBoxTimeoutMs);
}

// The SDK can write the empty-buffer line many times during one fault, so the interval turns a
// burst of them into a single reconnect.
void CVideoRoomCoreController::ReconnectAfterAudioCaptureFailure() {
  static quint64 s_dwLastReconnectTime = 0;
  unsigned disabled = 0;
  Zuz::CSC::GetCommonPairValue("DisableAutoReconnectWhenNoAudioPkg", disabled);
  const quint64 now = Util::Time::GetTickCount64();
  // The interval must be exceeded: a call exactly 300000 ms after the last reconnect is still
  // refused.
  if (disabled != 0 || now - s_dwLastReconnectTime <= kReconnectIntervalMs) return;
  // Stamped before the reconnect starts, so calls that arrive while it is under way already fall
  // within the interval.
  s_dwLastReconnectTime = now;
  OnRoomConnectBreak(kAudioCaptureBreak, "音频异常,尝试重连");
}
