#pragma once

// Uploads a lesson's courseware folder, with the pen marks drawn over its pages, to the courseware storage, and tells
// the service where it lies; loads a page's pen marks back. Main thread.

#include <QString>
#include <set>

class CCoreControllerBase;
class CZuzWBoardCtrl;

namespace Zuz::Server::PPTConvetToH5Server {

// Zips the folder that holds `path` beside it and starts the upload: five attempts in all, each retried a second
// after a failure. False when no zip could be made. A non-zero loading window shows the progress.
bool UploadWBoradPPTToServer(quint32 termId, quint32 csid, CCoreControllerBase* controller, const QString& path,
                             const std::set<QString>& unused, int loadingWindowId);
// Whether an upload has not reached its outcome yet.
bool IsUploading_UploadWBoradPPTToServer();
// Loads "<pagePath>_zuz_wboard.xml" into the board when it exists.
void LoadPPTPenMarkFromFileOrServer(quint32 termId, quint32 csid, const QString& pagePath, const QString& unused,
                                    CCoreControllerBase* unusedController, CZuzWBoardCtrl* board);

}  // namespace Zuz::Server::PPTConvetToH5Server
