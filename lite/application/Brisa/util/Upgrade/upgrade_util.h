#pragma once

#include <QString>

#include "lite/application/Brisa/util/Upgrade/upgrade_package.h"
#include "lite/framework/edubase/base/function.h"

class CCoreControllerBase;
class CUIControllerBase;

// The client's own upgrade: asking which package is offered, installing a verified one and reporting how it went.
// Main thread.
namespace Zuz::UpgradeUtil {

enum UpgradeResult : unsigned {
  kUpgradeSucceeded = 0,
  kElevationFailed = 1,
  kElevationRefused = 2,
  kInstallerMissing = 3,
  kInstallerMd5Mismatch = 4,
  kInstallerStartFailed = 5,
  kRecordIncomplete = 6,
  kRecordContradicted = 7,
};

// Asks the service, decides, and hands an offer to the upgrade window. `byUser` for the menu's check.
void CheckUpgrade(CCoreControllerBase* controller, bool byUser, bool isTeacher);
// The installer download page of the official website, for a user who asked and whom the service offered nothing.
// The callback runs once, unless its guard is gone.
void CheckUpgradeByOffcialWebsite(CCoreControllerBase* controller,
                                  CZuzFunction<void(bool, PackageDescription)> callback);

// Before the first window: installs a package that waits, or recognises that it was installed. True when the
// installer has been handed the package and this start must end.
bool TryUpgradeWhenStarted();
// Opens the installer package with the desktop's handler. Whether that started.
bool TryManuallyUpgrade(const QString& installerPath);
// The package that the next start installs; replaces the one before.
void SaveUpgradePkgInfo(bool isGray, const QString& installerMd5, const QString& installerPath, unsigned toProto,
                        bool force, bool userInstall, bool isRunned);
// Sends the last start's outcome once as "UpgradeFinish".
void TryReportLastUpgrade(CCoreControllerBase* controller);
void ReportUserInstallFail(CUIControllerBase* controller, bool force, bool isGray, unsigned toProto,
                           UpgradeResult result, unsigned err);
void SetUpgradeTipDate(bool isTeacher);
// Whether the upgrade tip was shown to this role today.
bool IsUpgradeTipShownToday(bool isTeacher);
bool IsAutoUpgradeOn();
void ChangeAutoUpgradeMode(bool on);

// Whether `offered` is newer than `running`, comparing dot-separated parts by their leading numbers.
bool IsNewerVersion(const QString& offered, const QString& running);

}  // namespace Zuz::UpgradeUtil
