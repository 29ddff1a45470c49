#pragma once

#include <QString>

class QWidget;

// The one upgrade window of the process, in the global context: shows an offer, downloads and verifies the package,
// and installs it. Main thread.
class IUIUpgradeWndController {
 public:
  static constexpr char xtml[] = ":/module/upgradewnd/upgradewnd.ui";

  virtual void ShowUpgradeMessage(QWidget* parent, bool isGray, bool force, const QString& url,
                                  const QString& downloadPageUrl, const QString& version, const QString& tips,
                                  const QString& md5, unsigned toProto, bool fromOfficialWebsite) = 0;
  virtual void DownloadPackageSilently(QWidget* parent, bool isGray, const QString& url, const QString& downloadPageUrl,
                                       const QString& version, const QString& tips, const QString& md5,
                                       unsigned toProto, bool showWndAfterDownload) = 0;
  virtual void ShowNoUpgradeMessage() = 0;

 protected:
  ~IUIUpgradeWndController() = default;
};
