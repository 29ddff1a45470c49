#pragma once

#include <QString>

// Where downloaded installer packages live: "instpack/" in the shared application-data folder, each under a name
// made from its download address, so that one address always finds its earlier download.

// The package path of a download address.
QString FileNameFromUrl(const QString& url);
QString UpgradePackageFolder();
// Removes the folder with everything in it; a missing folder is left alone.
void CUIUpgradeWndController_DeleteDownloadPackageDir();
