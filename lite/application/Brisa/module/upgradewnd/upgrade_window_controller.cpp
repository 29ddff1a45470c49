/*
 * Drives the upgrade window from an offer to a started installer. An offer arrives either to be
 * shown or to be downloaded silently; a package already on disk is checked at once, otherwise it
 * is downloaded and then checked. The MD5 is computed on a worker thread and its result handled on
 * the main thread, which chooses the page and whether the window appears. Two counters keep late
 * answers apart: m_nActionId marks the current offer and m_nDownloadId the current download.
 * Installation is allowed only while the verified id equals the current action id.
 */
#include "lite/application/Brisa/module/upgradewnd/upgrade_window_controller.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QUrl>

#include "lite/application/Brisa/module/upgradewnd/package_folder.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_util.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/net/download.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/process_util.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using namespace Zuz;

constexpr int kDownloadingTickMs = 800;
constexpr int kCheckingTickMs = 300;
constexpr int kCheckingDots = 4;
// The dot and a three-letter suffix, as in ".deb". ChangeDownloadPathIfNetworkRunning cuts off
// this many characters, so a suffix of another length would need another value.
constexpr int kSuffixWithDot = 4;
// Half an hour: 1800000 / 60000 = 30 minutes.
constexpr unsigned kMsgBoxTimeoutMs = 1800000;
constexpr char kDefaultDownloadPage[] = "/download/pcapp.html";

// Indexed by Page value in InitUIObjects, from kInfoPage to kIsLatestPage, so the order here must
// follow that enum.
const char* const kPageNames[] = {"Zuz_Upgrade_Info_Widget", "Zuz_Upgrade_Downloading_Widget",
                                  "Zuz_Upgrade_DownError_Widget", "Zuz_Upgrade_DownComplete_Widget",
                                  "Zuz_Upgrade_IsLatest_Widget"};

struct CheckResult {
  bool passed = false;
  QString md5;  // As computed; empty when the file could not be read.
};

// Worker pool. A file that fails is deleted, so that nobody installs it.
CheckResult CheckPackageFile(const QString& path, const QString& expected, bool acceptWithoutMd5) {
  const QString computed = QFile::exists(path) ? Misc::GetFileMd5(path) : QString();
  // An unreadable or missing file fails even when no MD5 is required. The comparison ignores case,
  // so "ab12" matches "AB12", and an empty expected value matches nothing unless acceptWithoutMd5
  // is set.
  const bool passed = !computed.isEmpty() && (acceptWithoutMd5 || computed.toUpper() == expected.toUpper());
  if (!passed) {
    ZUZ_INFO("【升级窗口】MD5={}，安装包MD5={}, 安装包={}！", expected, computed, path);
    QFile::remove(path);
  }
  return {passed, computed};
}

void ReportInstallerDownload(const CCoreControllerBase* controller, unsigned toProto, unsigned result, unsigned err) {
  DataReport::CReport("InstallerDownload").Val(1, toProto).Val(2, result).Val(3, err).Submit(controller);
}

}  // namespace

// The timer callbacks hold a plain pointer to this object, so they must be gone before it is.
CUIUpgradeWndController::~CUIUpgradeWndController() {
  BaseLib::Base::EraseTimer(m_pDownloadingTimer);
  BaseLib::Base::EraseTimer(m_pMd5CheckingTimer);
}

void CUIUpgradeWndController::TakeOffer(const Offer& offer) {
  m_offer = offer;
  m_bHasNewVersion = true;
  // Each offer has its own file; one downloaded for another address is never installed for this one.
  const QString own = FileNameFromUrl(offer.url);
  if (m_strPackagePath.isEmpty() || !m_pDownloadRequest || !m_pDownloadRequest->isNetWorkRunning())
    m_strPackagePath = own;
  // Withdraws an earlier approval. Both callers have just raised m_nActionId, so the install
  // button stays refused until a check for the new offer succeeds.
  m_verifiedActionId = -1;
  ShowOffer();
}

void CUIUpgradeWndController::ShowUpgradeMessage(QWidget*, bool isGray, bool force, const QString& url,
                                                 const QString& downloadPageUrl, const QString& version,
                                                 const QString& tips, const QString& md5, unsigned toProto,
                                                 bool fromOfficialWebsite) {
  // From here on, the result of a check posted for an earlier offer no longer matches and is
  // dropped by ProcessMd5CheckResult.
  ++m_nActionId;
  ZUZ_INFO("【升级窗口】显示新版本 version={}, force={}, protoVer={}, actionId={}", version, force, toProto,
           m_nActionId);
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  ZUZ_REQUIRE(root);
  // Must come before m_bSilent and m_offer are overwritten, as it compares the new offer with the
  // old state. A silent download, or one for another address, is given up; a visible one for the
  // same address runs on.
  if ((m_bSilent || url != m_offer.url) && ChangeDownloadPathIfNetworkRunning()) SetReadyToDownloadState();
  m_bSilent = false;
  InitUIObjects();
  TakeOffer({url, downloadPageUrl, version, tips, md5, toProto, isGray, force, fromOfficialWebsite});
  SaveTipsShownDate();
  // Only a file under the name derived from the address counts as an earlier download. One under
  // the alternative name that ChangeDownloadPathIfNetworkRunning makes does not.
  if (m_strPackagePath == FileNameFromUrl(url) && Misc::IsFileExist(m_strPackagePath)) {
    ShowMd5CheckingProgress();
    PostMd5Check(true);
  } else {
    ShowButtonRow(kDownloadNowRow);
  }
  // A minimised window is only restored where it was; otherwise it is centred and raised.
  if (root->isMinimized()) return root->showNormal();
  root->MoveRootWinToScreenCenter();
  ShowAndRaise();
}

void CUIUpgradeWndController::DownloadPackageSilently(QWidget*, bool isGray, const QString& url,
                                                      const QString& downloadPageUrl, const QString& version,
                                                      const QString& tips, const QString& md5, unsigned toProto,
                                                      bool showWndAfterDownload) {
  ++m_nActionId;
  ZUZ_INFO("【升级窗口】进行静默下载, version={}, protoVer={}, actionId={}，showWndAfterDownload={}", version, toProto,
           m_nActionId, showWndAfterDownload);
  ZUZ_REQUIRE(GetZuzRootWindow());
  m_bSilent = true;
  m_bShowWndAfterDownload = showWndAfterDownload;
  InitUIObjects();
  // A silent offer is never a forced one, and it keeps the website flag of the offer before it.
  // The new value is built completely before TakeOffer replaces m_offer, so reading the old one
  // here works.
  TakeOffer({url, downloadPageUrl, version, tips, md5, toProto, isGray, false, m_offer.fromOfficialWebsite});
  // A file already there is checked instead of fetched. If the check fails, no new download starts
  // by itself: the window is left ready for the user to start one.
  if (Misc::IsFileExist(m_strPackagePath)) {
    ShowMd5CheckingProgress();
    PostMd5Check(true);
  } else {
    DownloadPackage();
  }
}

void CUIUpgradeWndController::ShowNoUpgradeMessage() {
  ZUZ_REQUIRE(GetZuzRootWindow());
  // OnHostFrameWillFirstShow chooses its page by this flag, and OnUnInitController ends the
  // application only while it is set, so it is cleared before the window is shown.
  m_bHasNewVersion = false;
  InitUIObjects();
  if (ChangeDownloadPathIfNetworkRunning()) ShowPage(kIsLatestPage);
  ShowAndRaise();
}

void CUIUpgradeWndController::OnHostFrameWillFirstShow() {
  // Closing the window now destroys it, whereas OnBtnCloseClick merely hides it.
  if (QWidget* root = GetHostControlRootWnd()) root->setAttribute(Qt::WA_DeleteOnClose);
  InitUIObjects();
  ShowPage(m_bHasNewVersion ? kInfoPage : kIsLatestPage);
  ShowOffer();
}

void CUIUpgradeWndController::OnUnInitController() {
  if (m_pDownloadRequest) m_pDownloadRequest->closeNetWork();
  // Leaving a forced offer without having started the installer ends the application. After a
  // successful start OnBtnInstallClick has already asked for the exit, so the message about an
  // outdated version is not given.
  if (m_offer.force && m_bHasNewVersion && !m_bInstallerStarted)
    Core::ExitApp("当前版本太旧，即将退出，请更新到最新版本。", 0, {}, {});
  CUIControllerBase::OnUnInitController();
}

void CUIUpgradeWndController::InitUIObjects() {
  // Several entry points call this, in whatever order they come. A second pass would connect the
  // buttons again, so that one click ran its handler twice, and would add another logo.
  if (m_uiBound) return;
  ZUZ_REQUIRE(GetHostControl());
  m_uiBound = true;
  GetElementByNameFromHost("Zuz_Upgrade_InfoText_Label", m_staUpgradeInfo);
  GetElementByNameFromHost("Zuz_Upgrade_InfoForceText_Label", m_staForceUpgradeInfo);
  GetElementByNameFromHost("Zuz_Upgrade_DownloadNow_Btn", m_btnDownloadNow);
  GetElementByNameFromHost("Zuz_Upgrade_InstallNow_Btn", m_btnInstallNow);
  GetElementByNameFromHost("Zuz_Upgrade_Install_Btn", m_btnInstall);
  GetElementByNameFromHost("Zuz_Upgrade_Checking_Btn", m_btnMd5Checking);
  GetElementByNameFromHost("Zuz_Upgrade_Downloading_Progressbar", m_progress);
  GetElementByNameFromHost("Zuz_Upgrade_DownloadingText_Label", m_staProgress);
  GetElementByNameFromHost("Zuz_Upgrade_InfoDetail_Edit", m_editPackageInfo);
  GetElementByNameFromHost("stackedButtonWidget", m_stackForUpgradeBtns);
  GetElementByNameFromHost("Zuz_Upgrade_Main_StackedWidget", m_stackForUpgradePages);
  for (int page = kInfoPage; page <= kIsLatestPage; ++page) GetElementByNameFromHost(kPageNames[page], m_pages[page]);

  if (CZuzRootWindowWidget* root = GetZuzRootWindow()) {
    constexpr int kLogoBand = 62;
    root->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_BigTitleWithBand, kLogoBand);
    if (QHBoxLayout* title = root->titleLayout()) {
      auto* logo = new QLabel(root);
      logo->setObjectName("Zuz_Upgrade_Logo_Label");
      constexpr int kLogoHeight = 32;
      const qreal ratio = root->devicePixelRatioF();
      QPixmap picture(Core::IsAppForD12() ? ":/res/pic/upgradewnd/icons-logo.png"
                                          : ":/res/pic/logo/zuz_logo_with_text.png");
      // Scaled to physical pixels and then marked with the ratio, so the logo stays sharp at 32
      // logical pixels. At a ratio of 1.5 the picture is 48 pixels high and still takes up 32.
      picture = picture.scaledToHeight(int(kLogoHeight * ratio), Qt::SmoothTransformation);
      picture.setDevicePixelRatio(ratio);
      logo->setPixmap(picture);
      // In the middle of the band, in front of the window's buttons.
      title->insertWidget(0, logo, 1, Qt::AlignCenter);
    }
  }
  QWidget* host = GetHostControl();
  listenSignal(host, "Zuz_Upgrade_DownloadNow_Btn", &QPushButton::clicked,
               &CUIUpgradeWndController::OnBtnStartToDownloadClick);
  listenSignal(host, "Zuz_Upgrade_GoDownload_Btn", &QPushButton::clicked,
               &CUIUpgradeWndController::OnStaOpenWebPageClick);
  listenSignal(host, "Zuz_Upgrade_InstallNow_Btn", &QPushButton::clicked, &CUIUpgradeWndController::OnBtnInstallClick);
  listenSignal(host, "Zuz_Upgrade_Install_Btn", &QPushButton::clicked, &CUIUpgradeWndController::OnBtnInstallClick);
  listenSignal(host, "Zuz_Upgrade_OK_Btn", &QPushButton::clicked, &CUIUpgradeWndController::OnBtnCloseClick);
}

// Every offer shows its own version, notes and force line.
void CUIUpgradeWndController::ShowOffer() {
  if (ZUZ_CHECK_POINTER(m_editPackageInfo)) {
    QString tips = m_offer.tips;
    // The notes carry line breaks as a backslash followed by n. QString::replace works in place,
    // hence the copy, which leaves the stored offer as it came.
    m_editPackageInfo->setPlainText(m_offer.version + "\n\n" + tips.replace("\\n", "\n"));
  }
  if (ZUZ_CHECK_POINTER(m_staUpgradeInfo)) {
    if (Core::IsAppForD12())
      m_staUpgradeInfo->setText(Core::IsAppForD12Teacher() ? "发现QuillonPlimsoll老师版新版本"
                                                           : "发现QuillonPlimsoll新版本");
    else
      m_staUpgradeInfo->setText("发现Tessel新版本");
    // Exactly one of the two headings shows: this one for an ordinary offer, the other for a
    // forced one.
    m_staUpgradeInfo->setVisible(!m_offer.force);
  }
  if (ZUZ_CHECK_POINTER(m_staForceUpgradeInfo)) m_staForceUpgradeInfo->setVisible(m_offer.force);
}

void CUIUpgradeWndController::ShowPage(Page page) {
  if (ZUZ_CHECK_POINTER(m_stackForUpgradePages) && ZUZ_CHECK_POINTER(m_pages[page]))
    m_stackForUpgradePages->setCurrentWidget(m_pages[page]);
}

void CUIUpgradeWndController::ShowButtonRow(ButtonRow row) {
  if (ZUZ_CHECK_POINTER(m_stackForUpgradeBtns)) m_stackForUpgradeBtns->setCurrentIndex(row);
}

void CUIUpgradeWndController::ShowAndRaise() {
  if (QWidget* root = GetHostControlRootWnd()) {
    root->showNormal();
    root->raise();
  }
}

void CUIUpgradeWndController::HideHost() {
  if (QWidget* root = GetHostControlRootWnd()) root->hide();
}

void CUIUpgradeWndController::OnBtnStartToDownloadClick() {
  // The user has asked for this download, so its end must be shown; with the flag still set the
  // result handlers could hide the window instead.
  m_bSilent = false;
  DownloadPackage();
  StartToShowDownloadingProgress();
}

void CUIUpgradeWndController::OnStaOpenWebPageClick() {
  QString page = m_offer.downloadPageUrl;
  // An offer without a page of its own leads to the default download page on the course site.
  if (!ZUZ_CHECK_AS(AssertCheck, !page.isEmpty(), "!m_strDownloadPageUrl.isEmpty()"))
    page = "https://" + Hosts::CourseSite() + kDefaultDownloadPage;
  Misc::OpenUrlRaw(QUrl(page, QUrl::TolerantMode));
}

void CUIUpgradeWndController::OnBtnInstallClick() {
  // Only the file that passed the check for this very offer is handed on.
  if (m_verifiedActionId != m_nActionId || m_verifiedPath.isEmpty()) {
    ZUZ_WARN("【升级窗口】当前安装包尚未校验，不能安装");
    return SetReadyToDownloadState();
  }
  const Offer& offer = m_offer;
  if (UpgradeUtil::TryManuallyUpgrade(m_verifiedPath)) {
    ZUZ_INFO("【升级窗口】安装包运行成功");
    // Set before the exit is requested, because OnUnInitController reads it to decide whether a
    // forced offer was abandoned.
    m_bInstallerStarted = true;
    UpgradeUtil::SaveUpgradePkgInfo(offer.gray, m_verifiedMd5, m_verifiedPath, offer.toProto, offer.force, true, true);
    return Core::ExitApp({}, 0, {}, {});
  }
  ZUZ_INFO("【升级窗口】安装包不能直接运行，缓存userInstall=true");
  // The last two flags tell the stages apart: false, false after a passed check, true, true once
  // the installer has started, and true, false here, where the user wanted to install but the
  // start failed. The application keeps running.
  UpgradeUtil::SaveUpgradePkgInfo(offer.gray, m_verifiedMd5, m_verifiedPath, offer.toProto, offer.force, true, false);
  ZUZ_ERROR("【升级窗口】管理员权限无法执行升级包");
  UpgradeUtil::ReportUserInstallFail(this, offer.force, offer.gray, offer.toProto, UpgradeUtil::kInstallerStartFailed,
                                     0);
}

void CUIUpgradeWndController::OnBtnCloseClick() { HideHost(); }

void CUIUpgradeWndController::OnBtnMinClick() {
  if (QWidget* root = GetHostControlRootWnd()) root->showMinimized();
}

void CUIUpgradeWndController::DownloadPackage() {
  ZUZ_INFO("【升级窗口】开始下载安装包 url={}", m_offer.url);
  ChangeDownloadPathIfNetworkRunning();
  QDir().mkpath(UpgradePackageFolder());
  // Each download gets its own number, which its callback carries along with a copy of the path.
  // By the time the callback runs, both members may already belong to a later download.
  const int download = ++m_nDownloadId;
  m_pDownloadRequest = Net::DownLoadFileToPath(
      m_offer.url, m_strPackagePath,
      {this, [this, download, file = m_strPackagePath](
                 int err, const QString&, const QString& errmsg) { OnDownloadCallBack(err, file, errmsg, download); }},
      {this, [this](qint64 done, qint64 total) {
         // Negative counts, such as the -1 Qt uses for an unknown total, become 0 before the
         // unsigned conversion; OnProgress then skips a total of 0.
         OnProgress(quint64(std::max<qint64>(done, 0)), quint64(std::max<qint64>(total, 0)));
       }});
  if (!m_pDownloadRequest) return ZUZ_ERROR("【升级窗口】新建下载任务失败 url={}", m_offer.url);
  if (ZUZ_CHECK_POINTER(m_progress)) m_progress->setValue(0);
}

void CUIUpgradeWndController::StartToShowDownloadingProgress() {
  ShowPage(kDownloadingPage);
  BaseLib::Base::SetTimer(this, m_pDownloadingTimer, kDownloadingTickMs, [this] { OnTimer(kDownloadingTimer); });
}

// The running download is given up, and the next one writes to another name, so that the two never share a file.
bool CUIUpgradeWndController::ChangeDownloadPathIfNetworkRunning() {
  if (!m_pDownloadRequest || !m_pDownloadRequest->isNetWorkRunning()) return false;
  // For example, "abc.deb" becomes "abc1.deb", and "abc11.deb" if that download is interrupted in
  // its turn.
  m_strPackagePath = m_strPackagePath.chopped(kSuffixWithDot) + "1." + BaseLib::PlatformUtil::GetInstallerSuffix();
  m_pDownloadRequest->closeNetWork();
  return true;
}

void CUIUpgradeWndController::SetReadyToDownloadState() {
  ShowPage(kInfoPage);
  ShowButtonRow(kDownloadNowRow);
}

void CUIUpgradeWndController::SaveTipsShownDate() {
  // Outside the D12 class the role comes from the configuration: only the value 1 means teacher,
  // so the default of 0 does not.
  const bool isTeacher = IsForD12Class() ? Core::IsAppForD12Teacher()
                                         : BaseLib::Base::IntConfigOr("UinHaveRightToBeginClass", 0, true) == 1;
  UpgradeUtil::SetUpgradeTipDate(isTeacher);
}

void CUIUpgradeWndController::ShowMd5CheckingProgress() {
  ShowButtonRow(kCheckingRow);
  BaseLib::Base::SetTimer(this, m_pMd5CheckingTimer, kCheckingTickMs, [this] { OnTimer(kMd5CheckingTimer); });
}

void CUIUpgradeWndController::HideMd5CheckingProgress() { BaseLib::Base::EraseTimer(m_pMd5CheckingTimer); }

// Path, MD5 and action id are copied here, so the worker never reads members that a new offer may
// change meanwhile. The worker only passes the object pointer on; it is dereferenced back on the
// main thread. A cached file for an offer without an MD5 cannot pass, so it is deleted and has to
// be downloaded again.
void CUIUpgradeWndController::PostMd5Check(bool bLocalCache) {
  // An offer of the official website may come without an MD5; then only a file just fetched over HTTPS is trusted.
  const bool acceptWithoutMd5 =
      m_offer.fromOfficialWebsite && m_offer.md5.isEmpty() && !bLocalCache && QUrl(m_offer.url).scheme() == "https";
  const QPointer<CUIUpgradeWndController> self = this;
  BaseLib::Base::PostDelayInSubThread(
      this, 0,
      [self, path = m_strPackagePath, md5 = m_offer.md5, acceptWithoutMd5, bLocalCache, actionId = m_nActionId] {
        QElapsedTimer elapsed;
        elapsed.start();
        const CheckResult result = CheckPackageFile(path, md5, acceptWithoutMd5);
        ZUZ_INFO("【升级窗口】MD5校验结束 filepath = {}, bLocalCache={}, result={}, elapsed time={}ms, action id={}",
                 path, bLocalCache, result.passed, elapsed.elapsed(), actionId);
        BaseLib::Base::PostDelayInMainThread(self, 0, [self, result, bLocalCache, actionId] {
          self->ProcessMd5CheckResult(result.passed, result.md5, bLocalCache, actionId);
        });
      });
}

// Runs on the main thread after each check. A passed file leads to one of three outcomes: a silent
// download without display hides the window, a cached file or a silent one to be displayed offers
// installation on the info page, and a download the user started ends on the completion page.
void CUIUpgradeWndController::ProcessMd5CheckResult(bool result, const QString& computedMd5, bool bLocalCache,
                                                    int actionId) {
  ZUZ_INFO("【升级窗口】MD5校验结果={}，bLocalCache = {}, action id={}！", result ? "通过" : "不匹配", bLocalCache,
           actionId);
  // Comes before the id comparison, so a fresh download is reported even if a newer offer has
  // overtaken its check.
  if (!bLocalCache) ReportInstallerDownload(this, m_offer.toProto, result ? kDownloadDone : kDownloadMd5Mismatch, 0);
  // Returns before the animation is stopped, since the timer may by now belong to the check of the
  // newer offer.
  if (actionId != m_nActionId)
    return ZUZ_WARN("【升级窗口】忽略当前MD5校验结果，因为id不匹配，当前最新id是{}！", m_nActionId);
  HideMd5CheckingProgress();
  if (result) {
    ZUZ_INFO("【升级窗口】安装包校验OK, 缓存userInstall=false");
    // Path, MD5 and id are recorded together; OnBtnInstallClick hands on this path only while the
    // id is still current.
    m_verifiedPath = m_strPackagePath;
    m_verifiedMd5 = computedMd5;
    m_verifiedActionId = actionId;
    UpgradeUtil::SaveUpgradePkgInfo(m_offer.gray, computedMd5, m_verifiedPath, m_offer.toProto, m_offer.force, false,
                                    false);
    if (m_bSilent && !m_bShowWndAfterDownload) {
      ZUZ_INFO("【升级窗口】安装包校验OK，升级信息缓存完毕，自动关闭窗口");
      return HideHost();
    }
    if (m_bSilent || bLocalCache) {
      ShowPage(kInfoPage);
      ShowButtonRow(kInstallNowRow);
      if (m_bSilent) {
        SaveTipsShownDate();
        ShowAndRaise();
      }
      return;
    }
    BaseLib::Base::EraseTimer(m_pDownloadingTimer);
    return ShowPage(kDownCompletePage);
  }
  // CheckPackageFile has already deleted the rejected file, so downloading again is all that can
  // be offered.
  SetReadyToDownloadState();
  if (m_bSilent && m_bShowWndAfterDownload) {
    SaveTipsShownDate();
    return ShowAndRaise();
  }
  if (m_bSilent) {
    ZUZ_INFO("【升级窗口】安装包校验失败，自动关闭窗口");
    return HideHost();
  }
  UIUtil::ShowMsgBoxAsync(GetHostControlRootWnd(), tr("安装包校验失败，需要重新下载安装包！"), tr("错误"),
                          CZuzMsgBoxWidget::ZuzMsgBox_MB_OK, {}, true, {}, {}, {}, 0, kMsgBoxTimeoutMs);
}

// Only a download that a later one replaced counts as cancelled; one that the network ends early is a failure.
void CUIUpgradeWndController::OnDownloadCallBack(int err, const QString& path, const QString& errmsg, int download) {
  if (download != m_nDownloadId) {
    ZUZ_INFO("【升级窗口】下载被取消 err={}, errmsg={}", err, errmsg);
    QFile::remove(path);
    return;
  }
  // What was written before the failure is removed, or the next offer for this address would take
  // it for a finished download. The path is the one this download started with, not the current
  // member.
  if (err != 0) QFile::remove(path);
  if (err == 0) return OnDownloadComplete();
  OnError(err, errmsg);
}

void CUIUpgradeWndController::OnDownloadComplete() {
  ZUZ_INFO("【升级窗口】安装包下载成功 url={}", m_offer.url);
  ReportInstallerDownload(this, m_offer.toProto, kDownloadDone, 0);
  // A completed transfer is not yet a usable package: no button for installing is offered until
  // this check has passed. The false marks the file as freshly fetched.
  PostMd5Check(false);
  if (!m_bSilent) ShowAndRaise();
}

void CUIUpgradeWndController::OnError(int err, const QString& errmsg) {
  ZUZ_ERROR("【升级窗口】安装包下载失败 url={} err={}, errmsg={}", m_offer.url, err, errmsg);
  ZUZ_REQUIRE(GetHostControlRootWnd());
  BaseLib::Base::EraseTimer(m_pDownloadingTimer);
  ShowPage(kDownErrorPage);
  if (!m_bSilent) {
    ShowAndRaise();
  } else if (m_bShowWndAfterDownload) {
    SaveTipsShownDate();
    // Replaces the error page set above with the info page and its download button, as the user
    // never started the download that failed.
    SetReadyToDownloadState();
    ShowAndRaise();
  } else {
    ZUZ_INFO("【升级窗口】安装包下载失败，自动关闭窗口");
    HideHost();
  }
  ReportInstallerDownload(this, m_offer.toProto, kDownloadFailed, unsigned(err));
}

void CUIUpgradeWndController::OnProgress(quint64 done, quint64 total) {
  // Multiplied before dividing, since integer division would otherwise drop the fraction: 1 of 3
  // bytes gives 33, not 0. A total of 0 means the size is unknown, and the bar stays where it is.
  if (total != 0 && ZUZ_CHECK_POINTER(m_progress)) m_progress->setValue(int(done * 100 / total));
}

void CUIUpgradeWndController::OnTimer(int id) {
  static int nChecking = 0;  // Each check goes on where the one before stopped.
  if (id == kMd5CheckingTimer && ZUZ_CHECK_POINTER(m_btnMd5Checking)) {
    // The remainder runs through 0, 1, 2 and 3, so the text grows to three dots and starts again
    // without any; at 300 ms a tick, one round takes 1.2 seconds.
    m_btnMd5Checking->setText("安装包校验中" + QString(nChecking++ % kCheckingDots, '.'));
  } else if (id == kDownloadingTimer && ZUZ_CHECK_POINTER(m_staProgress)) {
    m_staProgress->setText(tr("正在下载升级文件，请稍候。"));
  }
}

ZUZ_REGISTER_CONTROLLER(CUIUpgradeWndController, IUIUpgradeWndController);
