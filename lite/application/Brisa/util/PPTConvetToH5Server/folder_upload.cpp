/*
 * Packs the folder around a courseware page into a zip and hands that zip to an upload task that
 * goes on after the call returns. The task registry answers whether an upload is still running.
 * Loading pen marks is separate and reads only a local file.
 */
#include "lite/application/Brisa/util/PPTConvetToH5Server/folder_upload.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <cstdlib>

#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/application/Brisa/util/PPTConvetToH5Server/upload_task.h"
#include "lite/application/Brisa/util/misc/zip_mgr.h"
#include "lite/application/Brisa/util/ui/loading.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/edugrackleadaptor/file_system.h"

namespace Zuz::Server::PPTConvetToH5Server {

namespace {
constexpr unsigned long kZipRetryMs = 1000;
}

bool UploadWBoradPPTToServer(quint32 termId, quint32 csid, CCoreControllerBase* controller, const QString& path,
                             const std::set<QString>&, int loadingWindowId) {
  const Zuz::UIUtil::BusyCorsor::CBusyCursorHelper busy(
      controller ? qobject_cast<QWidget*>(controller->GetContextMainWndObj()) : nullptr);
  // For ".../lesson/index.html" the folder is ".../lesson". The zip goes into that folder's
  // parent, so it is never packed into itself.
  const QString folder = Util::FS::GetParentDir(path).remove(QRegularExpression("/$"));
  const QString name = QString("h5_%1_%2.zip").arg(QDateTime::currentSecsSinceEpoch()).arg(std::rand());
  const QString zip = Util::FS::GetParentDir(folder) + name;
  if (!Zuz::Misc::ZipFolderToFile(folder, zip, {})) {
    // The wait blocks the calling thread, with the busy cursor showing. Only a second failure is
    // told to the user.
    QThread::msleep(kZipRetryMs);
    if (!Zuz::Misc::ZipFolderToFile(folder, zip, {})) {
      Zuz::UIUtil::ShowToast(QString("创建H5课件压缩包失败(%1)，请检查磁盘空间042-111.30)").arg(folder));
      return false;
    }
  }
  // Ownership of the task moves to the registry, so the task outlives this call. True means
  // started, not uploaded.
  CUploadPPTFileTask::Register(
      std::make_unique<CUploadPPTFileTask>(loadingWindowId, termId, csid, folder, zip, controller))
      ->StartUpload(true);
  return true;
}

bool IsUploading_UploadWBoradPPTToServer() { return CUploadPPTFileTask::AnyRunning(); }

void LoadPPTPenMarkFromFileOrServer(quint32 termId, quint32 csid, const QString& pagePath, const QString&,
                                    CCoreControllerBase*, CZuzWBoardCtrl* board) {
  const QString document = pagePath + "_zuz_wboard.xml";
  if (board && QFile::exists(document)) {
    board->LoadWBoardFromDoc(document);
    ZUZ_INFO("{}-{} 加载PPT墨迹,本地有墨迹 加载本地墨迹", termId, csid);
  } else {
    ZUZ_INFO("{}-{} 加载PPT墨迹,本地不存在墨迹：{}", termId, csid, document);
  }
}

}  // namespace Zuz::Server::PPTConvetToH5Server
