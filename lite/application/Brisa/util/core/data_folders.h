#pragma once

#include <QDir>
#include <QStringList>
#include <functional>

class CCoreControllerBase;

// Paths end in "/". The folders are created when they are missing, except for the web cache.
namespace Zuz::Core {

// The web view empties its cache at the next start while this common setting is not 0.
inline constexpr char kClearWebCacheKey[] = "clear_cef_cache_on_next_startup";

// These two also tell the settings where their files lie.
QString SetUpShareAppDataDir(const QString& appName);
QString GetMyAppDataDir();

// The twins that outlast an uninstall. The shared one becomes the home of the common settings.
QString GetMyAppDataDir_NoDeleteWhenUnstall();
QString GetShareAppDataDir_NoDeleteWhenUnstall();

QString GetHistorylogsDir();
QString GetWebCacheDir();
// The user's home folder, without the final "/".
QString GetTempDir();

// The names, sorted, of the files in which the regular expression matches anywhere.
QStringList GetFilesFromDirByFilter(const QDir& folder, const QString& pattern);

void DeleteDownloadPackageDir();
// `done` runs on a pool thread, and never if the controller is destroyed before the work starts.
void CleanCacheAsync(CCoreControllerBase* controller, std::function<void()> done, const QString& reason,
                     bool userRequested);

}  // namespace Zuz::Core
