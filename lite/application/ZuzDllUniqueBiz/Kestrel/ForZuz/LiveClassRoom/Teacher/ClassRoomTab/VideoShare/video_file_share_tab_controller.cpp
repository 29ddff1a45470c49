/*
 * Shares a media file, a stream or a web page with the class, and answers queries about position,
 * length and pause. Input from the file dialog, a drop, the URL window, the recent list or the
 * RTMP server reaches StartShare, which plays through the SDK operator, or StartShareByWebPage,
 * which plays through a web capture; each may hand over to the other. The room's state events, not
 * the start calls, bring up the sharing look. After a tab switch, m_strLastMediaFile or
 * m_strCurWebPageInput tells what to resume, and m_llLastPlayPos from where.
 */
#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <memory>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/VideoShare/video_file_share_tab_controller.h"

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/WebVideoCapture/web_video_capture.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/loading.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/recent_open_files.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_tabs.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_file_share_tab.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/file_system.h"
#include "lite/framework/edubase/platform/process_util.h"
#include "lite/framework/edubase/platform/shared_files.h"
#include "lite/framework/edubase/settings/settings.h"
#include "lite/framework/edubase/util/ui_service.h"

namespace {

using Room = IVideoRoomCoreController;
using Tabs = IUIClassRoomTabControllerForTeacher;
using Page = IUIClassRoomVideoFileShareTabPageController;

constexpr int kMediaTab = Tabs::TabMediaFileShare;
constexpr int kResumeAfterSwitchMs = 300;
constexpr int kNextInPlayListMs = 1000;
constexpr unsigned kBoxTimeoutMs = 1800000;
constexpr unsigned kLoadingBackground = 0xFCFCFC;
constexpr char kUseWebSetting[] = "gloabl_int_enablePlayMediaFileUseWeb";
// PlayerPageFor writes this text into an address and StartShareByWebPage searches for it to get
// the file back, so the two must stay alike.
constexpr char kPlayerPageMarker[] = "PlayVideo.html?file=";
constexpr char kOwnPagesFolder[] = "UIWebUIControllerRes";
constexpr char kRecordName[] = "MediaFileRecord";
constexpr char kFolderSetting[] = "CONFIG_MEDIA_SAVE_PATH";
const QString AddVideoFileBtnName = "CT_IUIClassShareBigBtnControllerForTeacher_AddVideoFileBtn";
const QString AddVideoUrlBtnName = "CT_IUIClassShareBigBtnControllerForTeacher_AddVideoUrlBtn";
const QString RtmpBtnName = "RtmpSvrBtn ZuzSmallBtn";
constexpr char kUrlWindow[] = "://ForZuz/LiveClassRoom/Teacher/ClassRoomTab/VideoShare/UrlShareInputWnd.ui";
constexpr int kReplayAfterDecodeFailureMs = 500;
constexpr int kWebDecodingBackAfterMs = 1500;
// IsFileEndWithAudioType splits this at the semicolons and compares whole entries, so new ones
// need the same form: lower case, "*." in front, no spaces.
constexpr char kAudioSuffixes[] = "*.aac;*.ac3;*.amr;*.ape;*.mp3;*.flac;*.midi;*.wav;*.wma;*.ogg";
constexpr char kMediaFilter[] =
    "媒体文件 (*.aac *.ac3 *.amr *.ape *.mp3 *.flac *.midi *.wav *.wma *.ogg *.amv *.divx *.evo *.ivm *.mkv *.mod "
    "*.mts *.ogm *.scm *.tod *.vp6 *.webm *.xlmv *.ifo *.vob *.f4v *.flv *.hlv *.asf *.avi *.wm *.wmp *.wmv *.ram *.rm "
    "*.rmvb *.rpm *.rt *.smi *.dat *.m1v *.m2p *.m2t *.m2ts *.m2v *.mp2v *.pss *.pva *.tp *.tpr *.ts *.m4p *.m4v *.mp4 "
    "*.mpeg4 *.3g2 *.3gp *.3gp2 *.3gpp *.mov *.qt)";

// A match at the very start does not count: "a/UIWebUIControllerRes" passes with index 2, while
// "UIWebUIControllerRes/a" has index 0 and fails, like a text without the part.
bool ContainsFrom1(const QString& text, const char* part) { return text.indexOf(part) > 0; }

// The client's own player page for a local file.
QString PlayerPageFor(const QString& file) {
  QString folder = BaseLib::PlatformUtil::GetResPath();
  if (!folder.endsWith('/')) folder += '/';
  folder += "LocalWeb/UIWebUIControllerRes/BizForZuz/";
  // Percent encoding keeps characters such as & and # in a file name from ending the query early:
  // "C:/a b.mp4" becomes "C%3A%2Fa%20b.mp4".
  return BaseLib::PlatformUtil::URLLocalResPreSuffix() + folder +
         "PlayVideo.html?file=" + QString::fromLatin1(QUrl::toPercentEncoding(file));
}

// Defaults to on. ReplayWithoutWebDecoding sets the value to 0 for a moment so that StartShare
// takes the SDK way.
bool UseWebPlayerSetting() { return BaseLib::Base::IntConfigOr(kUseWebSetting, 1, false) != 0; }

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUIClassRoomVideoFileShareTabPageController, IUIClassRoomVideoFileShareTabPageController);

// The loading window is known here by its id alone, so it has to be closed before the id is lost.
CUIClassRoomVideoFileShareTabPageController::~CUIClassRoomVideoFileShareTabPageController() { HideLoading(); }

// The host itself is the stacked widget, with page 0 before playing and page 1 while sharing.
// Until m_theStackedWidget is set here, StartShare merely remembers its path, so it also serves as
// the sign that the page is ready.
void CUIClassRoomVideoFileShareTabPageController::OnHostFrameWillFirstShow() {
  m_theStackedWidget = qobject_cast<QStackedWidget*>(GetHostControl());
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_theStackedWidget, "m_theStackedWidget")) return;
  Listen<IUIRecentOpenFileRecordController::Evt_RequestOpenFile>(
      [this](const IUIRecentOpenFileRecordController::Evt_RequestOpenFile& event) {
        // The recent list is told apart by name, and its extra text by how the share began:
        // "webpage" was recorded by OnWebShareResult, an empty one by StartShare.
        if (event.strSenderName != kRecordName) return;
        if (event.strExtInfo == "webpage") {
          StartShareByWebPage(event.strFilePath);
        } else {
          StartShare(event.strFilePath);
        }
      });
  if (GetElementByNameFromHost(AddVideoFileBtnName, m_ptrAddVideoFileBtn)) {
    ZUZ_CHECK_AS(FaultCheck,
                 connect(m_ptrAddVideoFileBtn, &QAbstractButton::clicked, this, [this] { OnClickAddMediaFile(); }),
                 "connection");
  }
  if (QPointer<QWidget> beforePlay; GetElementByNameFromHost("BeforePlayRoot", beforePlay) &&
                                    ZUZ_CHECK_AS(SafePointerCheck, beforePlay, "pBeforePlayRoot")) {
    beforePlay->setAcceptDrops(true);
    m_eventFilter.InstallEventFilter(beforePlay, [this](QObject*, QEvent* event) {
      if (event->type() == QEvent::DragEnter) {
        // Qt delivers a drop only after the drag's enter was accepted, so data that carries URLs
        // is accepted here and judged in OnFileDropped.
        auto* enter = static_cast<QDragEnterEvent*>(event);
        if (ZUZ_CHECK_AS(AssertCheck, enter->mimeData(), "e && e->mimeData()") && enter->mimeData()->hasUrls())
          enter->acceptProposedAction();
      } else if (event->type() == QEvent::Drop) {
        OnFileDropped(*static_cast<QDropEvent*>(event));
      }
      return false;
    });
  }
  if (QPointer<QWidget> rtmpPanel; GetElementByNameFromHost("StackPanelOpenRtmpSvrParent", rtmpPanel)) {
    auto* room = TryFindController<Room>();
    // The RTMP panel goes if the room runs on another SDK, the function is switched off, or the
    // platform is not Windows. A room that cannot be found does not hide it by itself.
    if ((room && !room->IsUseingWavoSDK()) || !Zuz::FunctionSwitch::isEnableVideoFileShareLocalRtmp() ||
        BaseLib::Base::GetPlatformType() != ZUZ_PLATFORM_WINDOWS) {
      rtmpPanel->hide();
    }
  } else {
    ZUZ_REPORT(SafePointerCheck, "ptrRtmpPanelParent");
  }
  if (GetElementByNameFromHost(RtmpBtnName, m_ptrRtmpSvrBtn))
    connect(m_ptrRtmpSvrBtn, &QAbstractButton::clicked, this, [this] { CheckIfNeedDownloadRtmpSvrPlugin(); });
  QPointer<QWidget> recoverPanel;
  QPointer<QAbstractButton> recoverButton;
  // The panel starts hidden. The hide sits in the second condition, ahead of the button lookup, so
  // a missing button does not leave the panel in view.
  if (!GetElementByNameFromHost("RecoverRtmpParent", recoverPanel)) {
    ZUZ_REPORT(SafePointerCheck, "ptrRecoverRtmpParent");
  } else if (recoverPanel->hide(); !GetElementByNameFromHost("RecoverRtmpBtn ZuzSmallBtn", recoverButton)) {
    ZUZ_REPORT(SafePointerCheck, "ptrRecoverRtmpBtn");
  } else {
    connect(recoverButton, &QAbstractButton::clicked, this, [this] {
      // The line keeps the push address while the server runs, and OnRtmpSwitchClicked empties it
      // on a stop, so an empty line means there is nothing to resume.
      if (m_rtmpShareLine && !m_rtmpShareLine->text().isEmpty()) {
        StartShare(m_rtmpShareLine->text());
      } else {
        Zuz::UIUtil::ShowToast("无法获得播放地址!");
      }
    });
  }
  if (GetElementByNameFromHost("MediaRenderWidget", m_MediaRenderWidget) &&
      ZUZ_CHECK_AS(SafePointerCheck, m_MediaRenderWidget, "m_MediaRenderWidget")) {
    SetUpRenderWidget();
  }
  // A path is already here when StartShare was called before the page was ready; it is played now
  // that the widgets have been looked up.
  if (!m_strLastMediaFile.isEmpty()) {
    const QString waiting = m_strLastMediaFile;
    StartShare(waiting);
  } else {
    m_theStackedWidget->setCurrentIndex(0);
  }

  Listen(&CUIClassRoomVideoFileShareTabPageController::OnTeacherTabSwitch);
  Listen(&CUIClassRoomVideoFileShareTabPageController::OnAVStateChange);
  Listen(&CUIClassRoomVideoFileShareTabPageController::OnTeacherToolbarBtnClicked);
  Listen<Room::Evt_HoldAllShareVideoFrameStateChange>([this](const Room::Evt_HoldAllShareVideoFrameStateChange& event) {
    // m_pWebVideoCapture is null until the first page share, so WebControllable is asked first.
    // Comparing the states avoids a second pause or play for a state already reached.
    if (WebControllable() && m_pWebVideoCapture->IsVideoPaused() != event.shareHeld)
      m_pWebVideoCapture->SetVideoPausedOrPlay(event.shareHeld);
  });
  // A media share ends with the class; it would otherwise play on into the next.
  Listen<IUIClassRoomController::Evt_RequestClassOverOK>([this] {
    if (m_bIsSharing || m_pWebVideoCapture) StopVideoShare(true);
  });
  // Out of class the RTMP window goes, and its server with it.
  Listen<IUIClassRoomController::Evt_ClassStatePush>([this](const IUIClassRoomController::Evt_ClassStatePush& push) {
    if (push.bClassBegin) return;
    if (ZUZ_CHECK_AS(SafePointerCheck, m_rtmpRootWindow, "m_rtmpRootWindow")) m_rtmpRootWindow->deleteLater();
  });
}

void CUIClassRoomVideoFileShareTabPageController::OnHostFrameDestory() {
  if (ZUZ_CHECK_AS(SafePointerCheck, m_rtmpProcess, "m_rtmpProcess")) m_rtmpProcess->kill();
}

void CUIClassRoomVideoFileShareTabPageController::OnClickAddMediaFile() {
  QString folder;
  // The last folder may have been deleted or unplugged since, in which case the documents folder
  // is used.
  BaseLib::Base::GetStringConfig(kFolderSetting, folder, true);
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QFileDialog dialog(GetHostControl(), "打开媒体文件", folder);
  dialog.setNameFilters({QString("Media (%1)").arg(BaseLib::PlatformUtil::GetSupportMediaType()), "Any files (*)"});
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setViewMode(QFileDialog::Detail);
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return;
  BaseLib::Base::SetStringConfig(kFolderSetting, dialog.directory().absolutePath(), true);
  // A new choice ends the old play list, even when a single file is picked. StartShare itself
  // leaves the list alone, since it is also what plays the next entry.
  m_playList.clear();
  m_nPlayListIndex = 0;
  if (files.size() == 1) {
    StartShare(files.first());
    return;
  }
  // The answer comes later, so the files are captured by value. Yes fills the list, and both
  // answers start the first file, which is what index 0 stands for when OnAVStateChange moves on.
  Zuz::UIUtil::ShowMsgBoxAsync(
      GetHostControl() ? GetHostControl()->window() : nullptr,
      "选择了多个文件，是否以播放列表模式对选择的文件进行逐个播放?", "播放模式选择",
      CZuzMsgBoxWidget::ZuzMsgBox_MB_YESNO,
      {this,
       [this, files](CZuzMsgBoxWidget::ZuzMsgBoxID answer) {
         if (answer == CZuzMsgBoxWidget::ZuzMsgBox_IDYES) {
           m_playList = files;
           Zuz::UIUtil::ShowToast(QString("将以播放列表模式进行循环播放所选的%1个文件").arg(files.size()));
         }
         StartShare(files.first());
       }},
      true, {}, {}, {}, 0, kBoxTimeoutMs);
}

// Returns true when the share was started, handed to the web player, or put off until the page is
// ready. False means that nothing will play, which HandleRtmpSvrLine reports to the teacher.
bool CUIClassRoomVideoFileShareTabPageController::StartShare(const QString& path) {
  auto* room = TryFindController<Room>();
  if (!ZUZ_CHECK_AS(SafePointerCheck, room, "pVideo")) return false;
  QString useWeb = "1";
  Zuz::CSC::GetCommonPairValue("UseWebPlayer", useWeb);
  // In a Wavo room files go to the web player unless the common pair is "0" or, outside macOS, the
  // local setting is 0. A push whose address starts with "rtmp" stays with the SDK.
  if (room->IsUseingWavoSDK() && useWeb != "0" && !path.startsWith("rtmp")) {
    if (BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_MAC || UseWebPlayerSetting()) return StartShareByWebPage(path);
  }
  CAVSdkOperator* op = room->GetSDKOperatorNN();
  if (Zuz::Misc::IsFileExist(path)) {
    if (auto* panel = PlayControl()) panel->ShowOperatePanel(true, true);
  } else {
    // What is not a file on disk must have a prefix the SDK operator can play; otherwise it is
    // treated as a missing file.
    if (!op || !op->ContainSupportProcolPresuffix(path)) {
      Zuz::UIUtil::ShowToast("文件不存在" + path);
      return false;
    }
    // PauseShare is given this flag on a tab switch and then saves no position.
    m_bIsPlayingNetStream = true;
    if (path.startsWith("rtmp", Qt::CaseInsensitive)) {
      if (auto* panel = PlayControl()) panel->ShowOperatePanel(false, true);
    }
  }
  Zuz::DataReport::CReport report("OpenVideoFile");
  report.Val(1, m_bIsPlayingNetStream ? 1 : 0);
  report.Submit(this);
  if (!OnMediaTab()) {
    ZUZ_REPORT(AssertCheck, "0");
    return false;
  }
  // Reports success although nothing plays yet; OnHostFrameWillFirstShow picks the path up again.
  if (!m_theStackedWidget) {
    m_strLastMediaFile = path;
    ZUZ_INFO("播放视频：我还没准备好 稍后再播! by CUIClassRoomVideoFileShareTabPageController::StartShare");
    return true;
  }
  // Another path starts from the beginning, while the same path keeps what PauseShare saved. Leave
  // the tab at position 75 and return, and the file is started anew and then moved to 75.
  if (path != m_strLastMediaFile) m_llLastPlayPos = 0;
  ZUZ_INFO("播放视频：sdk播放:{}", path);
  if (op->StartMediaShare(path, m_MediaRenderWidget) != 0) return false;
  // Changed only after a successful start. With the page input empty, OnTeacherTabSwitch resumes
  // this path and not an earlier page.
  m_strCurWebPageInput.clear();
  m_strLastMediaFile = path;
  if (m_llLastPlayPos != 0) op->MediaFile_SetPos(m_llLastPlayPos);
  // The local server's push is not a file to offer again.
  if (path.startsWith("rtmp:") && m_rtmpProcess && m_rtmpProcess->state() == QProcess::Running) return true;
  auto* record = TryFindController<IUIRecentOpenFileRecordController>(kRecordName);
  if (ZUZ_CHECK_AS(SafePointerCheck, record, "pRecord")) record->AddFileRecord(path, "");
  return true;
}

// Accepts a web address, a local file or the address of the client's own player page. True means
// that the start was requested; whether the page really plays is learned in OnWebShareResult.
bool CUIClassRoomVideoFileShareTabPageController::StartShareByWebPage(QString input) {
  if (auto* tabs = TryFindController<Tabs>(); tabs && tabs->GetCurrentTab() != kMediaTab) {
    ZUZ_REPORT(AssertCheck, "GetCurrentTab() == TabMediaFileShare");
    return false;
  }
  if (!m_theStackedWidget) {
    ZUZ_INFO("播放视频：我还没准备好 稍后再播! by CUIClassRoomVideoFileShareTabPageController::StartShare");
    return false;
  }
  const bool exists = Zuz::Misc::IsFileExist(input);
  QString localPath;
  bool playerPage = false;
  // Such an address carries its file in the query. For "x/PlayVideo.html?file=C%3A%2Fa.mp4" the
  // part after the marker decodes to "C:/a.mp4", which must still exist. An existing file whose
  // own path contains the marker is taken as a file.
  if (const int marker = input.indexOf(kPlayerPageMarker); marker > 0 && !exists) {
    const QByteArray decoded =
        QByteArray::fromPercentEncoding(input.mid(marker + int(strlen(kPlayerPageMarker))).toUtf8());
    const QString file =
        QString::fromUtf8(decoded.left(decoded.indexOf('\0') < 0 ? decoded.size() : decoded.indexOf('\0')));
    if (!Zuz::Misc::IsFileExist(file)) {
      Zuz::UIUtil::ShowToast("文件不存在:" + file);
      return false;
    }
    playerPage = true;
    localPath = file;
  }
  // The ".com" test leaves out files that exist, so "D:/a.com.mp4" on disk is still played as a
  // file. A path ending in "html" counts as a page and is shared without the player page around
  // it.
  const bool webAddress = input.startsWith("http") || input.endsWith("html") || input.startsWith("www") ||
                          (input.contains(".com") && !exists);
  QString address = input;
  if (!webAddress) {
    if (!exists && !input.startsWith("file://")) {
      Zuz::UIUtil::ShowToast("文件不存在" + input);
      return false;
    }
    // A player page's address is shared as it stands.
    if (!playerPage) {
      address = PlayerPageFor(input);
      localPath = input;
    }
    // One id is kept, so an earlier loading window is closed before its id is overwritten. From
    // here on, each way out has to lead to HideLoading.
    HideLoading();
    m_nLoadingWndId = Zuz::UIUtil::LoadingWnd::ShowLoadingWnd(GetHostControl(), "请稍候", kLoadingBackground, false);
  }
  // Made once and reused by later page shares, so the pause signal is connected a single time and
  // is not passed on twice.
  if (!m_pWebVideoCapture) {
    m_pWebVideoCapture = std::make_unique<CWebVideoCapture>();
    ZUZ_CHECK_AS(FaultCheck,
                 connect(m_pWebVideoCapture.get(), &CWebVideoCapture::Signal_OnPauseStateChange, this,
                         [this](bool paused) {
                           Room::Evt_PlayMediaFilePauseStateChange event;
                           event.paused = paused;
                           FireEvent(event);
                         }),
                 "connection");
  }
  auto* room = TryFindController<Room>();
  IZuzVideoRoom* videoRoom = room ? room->GetGetVideoRoom_MaybeNull() : nullptr;
  if (!ZUZ_CHECK_AS(SafePointerCheck, videoRoom, "pVideoRoom")) {
    HideLoading();
    return false;
  }
  const bool web = BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_MAC || UseWebPlayerSetting();
  const auto fileOfPage = [&] {
    return QUrlQuery(QUrl::fromEncoded(address.toUtf8()).query()).queryItemValue("file", QUrl::FullyDecoded);
  };
  // This is the opposite of StartShare's condition for choosing the web player, so a file handed
  // back there stays with the SDK and the two methods do not call each other in a circle. Keep
  // both conditions in step.
  if (!room->IsUseingWavoSDK() || !web) {
    HideLoading();
    if (ContainsFrom1(address, kOwnPagesFolder)) return StartShare(fileOfPage());
    Zuz::UIUtil::ShowToast("当前直播间不支持分享页面。");
    return false;
  }
  ZUZ_INFO("播放视频：web播放:{}", address);
  // The same input again means a resume, as after a tab switch. The capture that is still running
  // is given to the SDK once more and unpaused, so the page is not loaded anew and keeps its
  // place.
  if (input == m_strCurWebPageInput) {
    HideLoading();
    if (m_pWebVideoCapture->isShareStarted()) {
      if (const int result =
              room->GetSDKOperatorNN()->StartMediaShareByVideoPuller(m_pWebVideoCapture.get(), m_MediaRenderWidget);
          result != 0)
        ZUZ_WARN("播放视频：恢复网页分享失败:{}", result);
      m_pWebVideoCapture->SetVideoPausedOrPlay(false);
      ShowWebOperatePanel(address, localPath);
    }
  } else {
    // The result arrives in a callback, which gets its own copies of the input, address and file,
    // since the members may belong to another share by then.
    m_pWebVideoCapture->StartWebConternShare(videoRoom, address, true, false,
                                             {this, [this, input, address, localPath](bool started, QString text) {
                                                OnWebShareResult(started, text, input, address, localPath);
                                              }});
  }
  // One of the two names is set and the other emptied, which tells OnTeacherTabSwitch how to
  // resume. With the path gone, a later SDK share of the same file also begins at 0.
  m_strCurWebPageInput = input;
  m_strLastMediaFile.clear();
  return true;
}

void CUIClassRoomVideoFileShareTabPageController::ShowWebOperatePanel(const QString& address,
                                                                      const QString& localPath) {
  IUIMediaFilePlayCtrlController* panel = PlayControl();
  if (!panel) return;
  // Pages from the client's own folder get the panel in the form used for files, with the second
  // flag off for sound: "a.mp3" gives true and false, "a.mp4" true and true. Foreign pages get
  // false and true.
  if (ContainsFrom1(address, kOwnPagesFolder)) {
    panel->ShowOperatePanel(true, localPath.isEmpty() || !IsFileEndWithAudioType(localPath));
  } else {
    panel->ShowOperatePanel(false, true);
  }
}

bool CUIClassRoomVideoFileShareTabPageController::IsFileEndWithAudioType(const QString& path) {
  // "SONG.MP3" gives "mp3" and matches the entry "*.mp3". An address ending in "a.mp3?k=1" gives
  // "mp3?k=1" and does not match.
  const QString suffix = QFileInfo(path).suffix().toLower();
  // Whole entries only: neither an empty nor a partial suffix such as "mp" counts.
  return !suffix.isEmpty() && QString(kAudioSuffixes).split(';').contains("*." + suffix);
}

void CUIClassRoomVideoFileShareTabPageController::OnWebShareResult(bool started, const QString& text,
                                                                   const QString& input, const QString& address,
                                                                   const QString& localPath) {
  HideLoading();
  if (started) {
    CAVSdkOperator* op = Operator();
    // A missing operator is turned into -1, so it takes the same way out as an SDK error.
    const int result = op ? op->StartMediaShareByVideoPuller(m_pWebVideoCapture.get(), m_MediaRenderWidget) : -1;
    if (result != 0) {
      Zuz::UIUtil::ShowToast("开始分享页面失败，状态异常，请重新操作");
      StopVideoShare(true);
      return;
    }
    ShowWebOperatePanel(address, localPath);
    auto* record = TryFindController<IUIRecentOpenFileRecordController>(kRecordName);
    // The input is recorded, not the address built from it, so opening the entry later goes
    // through the same decisions again.
    if (ZUZ_CHECK_AS(SafePointerCheck, record, "pRecord")) record->AddFileRecord(input, "webpage");
    return;
  }
  // The play list is kept, because a single entry that fails to play may be replayed below or
  // followed by a new choice.
  StopVideoShare(false);
  if (text.isEmpty()) return;
  // The reason is known from the message text alone, so these phrases must follow the wording the
  // player sends. An empty text has already ended quietly above.
  const bool decoding = text == "硬件解码加速异常" || text.contains("视频播放异常") || text.contains("格式不支持");
  if (decoding && BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_WINDOWS) {
    Zuz::UIUtil::ShowMsgBoxAsync(GetHostControl() ? GetHostControl()->window() : nullptr,
                                 text + " 是否关闭硬件加速后重新播放？", "提示", CZuzMsgBoxWidget::ZuzMsgBox_MB_YESNO,
                                 {this,
                                  [this, input](CZuzMsgBoxWidget::ZuzMsgBoxID answer) {
                                    if (answer == CZuzMsgBoxWidget::ZuzMsgBox_IDYES) ReplayWithoutWebDecoding(input);
                                  }},
                                 true, {}, {}, {}, 0, kBoxTimeoutMs);
    return;
  }
  BaseLib::UIUtil::BaseShowMsgBoxAsync(nullptr, text, "提示", "确定", {}, {}, kBoxTimeoutMs);
}

// The setting is off just long enough for one start: 0 is written at once, StartShare reads it
// after 500 ms and goes to the SDK, and 1 is back 1500 ms later, about 2 seconds after the answer.
void CUIClassRoomVideoFileShareTabPageController::ReplayWithoutWebDecoding(const QString& input) {
  BaseLib::Base::SetIntConfig(kUseWebSetting, 0, false);
  BaseLib::Base::PostDelayInMainThread(this, kReplayAfterDecodeFailureMs, [this, input] {
    Zuz::UIUtil::ShowToast("本次临时关闭解码加速模式进行播放");
    StartShare(input);
    BaseLib::Base::PostDelayInMainThread(this, kWebDecodingBackAfterMs,
                                         [] { BaseLib::Base::SetIntConfig(kUseWebSetting, 1, false); });
  });
}

void CUIClassRoomVideoFileShareTabPageController::OnClassRoomVideoRoomReady(unsigned /*videoRoomId*/) {
  auto* room = TryFindController<Room>();
  if (!ZUZ_CHECK_AS(SafePointerCheck, room, "pVideo")) return;
  if (!GetElementByNameFromHost(AddVideoUrlBtnName, m_ptrAddVideoUrlBtn) ||
      !ZUZ_CHECK_AS(SafePointerCheck, m_ptrAddVideoUrlBtn, "m_ptrAddVideoUrlBtn")) {
    return;
  }
  // The URL button depends on the room's SDK, so it can be settled only now that the room is
  // known, not when the page first shows.
  m_ptrAddVideoUrlBtn->setVisible(room->IsUseingWavoSDK() && Zuz::FunctionSwitch::isEnableVideoFileShareUrl());
  // This may run more than once for the same button; without dropping the earlier connection, one
  // click would be handled several times.
  m_ptrAddVideoUrlBtn->disconnect(this);
  connect(m_ptrAddVideoUrlBtn, &QAbstractButton::clicked, this, [this] { OnClickAddVideoUrlBtn(); });
}

// Builds the window on first use and keeps it afterwards, so the last address is still in the line
// when it opens again.
void CUIClassRoomVideoFileShareTabPageController::OnClickAddVideoUrlBtn() {
  if (!m_urlInputRootWin) {
    QWidget* built = nullptr;
    Zuz::Core::CreateGFObjectInContext(GetContextID(), kUrlWindow, &built, GetHostControl());
    m_urlInputRootWin = qobject_cast<CZuzRootWindowWidget*>(built);
    if (!ZUZ_CHECK_AS(SafePointerCheck, m_urlInputRootWin, "m_urlInputRootWin")) return;
    m_urlInputRootWin->setObjectName("RtmpPreWnd");
    m_urlInputRootWin->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NormalTitle);
    m_urlInputRootWin->SetHideOnClose(true);
    m_urlInputLine = m_urlInputRootWin->findChild<QLineEdit*>("UrlLineEdit");
    m_pageRadioBtn = m_urlInputRootWin->findChild<QRadioButton*>("pageRadioBtn");
    m_videoRadioBtn = m_urlInputRootWin->findChild<QRadioButton*>("videoRadioBtn");
    QPointer<QAbstractButton> confirm = m_urlInputRootWin->findChild<QAbstractButton*>("ConfirmUrlBtn ZuzSmallBtn");
    // A missing child is reported but does not stop the build, so each later use tests its
    // pointer.
    ZUZ_CHECK_AS(SafePointerCheck, m_urlInputLine, "m_urlInputLine");
    ZUZ_CHECK_AS(SafePointerCheck, m_pageRadioBtn, "m_pageRadioBtn");
    ZUZ_CHECK_AS(SafePointerCheck, m_videoRadioBtn, "m_videoRadioBtn");
    ZUZ_CHECK_AS(SafePointerCheck, confirm, "ConfirmUrlBtn");
    if (m_pageRadioBtn) m_pageRadioBtn->setChecked(true);
    if (confirm) {
      confirm->setEnabled(false);
      connect(confirm, &QAbstractButton::clicked, this, [this] { AcceptUrl(); });
    }
    if (m_urlInputLine) {
      connect(m_urlInputLine, &QLineEdit::returnPressed, this, [confirm] {
        // click() does nothing on a disabled button, so Enter on an empty line is ignored.
        if (confirm) confirm->click();
      });
      connect(m_urlInputLine, &QLineEdit::textChanged, this, [this, confirm](const QString& text) {
        if (confirm) confirm->setEnabled(!text.isEmpty());
        // Preselects the kind as the text changes, and the teacher can still choose otherwise
        // afterwards. "rtmp" at the start or an http address ending in ".mp4" or ".flv" selects
        // video; one ending in ".mp4?k=1" selects page.
        const bool stream =
            text.startsWith("rtmp", Qt::CaseInsensitive) ||
            (text.startsWith("http", Qt::CaseInsensitive) &&
             (text.endsWith(".mp4", Qt::CaseInsensitive) || text.endsWith(".flv", Qt::CaseInsensitive)));
        QRadioButton* choice = stream ? m_videoRadioBtn : m_pageRadioBtn;
        if (choice) choice->setChecked(true);
      });
    }
  }
  // Qt applies a change of modality when a window is shown, so it is set before show().
  m_urlInputRootWin->setWindowModality(Qt::WindowModal);
  m_urlInputRootWin->show();
  m_urlInputRootWin->raise();
}

// The dialog's acceptance: the choice at that moment counts, and an audio address is played as a stream either way.
void CUIClassRoomVideoFileShareTabPageController::AcceptUrl() {
  // Hiding leaves the text in the line, which is read next.
  if (m_urlInputRootWin) m_urlInputRootWin->hide();
  const QString text = m_urlInputLine ? m_urlInputLine->text() : QString();
  if (m_videoRadioBtn && m_videoRadioBtn->isChecked()) {
    StartShare(text);
  } else if (IsFileEndWithAudioType(text)) {
    StartShare(text);
  } else if (m_pageRadioBtn && m_pageRadioBtn->isChecked()) {
    StartShareByWebPage(text);
  } else {
    ZUZ_REPORT(AssertCheck, "0");
  }
}

void CUIClassRoomVideoFileShareTabPageController::OnFileDropped(QDropEvent& event) {
  if (!ZUZ_CHECK_AS(AssertCheck, event.mimeData(), "pDropEvt && pDropEvt->mimeData()")) return;
  const QList<QUrl> urls = event.mimeData()->urls();
  // Of several dropped files the first is taken. While a share is running a drop is turned down,
  // so it does not replace what the class is watching.
  if (urls.isEmpty()) return;
  if (m_bIsSharing) return Zuz::UIUtil::ShowToast("播放未结束，请稍后拖入");
  const QString path = urls.first().toLocalFile();
  if (BaseLib::PlatformUtil::IsSupportMediaType(Util::FS::GetFileSuffix(path))) {
    Zuz::UIUtil::ShowToast("不支持的文件类型");
    return;
  }
  StartShare(path);
}

// An id of 0 means that no window is open, so repeated calls do no harm and the callers need not
// ask first.
void CUIClassRoomVideoFileShareTabPageController::HideLoading() {
  if (m_nLoadingWndId == 0) return;
  Zuz::UIUtil::LoadingWnd::HideLoadingWnd(m_nLoadingWndId);
  m_nLoadingWndId = 0;
}

// Called when the room reports the teacher's own media video, so m_bIsSharing follows the room and
// not the request to start.
void CUIClassRoomVideoFileShareTabPageController::SwitchToShareUI() {
  m_bIsSharing = true;
  if (m_theStackedWidget) m_theStackedWidget->setCurrentIndex(1);
}

// Changes the look and the state but stops nothing, so callers pause or stop the share themselves.
// It also drops the saved position; what should resume later must not pass through here.
void CUIClassRoomVideoFileShareTabPageController::RestoreUI() {
  m_bIsSharing = false;
  m_llLastPlayPos = 0;
  if (m_theStackedWidget) m_theStackedWidget->setCurrentIndex(0);
  if (auto* panel = TryFindController<IUIMediaFilePlayCtrlController>()) panel->RestoreUI();
}

// m_bIsSharing stays as it is, and OnTeacherTabSwitch relies on that to resume on return. For a
// file the position is saved before the SDK is paused, and a failed query leaves the old value.
void CUIClassRoomVideoFileShareTabPageController::PauseShare(bool isNetStream) {
  if (CAVSdkOperator* op = Operator(); op && op->IsMediaFileShareing()) {
    if (!isNetStream) {
      long long position = 0, duration = 0;
      if (op->MediaFile_GetPos(position, duration)) m_llLastPlayPos = position;
    }
    op->PauseMediaShare();
  }
  if (m_pWebVideoCapture) {
    // A page whose video cannot be controlled cannot be paused, and would play on unseen, so its
    // share is stopped.
    if (m_pWebVideoCapture->CanControlVideo(false)) {
      m_pWebVideoCapture->SetVideoPausedOrPlay(true);
    } else {
      m_pWebVideoCapture->StopShare();
    }
  }
  // The drawing stays for the resume.
  EnableWboardAndTools(false, false);
}

// Pass true when the teacher or the class ends the share, false when one item failed and the list
// may go on.
void CUIClassRoomVideoFileShareTabPageController::StopVideoShare(bool clearPlayList) {
  if (clearPlayList) {
    m_playList.clear();
    m_nPlayListIndex = 0;
  }
  if (auto* room = TryFindController<Room>(); ZUZ_CHECK_AS(SafePointerCheck, room, "pVideo"))
    room->StopShare(Room::ST_MEDIA);
  EnableWboardAndTools(false, true);
  RestoreUI();
  if (m_pWebVideoCapture) {
    m_pWebVideoCapture->StopShare();
    // Without this, sharing the same page again would look like a resume in StartShareByWebPage
    // and not load it.
    m_strCurWebPageInput.clear();
  }
  // If the local server still receives a push, the panel offers to share it again; otherwise it is
  // hidden.
  SetRecoverRtmpPanelVisible(m_bRtmpSvrStreaming);
}

void CUIClassRoomVideoFileShareTabPageController::OnAVStateChange(const Room::Evt_AVStateChange& event) {
  // The room also reports other members; their video must not change this teacher's page.
  if (event.uin != Zuz::Core::GetSelfTinyID()) return;
  const bool media = event.shareTypes & Room::ST_MEDIA;
  if (media && event.state == Zuz::EVENT_ID_HAS_MEDIA_VIDEO) {
    EnableWboardAndTools(true, true);
    SwitchToShareUI();
  }
  // An event between these two states means that something has appeared or gone, so waiting is
  // over. The end of the media video alone goes further.
  if (event.state < Zuz::EVENT_ID_HAS_SCREEN_VIDEO || event.state > Zuz::EVENT_ID_NO_MEDIA_VIDEO) return;
  HideLoading();
  if (event.state != Zuz::EVENT_ID_NO_MEDIA_VIDEO) return;
  auto* tabs = TryFindController<Tabs>();
  if (media) {
    // Leaving the tab pauses the share and can bring this event too. Resetting then would clear
    // m_bIsSharing and the saved position, and nothing would resume on return.
    if (tabs && !tabs->IsTabJustSwitch()) {
      EnableWboardAndTools(false, true);
      RestoreUI();
    }
  } else {
    EnableWboardAndTools(false, true);
    RestoreUI();
    // A list of one entry is not repeated, and nothing is started once the teacher has moved to
    // another tab.
    if (tabs && m_playList.size() > 1 && tabs->GetCurrentTab() == kMediaTab) {
      // Wraps at the end: with three files the index goes 0, 1, 2 and back to 0, until
      // StopVideoShare(true) or a new choice in the dialog empties the list.
      m_nPlayListIndex = m_nPlayListIndex + 1 >= m_playList.size() ? 0 : m_nPlayListIndex + 1;
      const QString next = m_playList[m_nPlayListIndex];
      Zuz::UIUtil::ShowToast("播放列表模式，即将播放:" + next);
      BaseLib::Base::PostDelayInMainThread(this, kNextInPlayListMs, [this, next] { StartShare(next); });
    }
  }
  // The next share starts as a file unless StartShare finds a stream and sets this again.
  m_bIsPlayingNetStream = false;
}

// On entering the media tab a paused share resumes, or the RTMP question is asked if there is
// none. On leaving it, the share is paused and the RTMP window hidden, while the server keeps
// running.
void CUIClassRoomVideoFileShareTabPageController::OnTeacherTabSwitch(const Tabs::Evt_OnTabSwitch& event) {
  if (event.newTab == kMediaTab) {
    if (!m_bIsSharing) return OfferToRestoreRtmp();
    BaseLib::Base::PostDelayInMainThread(this, kResumeAfterSwitchMs, [this] {
      // A page input has precedence. Since it equals the current one, StartShareByWebPage takes
      // its resume branch, while a file is started again and moved to its saved position.
      if (!m_strCurWebPageInput.isEmpty()) {
        StartShareByWebPage(m_strCurWebPageInput);
      } else {
        StartShare(m_strLastMediaFile);
      }
    });
    return;
  }
  if (event.oldTab != kMediaTab) return;
  if (m_bIsSharing) PauseShare(m_bIsPlayingNetStream);
  if (ZUZ_CHECK_AS(SafePointerCheck, m_rtmpRootWindow, "m_rtmpRootWindow")) m_rtmpRootWindow->hide();
}

void CUIClassRoomVideoFileShareTabPageController::OnTeacherToolbarBtnClicked(
    IUITopTeacherToolbarControlle::Evt_ExitCurrentShareClicked& event) {
  if (event.nCurrentTab != kMediaTab) return;
  // Written into the sender's event, which is why it is taken by non-const reference; clicks on
  // other tabs are left unhandled.
  event.bHandled = true;
  StopVideoShare(true);
}

// A controllable page answers first. Otherwise the SDK share counts, unless the caller asked for
// web alone or the share is an RTMP push, which has no position to move to.
bool CUIClassRoomVideoFileShareTabPageController::CanControlVideo(bool webOnly) {
  if (WebControllable()) return true;
  if (webOnly) return false;
  CAVSdkOperator* op = Operator();
  return op && !op->IsMediaFileShareingRtmp();
}

float CUIClassRoomVideoFileShareTabPageController::GetVideoDurationSecond() {
  if (WebControllable()) return m_pWebVideoCapture->GetVideoDurationSecond();
  CAVSdkOperator* op = Operator();
  if (!ZUZ_CHECK_AS(SafePointerCheck, op, "pVideo")) return 0;
  // Both start at 0, so a query that fills in nothing is answered with 0.
  long long position = 0, duration = 0;
  op->MediaFile_GetPos(position, duration);
  return float(duration);
}

float CUIClassRoomVideoFileShareTabPageController::GetVideoPosSecond() {
  if (WebControllable()) return m_pWebVideoCapture->GetVideoPosSecond();
  CAVSdkOperator* op = Operator();
  if (!ZUZ_CHECK_AS(SafePointerCheck, op, "pVideo")) return 0;
  long long position = 0, duration = 0;
  op->MediaFile_GetPos(position, duration);
  return float(position);
}

bool CUIClassRoomVideoFileShareTabPageController::SetVideoPosSecond(float seconds) {
  if (WebControllable()) return m_pWebVideoCapture->SetVideoPosSecond(seconds), true;
  CAVSdkOperator* op = Operator();
  // The SDK takes whole numbers, so the fraction is cut off: 12.7 becomes 12.
  if (ZUZ_CHECK_AS(SafePointerCheck, op, "pVideo")) op->MediaFile_SetPos(static_cast<long long>(seconds));
  return true;
}

bool CUIClassRoomVideoFileShareTabPageController::IsVideoPaused() {
  if (WebControllable()) return m_pWebVideoCapture->IsVideoPaused();
  CAVSdkOperator* op = Operator();
  return op && op->MediaFile_IsPaused();
}

bool CUIClassRoomVideoFileShareTabPageController::SetVideoPausedOrPlay(bool pause) {
  if (WebControllable()) return m_pWebVideoCapture->SetVideoPausedOrPlay(pause), true;
  CAVSdkOperator* op = Operator();
  // Without an operator there is nothing to pause and the call counts as done; false is left for
  // an SDK share that CanControlVideo rejects.
  if (!op) return true;
  if (!CanControlVideo(false)) return false;
  pause ? op->MediaFile_PausePlay() : op->MediaFile_ResumePlay();
  return true;
}
