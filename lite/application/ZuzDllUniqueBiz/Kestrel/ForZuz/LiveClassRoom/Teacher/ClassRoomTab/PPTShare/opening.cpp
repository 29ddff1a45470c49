// Choosing a courseware and opening it by one of its ways, with the reactions to each open state.

#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/plugin_manage.h"
#include "lite/application/Brisa/interfaces/ppt_path_window.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_wnd_controler.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/PPTShare/ppt_share_tab_controller.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/log.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/edugrackleadaptor/file_system.h"
#include "lite/framework/edubase/platform/process_util.h"
#include "lite/framework/edubase/platform/shared_files.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using Controller = CUIClassRoomPPTShareTabPageControllerForZuz;
using Box = CZuzMsgBoxWidget;

constexpr char kWelcomeTipsKey[] = "PPTWelcomeTips";
constexpr char kSavePathKey[] = "PPTSavePath";
constexpr char kSavePdfPathKey[] = "PPTSavePath_PDF";
constexpr char kOpenModeKey[] = "ZuzOpenPPTMode_key";
// Serves both as the name under which AddFileRecord finds the record controller and as the sender
// name that OnRequestOpenRecentFile accepts; the two uses must stay equal.
constexpr char kRecordTag[] = "PPTFileRecord";
// Put before a document's address in a record's extra text and cut off again when the record is
// opened. With another prefix, records made earlier would no longer be taken for documents.
constexpr char kZoqDocPrefix[] = "ZoqDoc";
// Names the plugin to download and is also the text by which StartTryOpenWebDoc tells a PDF viewer
// page from an online document.
constexpr char kPdfPlugin[] = "ZuzPdfViewer";
constexpr char kAlreadyOpen[] = "请先关闭已经打开的PPT";
constexpr int kOpenTimeoutMs = 40000;
constexpr int kPlayWndCheckMs = 800;
constexpr int kRecordDelayMs = 4000;
constexpr int kReopenAfterCloseMs = 2500;
constexpr int kCmdOpenDelayMs = 10;
constexpr int kOldestGoodOfficeVersion = 13;
constexpr int kLowScreenWidth = 1280;
constexpr int kLowScreenHeight = 720;
constexpr int kShortestTitle = 2;
// Whiteboard over courseware: black at 8 of 255, so that its strokes read on a white page.
constexpr QColor kBoardTint{0, 0, 0, 8};

bool Mac() { return !BaseLib::Base::IsCurPlatformType_Windows(); }
QString Setting(const char* key) {
  QString value;
  BaseLib::Base::GetStringConfig(key, value, true);
  return value;
}

// A state that is in neither this group nor IsReadyState makes the plugin callback do nothing, so
// the open simply waits for a later state.
bool IsFailureState(ZuzPluginState state) {
  constexpr int kListFailed = 2;
  return static_cast<int>(state) == kListFailed || state == PluginState_DownloadFailed ||
         state == PluginState_VerifyFailed || state == PluginState_UnpackFailed;
}
bool IsReadyState(ZuzPluginState state) { return state == PluginState_Current || state == PluginState_Installed; }

}  // namespace

// Passes three gates in order: the welcome tips, the PowerPoint path in office mode, and the file
// dialog. Only a file chosen in the last one changes m_currentPPTFile; a return at any gate leaves
// the current courseware as it was.
void Controller::OnClickAddPPTFile(bool officeMode) {
  if (BaseLib::Base::IntConfigOr(kWelcomeTipsKey, 0, true) == 0) {
    const QString text =
        Mac()
            ? QStringLiteral(
                  "Keynote中如果有视频或音频，可以在教室左下方点击“分享系统声音”。如果仍有问题，建议电脑打开Keynote后，"
                  "使用屏幕分享功能。")
            : QStringLiteral(
                  "1.建议打开的文件为(*.ppt)格式文件，不推荐使用(*.pptx)格式。\n2.PPT中如果有视频或音频，可以在教室左下"
                  "方点击“分享系统声音”。\n3.如果仍有问题，建议电脑打开PPT后，使用屏幕分享功能。");
    // Saved before the box appears, because the box's callback runs this method again and would
    // otherwise meet the same tips each time.
    BaseLib::Base::SetIntConfig(kWelcomeTipsKey, 1, true);
    Zuz::UIUtil::ShowMsgBoxAsync(GetHostControl(), text, "欢迎使用", Box::ZuzMsgBox_MB_OK,
                                 {this, [this, officeMode](Box::ZuzMsgBoxID) {
                                    // The zero delay lets the message box's callback return first,
                                    // so the blocking file dialog does not run inside it.
                                    BaseLib::Base::PostDelayInMainThread(
                                        this, 0, [this, officeMode] { OnClickAddPPTFile(officeMode); });
                                  }});
    return;
  }
  // Closing this box leads to the path window and not back to the file dialog, so the user has to
  // click the add button again afterwards.
  if (officeMode && ZuzPPTUtil::GetPPTExePath(false).isEmpty()) {
    Zuz::UIUtil::ShowMsgBoxAsync(
        GetHostControl(), "请确认当前系统安装了Microsoft Office，然后指定Office PowerPoint程序路径。", "提示",
        Box::ZuzMsgBox_MB_OK, {this, [this](Box::ZuzMsgBoxID) { ShowSetPPTPathWnd(GetHostControlRootWnd()); }});
    return;
  }
  m_openTimeoutRetryCount = 0;
  QString start = Setting(kSavePathKey);
  // The last chosen file serves as the dialog's start and is preselected there. If it has been
  // moved or deleted, the empty string leaves the starting folder to Qt.
  if (!QFile::exists(start)) start.clear();
  const QString chosen = QFileDialog::getOpenFileName(GetHostControlRootWnd(), "选择文件", start,
                                                      BaseLib::PlatformUtil::GetSupportPPTType());
  if (chosen.isEmpty()) return;
  BaseLib::Base::SetStringConfig(kSavePathKey, chosen, true);
  m_currentPPTFile = chosen;
  if (Mac()) {
    StartTryKeynote();
  } else if (officeMode) {
    StartTryOpenOfficePPT();
  } else {
    StartTryOpenPPTViewer();
  }
}

void Controller::OnClickAddPDFFile() {
  // A cancelled dialog gives an empty path, which StartTryOpenWebPDF ignores. That method also
  // saves the path, so nothing is saved here.
  const QString chosen = QFileDialog::getOpenFileName(GetHostControlRootWnd(), "选择PDF文件进行授课",
                                                      Setting(kSavePdfPathKey), "PDF文档(*.pdf;*.PDF);;");
  StartTryOpenWebPDF(chosen);
}

void Controller::OnDropFile(const QString& path) {
  // On Windows a dropped PDF is accepted only while the teacher's PDF button exists and is
  // visible, so dragging cannot get round a hidden button. The hint in the toast follows the same
  // condition.
  const bool pdfAllowed = [this] {
    QPointer<QWidget> pdf;
    return GetElementByNameFromHost("CT_IUIClassShareBigBtnControllerForTeacher_AddPDFBtn", pdf, true, true) &&
           pdf->isVisible();
  }();
  const QString pdfHint = pdfAllowed ? QStringLiteral("或PDF文件(*.pdf)") : QString();
  const auto has = [&path](const char* suffix) { return path.contains(suffix, Qt::CaseInsensitive); };
  if (Mac()) {
    if (!has(".key") && !has(".pdf") && !has(".pages"))
      return Zuz::UIUtil::ShowToast(QStringLiteral("不支持的文件类型, 请拖入PPT文件(*.key)%1").arg(pdfHint));
  } else if (!has(".ppt") && !has(".pptx") && !has(".dps") && !has(".pps") && !(pdfAllowed && has(".pdf"))) {
    return Zuz::UIUtil::ShowToast(
        QStringLiteral("不支持的文件类型, 请拖入PPT文件(*.ppt;*.pptx;*.dps;*.pps)%1").arg(pdfHint));
  }
  // The PDF branch has to come before StartOpenPPT, which stores the path in m_currentPPTFile at
  // once; StartTryOpenWebPDF would then take the file for one that is already open and refuse it.
  if (Util::FS::GetFileSuffix(path).toLower() == "pdf") return StartTryOpenWebPDF(path);
  StartOpenPPT(path);
}

void Controller::OnRequestOpenRecentFile(const IUIRecentOpenFileRecordController::Evt_RequestOpenFile& event) {
  if (event.strSenderName != kRecordTag) return;
  m_openTimeoutRetryCount = 0;
  m_currentPPTFile = event.strFilePath;
  // Holds the text that AddRecentFileRecord wrote for the way the file was opened, so a file is
  // reopened the same way. Any other text falls through to StartOpenPPT, which goes by the saved
  // mode.
  const QString& way = event.strExtInfo;
  if (way == "PowerPoint") {
    StartTryOpenOfficePPT();
  } else if (way == "PPTViewer") {
    StartTryOpenPPTViewer();
  } else if (way.startsWith(kZoqDocPrefix)) {
    // For a document the recorded path is only the label with its title; the address is in the
    // extra text. "ZoqDocabc" loses its first six characters and gives "abc".
    m_currentPPTFile = way.mid(int(std::char_traits<char>::length(kZoqDocPrefix)));
    StartTryOpenWebDoc();
  } else if (way == "Keynote") {
    StartTryKeynote();
  } else {
    StartOpenPPT(event.strFilePath);
  }
}

// Type 1 opens with Office, 2 with the viewer and 3 as a PDF. bHandled says only that an open was
// started, not that it succeeded; an unknown type leaves it untouched.
void Controller::OnAutoTestOpenFile(Zuz::AutoTestUtil::CZuzAutoTestServer::Evt_RequestStartPPTFileShare& event) {
  switch (event.nDocType) {
    case 1:
      m_currentPPTFile = event.strFilePath;
      StartTryOpenOfficePPT();
      break;
    case 2:
      m_currentPPTFile = event.strFilePath;
      StartTryOpenPPTViewer();
      break;
    case 3:
      // StartTryOpenWebPDF refuses to run while a path is set, so the old one has to go first.
      m_currentPPTFile.clear();
      StartTryOpenWebPDF(event.strFilePath);
      break;
    default:
      m_currentPPTFile.clear();
      return;
  }
  event.bHandled = true;
}

void Controller::OnClickOpenZoqDocFileBtn() {
  auto* picker = TryFindController<IUIOpenMyZoqDocToSelectPPTFileWndController>();
  // The picker destroys itself on closing, so the lookup finds one only while its window is open.
  // After creation it is looked up again, because the controller comes from the context and not
  // from the create call.
  if (!picker) {
    QWidget* parent = GetHostControlRootWnd();
    Zuz::Core::CreateGFObjectInContext(GetContextID(), IUIOpenMyZoqDocToSelectPPTFileWndController::xtml, nullptr,
                                       parent);
    picker = TryFindController<IUIOpenMyZoqDocToSelectPPTFileWndController>();
  }
  if (!ZUZ_CHECK_AS(AssertCheck, picker, "pSelZoqDocFile")) return;
  picker->ShowWnd({this, [this](QString address) {
                     // Tested when the choice arrives and not when the picker opens, since another
                     // courseware may have been opened while the picker was up.
                     if (!m_currentPPTFile.isEmpty()) return Zuz::UIUtil::ShowToast(kAlreadyOpen);
                     m_currentPPTFile = address;
                     StartTryOpenWebDoc();
                   }});
}

// The parent counts only when the window has to be created; a controller that already exists is
// shown as it is.
void Controller::ShowSetPPTPathWnd(QWidget* parent) {
  auto* setPath = TryFindController<IUISetPPTPathWndController>();
  if (!setPath) {
    Zuz::Core::CreateGFObjectInContext(GetContextID(), IUISetPPTPathWndController::xtml, nullptr, parent);
    setPath = TryFindController<IUISetPPTPathWndController>();
  }
  if (ZUZ_CHECK_AS(AssertCheck, setPath, "pSetPPTPath")) setPath->ShowWnd();
}

// Entry for a file that comes without a stated way of opening. On Mac it goes to Keynote;
// elsewhere a saved mode of 1 picks the viewer, and any other value, or none, picks Office.
void Controller::StartOpenPPT(const QString& path) {
  m_currentPPTFile = path;
  if (Mac()) return StartTryKeynote();
  if (BaseLib::Base::IntConfigOr(kOpenModeKey, 0, true) == 1) return StartTryOpenPPTViewer();
  StartTryOpenOfficePPT();
}

// The operator answers at once and hands back the widget to show, so this way needs neither the
// loading page nor the open timeout. The share type is set only after success; on failure FailOpen
// resets it.
void Controller::StartTryKeynote() {
  if (!ZUZ_CHECK_AS(AssertCheck, !m_currentPPTFile.isEmpty(), "m_currentPPTFile.isEmpty() == false")) return;
  if (!ZUZ_CHECK_AS(AssertCheck, m_PPTOperator, "m_PPTOperator")) return;
  QPointer<QWidget> shown;
  if (!m_PPTOperator->OpenKeyNotePage(m_currentPPTFile, shown)) return FailOpen();
  if (ZUZ_CHECK_AS(AssertCheck, shown, "widget") && m_pPPTTransparentPlayFrame)
    m_pPPTTransparentPlayFrame->SyncGFFrame(shown, true, true);
  if (ZUZ_CHECK_AS(AssertCheck, m_pPPTTransparentPlayFrame, "m_pPPTTransparentPlayFrame"))
    m_pPPTTransparentPlayFrame->SetPageCtlWidgetVisible(false);
  Zuz::DataReport::CReport("Keynote").Str(1, m_currentPPTFile).Submit(this);
  m_PPShareType = PPTShareType_Keynote_MacOnly;
}

void Controller::StartTryOpenWebPDF(const QString& path) {
  if (path.isEmpty()) return;
  BaseLib::Base::SetStringConfig(kSavePdfPathKey, path, true);
  // The path is saved as the dialog's next start even when the open is refused here.
  // m_currentPPTFile itself stays empty until the plugin is ready, so a failed download leaves
  // nothing to undo.
  if (!m_currentPPTFile.isEmpty()) return Zuz::UIUtil::ShowToast(kAlreadyOpen);
  auto* plugins = Zuz::Core::FindGlobalController<IPluginManageCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, plugins, "ptrPluginMgr")) return;
  plugins->CheckAndDownloadPluginIfNeed(
      {this,
       [this, plugins, path](ZuzPluginState state, QString, int, QString message) {
         if (IsFailureState(state)) {
           Zuz::UIUtil::ShowToast(QStringLiteral("下载PDF模块失败:%1").arg(message));
         } else if (IsReadyState(state)) {
           const QString folder = plugins->GetPluginDir(kPdfPlugin, true);
           if (folder.isEmpty()) {
             Zuz::UIUtil::ShowToast("PDF插件异常 请重试");
           } else {
             // Encoding keeps characters such as "&", "#" and "?" in a file name from ending the
             // query value: "a&b.pdf" becomes "a%26b.pdf", and StartTryOpenWebDoc decodes it
             // again. The folder is joined without a separator, so it must already end in one.
             m_currentPPTFile = BaseLib::PlatformUtil::URLLocalResPreSuffix() + folder +
                                "viewer.html?file=" + QString::fromLatin1(path.toUtf8().toPercentEncoding());
             StartTryOpenWebDoc();
           }
         }
         return true;
       }},
      kPdfPlugin, true, GetHostControl());
}

void Controller::StartTryOpenWebDoc() {
  if (!ZUZ_CHECK_AS(AssertCheck, !m_currentPPTFile.isEmpty(), "m_currentPPTFile.isEmpty() == false")) return;
  if (!ZUZ_CHECK_AS(AssertCheck, m_PPTOperator, "m_PPTOperator")) return;
  // An address may come from an old record, and by then the plugin's folder or the PDF may be
  // gone, so both are checked before the page is loaded. Online documents skip these checks.
  if (m_currentPPTFile.indexOf(kPdfPlugin) >= 2) {
    // Cuts the address down to a plain file path: the local prefix followed by
    // "D/ZuzPdfViewer/viewer.html?file=a.pdf" becomes "D/ZuzPdfViewer/viewer.html".
    QString page = m_currentPPTFile.section('?', 0, 0);
    const QString prefix = BaseLib::PlatformUtil::URLLocalResPreSuffix();
    if (page.startsWith(prefix)) page = page.mid(prefix.size());
    if (!Zuz::Misc::IsFileExist(page)) {
      m_currentPPTFile.clear();
      return Zuz::UIUtil::ShowToast("PDF模块已经更新 请重新选择文件进行打开");
    }
    // The query is split while still encoded and the value decoded only afterwards. With
    // "file=a%26b.pdf" this gives "a&b.pdf"; decoding first would cut the name at "&".
    const QString file =
        QUrlQuery(QUrl(m_currentPPTFile).query(QUrl::FullyEncoded)).queryItemValue("file", QUrl::FullyDecoded);
    if (!QFile::exists(file)) {
      m_currentPPTFile.clear();
      return Zuz::UIUtil::ShowToast(QStringLiteral("PDF文件不存在 %1").arg(file));
    }
  }
  QPointer<QWidget> shown;
  if (!m_PPTOperator->OpenPPTByWebDoc(m_currentPPTFile, shown)) return FailOpen();
  if (ZUZ_CHECK_AS(AssertCheck, shown, "widget") && m_pPPTTransparentPlayFrame)
    m_pPPTTransparentPlayFrame->SyncGFFrame(shown, false, false);
  Zuz::DataReport::CReport("ZoqDocOpen").Str(1, m_currentPPTFile).Submit(this);
  m_PPShareType = PPTShareType_ZoqDocOrPDF;
}

// Starts the Office way: it settles the program path and any running PowerPoint first, then arms
// the timeout and tries COM. The result arrives through OnOpenStateChange, which falls back to the
// command line if COM fails.
void Controller::StartTryOpenOfficePPT() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_PPTOperator, "m_PPTOperator")) return;
  if (ZuzPPTUtil::GetPPTExePath(false).isEmpty()) {
    // Nothing opens, so nothing is open: the next PDF or document must not be refused.
    m_currentPPTFile.clear();
    ShowSetPPTPathWnd(nullptr);
    return Zuz::UIUtil::ShowToast("第一次使用，请设置Office PowerPoint 程序路径，设置完成后请再次打开PPT");
  }
  // Makes Office the way that StartOpenPPT picks for later files.
  BaseLib::Base::SetIntConfig(kOpenModeKey, 0, true);
  if (ZuzPPTUtil::IsExistPPTProcess()) {
    const auto answer = Zuz::UIUtil::ShowMsgBoxDoModel_UnSafe(GetHostControl(), "分享PPT需要关闭所有PPT,是否继续？",
                                                              "提示", Box::ZuzMsgBox_MB_YESNO);
    if (answer != Box::ZuzMsgBox_IDYES) return m_currentPPTFile.clear();
    ZuzPPTUtil::SyncClosePPTProcess();
    // Starts again from the top once the closed processes have had 2.5 seconds to go. The process
    // check is therefore repeated, and the user is asked again if one is still running.
    BaseLib::Base::PostDelayInMainThread(this, kReopenAfterCloseMs, [this] { StartTryOpenOfficePPT(); });
    return ShowLoading();
  }
  if (m_PPTOperator->checkUserIsPlayingPPT(m_currentPPTFile)) {
    m_PPTOperator->Close();
    return;
  }
  ShowLoading();
  // Armed before the attempt, because a state reported during it may already end the open and
  // erase the timer; arming afterwards would leave a timeout running for a finished open.
  BaseLib::Base::SetTimer(this, m_checkOpenTimer, kOpenTimeoutMs, [this] { OnTimer(TIMER_ID_CHECK_OPEN_TIME_OUT); });
  static bool oldOfficeToldOnce = false;
  // The version is tested first, so the flag is used up only when the tip is really shown, once
  // per run of the program.
  if (m_PPTOperator->GetOfficeVer() <= kOldestGoodOfficeVersion && !std::exchange(oldOfficeToldOnce, true))
    Zuz::UIUtil::ShowToast("你的office版本较老, 推荐使用Office2013以上版本");
  m_PPShareType = PPTShareType_Office;
  TryOpenWithOfficeCom();
  m_RecentlyResetPPTPlayWnd_1_Count = 0;
}

void Controller::TryOpenWithOfficeCom() {
  ZUZ_LOG("PPT", "TryOpenWithOfficeCom");
  m_lastOpenState = ZuzPPT::Try_ComOfficeFailed;
  // A COM call that fails at once is reported through the same handler as a later failure, so both
  // lead to TryOpenWithOfficeCmd.
  if (m_PPTOperator && !m_PPTOperator->OpenPPTByOfficeInComObj(m_currentPPTFile))
    OnOpenStateChange(ZuzPPT::Try_ComOfficeFailed, {}, 0);
  Zuz::DataReport::CReport("OpenPPTWithOfficePPT").Submit(this);
}

void Controller::TryOpenWithOfficeCmd() {
  static bool toldOnce = false;
  if (!std::exchange(toldOnce, true))
    ZUZ_WARN("您的Office组件异常, 尝试兼容模式打开ppt。如果PPT打开失败请重新安装Office");
  ZUZ_LOG("PPT", "TryOpenWithOfficeCmd");
  // The COM attempt may have left a PowerPoint process behind; it is closed before the command
  // line starts a new one.
  if (ZuzPPTUtil::IsExistPPTProcess()) ZuzPPTUtil::SyncClosePPTProcess();
  m_lastOpenState = ZuzPPT::Try_Exe_OfficeFailed;
  m_PPShareType = PPTShareType_Office;
  // The delayed task is bound to no object and can outlive this controller, so it captures no
  // this. The QPointer turns null if the operator is destroyed meanwhile, and the copied path
  // stays the same even if m_currentPPTFile changes.
  QPointer<CPPTRootOperator> root = m_PPTOperator;
  const QString path = m_currentPPTFile;
  BaseLib::Base::PostDelayInMainThread(nullptr, kCmdOpenDelayMs, [root, path] {
    if (root) root->OpenPPTByOfficeInCmd(path);
  });
}

void Controller::StartTryOpenPPTViewer() {
  if (Mac()) {
    m_currentPPTFile.clear();
    return ZUZ_REPORT(AssertCheck, "StartTryOpenPPTViewer");
  }
  TryOpenWithPPTViewer();
}

void Controller::TryOpenWithPPTViewer() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_PPTOperator, "m_PPTOperator")) return;
  ZUZ_LOG("PPT", "TryOpenWithPPTViewer");
  m_PPShareType = PPTShareType_PPTViewer;
  m_lastOpenState = ZuzPPT::Try_ComOfficeFailed;
  const bool opened = m_PPTOperator->OpenPPTByPPTViewerInCmd(m_currentPPTFile);
  if (!opened) {
    Zuz::UIUtil::ShowMsgBoxAsync(
        GetHostControl(), "播放模式打开PPT文件失败，请使用office模式重试；或电脑打开PPT后，使用屏幕分享功能。", "提示");
    // Reports the failure as state 6, whose branch calls FailOpen, so the interface and the stored
    // path are reset in one place.
    OnOpenStateChange(static_cast<ZuzPPT::State>(6), {}, 0);
  }
  Zuz::DataReport::CReport("OpenPPTWithPPTViewer").Val(1, opened).Submit(this);
}

// Meeting point for the results of the Office and viewer ways. Branches that call FailOpen end the
// attempt, Try_ComOfficeFailed moves on to the next way, and Setp_AllDone completes the open.
void Controller::OnOpenStateChange(ZuzPPT::State state, QString message, int32_t) {
  if (!ZUZ_CHECK_AS(AssertCheck, GetHostControlRootWnd() && m_PPTOperator && m_PPTTabPage_StackWidget,
                    "mainWnd && m_PPTOperator && m_PPTTabPage_StackWidget"))
    return;
  const QString last = ZuzPPT::GetStateString(static_cast<ZuzPPT::State>(m_lastOpenState));
  const QString now = ZuzPPT::GetStateString(state);
  ZUZ_LOG("PPT", "openState: {} lastState:[{}] curState:[{}] ", message, last, now);
  ZUZ_INFO("[PPT]:openState: {} lastState:[{}] curState:[{}] ", message, last, now);
  // Switched as an integer because one state, 6, is handled by its number and not by a named
  // constant.
  switch (static_cast<int>(state)) {
    case ZuzPPT::Tips_ShowMessage:
      Zuz::UIUtil::ShowToast(message);
      break;
    case ZuzPPT::Try_ComOfficeFailed:
      TryOpenWithOfficeCmd();
      // Overwrites the Try_Exe_OfficeFailed that TryOpenWithOfficeCmd has just stored. The command
      // itself runs later from a posted task, so its reports find Try_ComOfficeFailed as the last
      // state.
      m_lastOpenState = ZuzPPT::Try_ComOfficeFailed;
      break;
    case ZuzPPT::Try_ComWPSFailed:
      // Does not end the attempt; the value is kept so that OnAllDone can tell that the show is
      // running in WPS.
      m_lastOpenState = ZuzPPT::Try_ComWPSFailed;
      break;
    case ZuzPPT::Try_Exe_OfficeFailed:
      Zuz::UIUtil::ShowToast("打开PPT失败");
      FailOpen();
      Zuz::UIUtil::ShowToast("使用Office打开失败，请重新安装office或者使用播放模式打开PPT");
      m_lastOpenState = ZuzPPT::Try_Exe_OfficeFailed;
      break;
    case ZuzPPT::Try_ExeWPSFailed:
      Zuz::UIUtil::ShowToast("打开PPT失败");
      FailOpen();
      m_lastOpenState = ZuzPPT::Try_ExeWPSFailed;
      break;
    case 6:  // The viewer program failed.
      FailOpen();
      m_lastOpenState = 6;
      break;
    case ZuzPPT::Err_NoWPSOrOfficeInstall:
      Zuz::UIUtil::ShowToast(
          QStringLiteral("你的电脑没有安装Office\u00a0PowerPoint\u00a0或\u00a0WPS，请安装后重试(042-110.19)"));
      FailOpen();
      break;
    case ZuzPPT::Err_NotFindPPTPlayWnd:
      Zuz::UIUtil::ShowToast(QStringLiteral("没有找到PPT播放窗口,\u00a0请使用Powerpoint打开PPT文件后再试(042-110.18)"));
      FailOpen();
      break;
    case ZuzPPT::Err_SendWpsF5MessageFailed:
      Zuz::UIUtil::ShowToast(QStringLiteral("自动播放WPS失败,\u00a0请重试(042-110.20)"));
      FailOpen();
      break;
    case ZuzPPT::Setp_AllDone:
      OnAllDone();
      break;
    default:
      break;
  }
}

// Opening takes time, so the result is accepted only if the courseware tab is still current and
// the play window still exists. After that the timeout is dropped, the play window is fitted into
// the frame, and the whiteboard is laid over it.
void Controller::OnAllDone() {
  if (m_lastOpenState == ZuzPPT::Try_ComWPSFailed || m_lastOpenState == ZuzPPT::Try_ExeWPSFailed)
    Zuz::UIUtil::ShowToast("当前使用WPS进行PPT放映，如果遇到问题，请安装Office最新版本");
  auto* tabs = TryFindController<IUIClassRoomTabControllerForTeacher>();
  if (!tabs || tabs->GetCurrentTab() != IUIClassRoomTabControllerForTeacher::TabPPTShare) {
    ZUZ_LOG("PPT", "PPT open all done, but CurrentTab is not ppt. quit!");
    m_PPTOperator->Close();
    return;
  }
  const CZuzHwnd play{static_cast<uintptr_t>(m_PPTOperator->GetPPTPlayWnd())};
  if (!BaseLib::PlatformUtil::IsWindow(play, false)) {
    Zuz::UIUtil::ShowToast("打开PPT失败, 请重新尝试");
    ZUZ_LOG("PPT", "PPT open all done, but GetPPTPlayWnd() is not IsWindow. quit!");
    m_PPTOperator->Close();
    OnPPTWndClosed();
    return;
  }
  QWidget* root = GetHostControlRootWnd();
  QScreen* screen = QGuiApplication::screenAt(root->geometry().center());
  // screenAt gives null when the window's centre lies on no screen, for example when it has been
  // dragged partly outside.
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!ZUZ_CHECK_AS(AssertCheck, screen, "sceen")) return;
  if (BaseLib::Base::IsCurPlatformType_Windows()) {
    auto* window = TryFindController<IUIClassRoomWindowController>();
    // Done before the play window is fitted to the frame, so that the frame already has its final
    // size. A full-screen or maximised window is left alone.
    if (window && !window->IsFullScreen() && !root->isMaximized()) root->showMaximized();
  }
  m_hPlayWnd = play;
  if (m_pPPTTransparentPlayFrame) m_pPPTTransparentPlayFrame->SetPPTScale(m_PPTOperator->GetPPTScale());
  // The open has succeeded, so the 40-second timeout must no longer fire.
  BaseLib::Base::EraseTimer(m_checkOpenTimer);
  // Either side being too small is enough: 1366x768 passes, while 1280x600 brings the tip.
  if (screen->size().width() < kLowScreenWidth || screen->size().height() < kLowScreenHeight)
    Zuz::UIUtil::ShowToast("你的电脑屏幕分辨率较低，建议使用1920*1080分辨率进行PPT分享达到高清画质");
  if (play.handle) {
    ShowPage(m_pagePPTTransparentPlay);
    StopLoading();
    if (!ZUZ_CHECK_AS(AssertCheck, m_pPPTTransparentPlayFrame, "m_pPPTTransparentPlayFrame")) return;
    m_pPPTTransparentPlayFrame->SyncWndPosition(play.handle, m_PPTOperator->getHostWnd(), true, true);
  } else {
    ZUZ_REPORT(AssertCheck, "hPlayWnd");
  }
  m_PPTOperator->GetCurrentPage();
  if (m_pPPTTransparentPlayFrame) m_pPPTTransparentPlayFrame->UpdateSyncWndPos();
  // The record is built from the path and share type as they stand four seconds from now, not from
  // their present values.
  BaseLib::Base::PostDelayInMainThread(this, kRecordDelayMs, [this] { AddRecentFileRecord(); });
  BaseLib::Base::SetTimer(this, m_checkPlayWndTimer, kPlayWndCheckMs, [this] { OnTimer(TIMER_ID_CHECK_PLAY_WND); });
  m_lastOpenState = ZuzPPT::Setp_AllDone;
  ZUZ_INFO("[PPT]: ------------------ open all done");

  if (m_pPPTTransparentPlayFrame) m_pPPTTransparentPlayFrame->ShowWhiteBoard(m_ptrWhiteBoardLayer);
  if (m_ptrWhiteBoardLayer) {
    m_ptrWhiteBoardLayer->SetWboardFrmBkgClr(kBoardTint);
    connect(
        m_ptrWhiteBoardLayer, &CZuzWBoardCtrl::Signal_OnWBoardOpenOrEnableChagne, this,
        [this](bool open, bool enable) { Signal_OnWBoardOpenOrEnableChagne(open, enable); }, Qt::UniqueConnection);
    RemoveWBoardLayerFromVideo();
    if (ZUZ_CHECK_AS(AssertCheck, m_ptrWhiteTool, "m_ptrWhiteTool")) m_ptrWhiteTool->SetCurSelElement(1, 0);
    m_ptrWhiteBoardLayer->ClearWhiteBoard();
    // Removes the filter of the previous courseware, which Qt then also detaches from the
    // whiteboard; with two installed, one input could be handled twice. Deleting null is harmless,
    // so the first open needs no special case.
    delete m_pagingFilter.data();
    if (m_PPShareType == PPTShareType_Office || m_PPShareType == PPTShareType_PPTViewer) {
      m_pagingFilter = NewPagingFilter(this, m_PPTOperator);
      m_ptrWhiteBoardLayer->installEventFilter(m_pagingFilter);
    }
  }
  ResumeShare();
}

// An open that ended without a courseware leaves none open, so the next PDF or document is not refused.
void Controller::FailOpen() {
  RestorePPTUI();
  m_currentPPTFile.clear();
  m_PPShareType = PPTShareType_None;
}

// Brings the tab back to its start page from any stage of an open. It leaves m_currentPPTFile and
// m_PPShareType alone; FailOpen clears those after calling it.
void Controller::RestorePPTUI() {
  ZUZ_LOG("PPT", "RestorePPTUI");
  // Both timers go first, so that neither the timeout nor the play window check runs against a
  // courseware that is no longer there.
  BaseLib::Base::EraseTimer(m_checkOpenTimer);
  BaseLib::Base::EraseTimer(m_checkPlayWndTimer);
  if (m_pPPTTransparentPlayFrame) {
    m_pPPTTransparentPlayFrame->show();
    // Undoes both ways of filling the frame: the zero handles release a native play window, and
    // the null widget below releases a Keynote or web page.
    m_pPPTTransparentPlayFrame->SyncWndPosition(0, 0, true, true);
    m_pPPTTransparentPlayFrame->SyncGFFrame(nullptr, false, false);
  }
  ShowPage(Page("pageStartShare"));
  StopLoading();
  m_hPlayWnd = {};
  OnRequestSetWBoardMargin({});
}

// Runs from a delayed task, so the operator or its COM object may be gone by now; then nothing is
// recorded.
void Controller::AddRecentFileRecord() {
  if (!m_PPTOperator) return;
  IPPTComObject* object = m_PPTOperator->GetCurrentComObject();
  if (!object) return;
  const QString title = object->GetPPTTitle();
  switch (m_PPShareType) {
    case PPTShareType_Office:
      return AddFileRecord(m_currentPPTFile, "PowerPoint");
    case PPTShareType_PPTViewer:
      return AddFileRecord(m_currentPPTFile, "PPTViewer");
    case PPTShareType_ZoqDocOrPDF:
      if (!ZUZ_CHECK_AS(AssertCheck, title.size() >= kShortestTitle, "title.size() >= 2")) return;
      // A document is listed by its title, while the address needed to reopen it travels in the
      // extra text. The other ways record the file path itself and the name of the way.
      return AddFileRecord("文档: " + title, kZoqDocPrefix + m_currentPPTFile);
    case PPTShareType_Keynote_MacOnly:
      return AddFileRecord(m_currentPPTFile, "Keynote");
    default:
      ZUZ_REPORT(AssertCheck, "m_PPShareType");
  }
}

void Controller::AddFileRecord(const QString& raw, const QString& extra) {
  auto* record = TryFindController<IUIRecentOpenFileRecordController>(kRecordTag);
  if (ZUZ_CHECK_AS(AssertCheck, record, "pRecord")) record->AddFileRecord(raw, extra);
}

// Records a document when its page reports a title, in the same form as AddRecentFileRecord.
// Titles that come under another share type, or are shorter than two characters, are ignored.
void Controller::OnH5PPTGetTitle(const QString& title) {
  if (m_PPShareType != PPTShareType_ZoqDocOrPDF || title.size() < kShortestTitle) return;
  // Without an address the extra text would be the bare prefix "ZoqDoc"; opening that record would
  // yield an empty path, which StartTryOpenWebDoc rejects.
  if (m_currentPPTFile.isEmpty()) {
    ZUZ_WARN("[OnH5PPTGetTitle] 文档:{}, 当前路径为空，忽略AddFileRecord", title);
    return ZUZ_REPORT(AssertCheck, "m_currentPPTFile");
  }
  AddFileRecord("文档: " + title, kZoqDocPrefix + m_currentPPTFile);
}
