#pragma once

#include <QPointer>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/upgrade_window.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class QTimer;

namespace Zuz::Net {
class CZuzNetworkRequest;
}

// The upgrade window: one offer at a time, downloaded into the package folder, verified on the worker pool and
// installed by the desktop's package handler. Every offer numbers itself, and a check's result counts only for the
// offer it was made for. Main thread, except the check.
class CUIUpgradeWndController : public CUIControllerBase, public IUIUpgradeWndController {
  Q_OBJECT

 public:
  // The result field of the "InstallerDownload" report.
  enum InstallerDownloadResult : unsigned { kDownloadDone = 0, kDownloadMd5Mismatch = 1, kDownloadFailed = 2 };

  using CUIControllerBase::CUIControllerBase;
  ~CUIUpgradeWndController() override;

  void ShowUpgradeMessage(QWidget* parent, bool isGray, bool force, const QString& url, const QString& downloadPageUrl,
                          const QString& version, const QString& tips, const QString& md5, unsigned toProto,
                          bool fromOfficialWebsite) override;
  void DownloadPackageSilently(QWidget* parent, bool isGray, const QString& url, const QString& downloadPageUrl,
                               const QString& version, const QString& tips, const QString& md5, unsigned toProto,
                               bool showWndAfterDownload) override;
  void ShowNoUpgradeMessage() override;

  void OnHostFrameWillFirstShow() override;
  void OnUnInitController() override;

 public slots:
  void OnBtnStartToDownloadClick();
  void OnStaOpenWebPageClick();
  void OnBtnInstallClick();
  void OnBtnCloseClick();
  void OnBtnMinClick();

 private:
  enum Page { kInfoPage, kDownloadingPage, kDownErrorPage, kDownCompletePage, kIsLatestPage };
  enum ButtonRow { kCheckingRow = 0, kInstallNowRow = 1, kDownloadNowRow = 2 };
  enum Timer { kDownloadingTimer = 1, kMd5CheckingTimer = 2 };

  // The offer that the latest call made.
  struct Offer {
    QString url;
    QString downloadPageUrl;
    QString version;
    QString tips;
    QString md5;
    unsigned toProto = 0;
    bool gray = false;
    bool force = false;
    bool fromOfficialWebsite = false;
  };
  void TakeOffer(const Offer& offer);

  void InitUIObjects();
  void ShowOffer();
  void ShowPage(Page page);
  void ShowButtonRow(ButtonRow row);
  void ShowAndRaise();
  void HideHost();

  void DownloadPackage();
  void StartToShowDownloadingProgress();
  bool ChangeDownloadPathIfNetworkRunning();
  void SetReadyToDownloadState();
  void SaveTipsShownDate();
  void ShowMd5CheckingProgress();
  void HideMd5CheckingProgress();
  void PostMd5Check(bool bLocalCache);
  void ProcessMd5CheckResult(bool result, const QString& computedMd5, bool bLocalCache, int actionId);
  void OnDownloadCallBack(int err, const QString& path, const QString& errmsg, int download);
  void OnDownloadComplete();
  void OnError(int err, const QString& errmsg);
  void OnProgress(quint64 done, quint64 total);
  void OnTimer(int id);

  QPointer<QLabel> m_staUpgradeInfo;
  QPointer<QLabel> m_staForceUpgradeInfo;
  QPointer<QPushButton> m_btnDownloadNow;
  QPointer<QPushButton> m_btnInstallNow;
  QPointer<QPushButton> m_btnInstall;
  QPointer<QPushButton> m_btnMd5Checking;
  QPointer<QProgressBar> m_progress;
  QPointer<QLabel> m_staProgress;
  QPointer<QTextEdit> m_editPackageInfo;
  QPointer<QStackedWidget> m_stackForUpgradeBtns;
  QPointer<QStackedWidget> m_stackForUpgradePages;
  QPointer<QWidget> m_pages[kIsLatestPage + 1];
  QPointer<Zuz::Net::CZuzNetworkRequest> m_pDownloadRequest;
  bool m_uiBound = false;

  Offer m_offer;
  bool m_bHasNewVersion = false;
  bool m_bInstallerStarted = false;
  bool m_bSilent = false;
  bool m_bShowWndAfterDownload = false;
  int m_nActionId = 0;
  int m_nDownloadId = 0;  // Of the download whose result counts.
  QString m_strPackagePath;
  // The file that passed the check for the offer of this action, and the MD5 it had.
  QString m_verifiedPath;
  QString m_verifiedMd5;
  int m_verifiedActionId = -1;
  QTimer* m_pDownloadingTimer = nullptr;
  QTimer* m_pMd5CheckingTimer = nullptr;
};
