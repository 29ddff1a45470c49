/*
 * SetImageUrl() looks for the picture as a local file, then in the cache folder, and downloads it
 * only if both fail. Each way ends in SetImageFile(), which reads the file, shrinks it if needed,
 * shows it and reports to the stored callback; failed downloads report directly. m_url and
 * m_callback outlast the request, so that a cached file that looks damaged can be deleted and
 * fetched again. m_coverId is the loading cover on the label, and 0 means there is none.
 */
#include "lite/application/Brisa/ZuzWidgets/load_image_ctrl.h"

#include <unistd.h>

#include <QDir>
#include <QImageReader>
#include <QStandardPaths>
#include <algorithm>

#include "lite/application/Brisa/util/misc/encode.h"
#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/ui/loading.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/file_system.h"
#include "lite/framework/edubase/platform/url_secrets.h"

using BaseLib::PlatformUtil::MaskUrlSecrets;
using namespace Zuz::UIUtil;

namespace {

constexpr char kLogTag[] = "ZuzLoadImageCtrl";
constexpr QSize kLargestSize(3500, 3500);
constexpr unsigned kWhite = 0xFFFFFF;
constexpr int kCheckedRows = 3;
constexpr QRgb kFillerGrey = qRgb(128, 128, 128);

// The temporary folder is shared between users, so the cache is closed to them. If one of them has taken its name, the
// user's own cache folder serves.
QString CacheFolder() {
  const QString name = "/BexoD12HomeWork/";
  const QString shared = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + name;
  QDir().mkpath(shared);
  // The trailing slash is cut off because with it the target of a link would be examined, not the
  // link itself.
  const QFileInfo folder(shared.chopped(1));
  const bool ours = !folder.isSymLink() && folder.isDir() && folder.ownerId() == getuid() &&
                    QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return ours ? shared : QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + name;
}

// Only files directly in the folder count, not those in folders below it.
bool IsCacheFile(const QString& file) { return QFileInfo(file).dir() == QDir(CacheFolder()); }

void DeleteCacheFile(const QString& strFile) {
  if (IsCacheFile(strFile)) ZUZ_CHECK(FS::DeleteFileW(strFile));
}

// A decoder fills what is missing of a cut JPEG with grey.
bool LooksDamaged(const QImage& picture) {
  // For a height of 100 these are rows 97 to 99. A null picture has no rows and so counts as
  // damaged, which means an unreadable cache file is offered again too.
  for (int y = std::max(picture.height() - kCheckedRows, 0); y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.pixel(x, y) != kFillerGrey) return false;
    }
  }
  return true;
}

// The format travels with the picture so that a changed copy can be saved as the same kind,
// whatever the file's name says.
struct Picture {
  QImage image;
  QByteArray format;
  QString error;
};

Picture ReadPicture(const QString& file) {
  QImageReader reader(file);
  const QByteArray format = reader.format();
  const QImage image = reader.read();
  return {image, format, image.isNull() ? reader.errorString() : QString()};
}

// 7000 by 3500 becomes 3500 by 1750. A cache file is overwritten with the result, so later loads
// need no shrinking; if that fails, the small picture is shown all the same.
QImage Shrunk(const Picture& picture, const QString& file) {
  const QImage small = picture.image.scaled(kLargestSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  ZUZ_LOG(kLogTag, "[ZuzLoadImageCtrl]m_ImageSize is too big:{} {}, resize:{} {}", picture.image.width(),
          picture.image.height(), small.width(), small.height());
  if (IsCacheFile(file) && !small.save(file, picture.format))
    ZUZ_LOG(kLogTag, "[ZuzLoadImageCtrl] save resize img failed");
  return small;
}

}  // namespace

CZuzLoadImageCtrl::CZuzLoadImageCtrl(QLabel* imageBoard, QObject* parent) : QObject(parent), m_pImageBoard(imageBoard) {
  if (ZUZ_CHECK_POINTER(m_pImageBoard)) m_pImageBoard->setScaledContents(true);
}

// The label is not owned and may outlive the control, so the cover on it has to be taken down
// here.
CZuzLoadImageCtrl::~CZuzLoadImageCtrl() {
  CloseDownloadTask();
  SetImageLoading(false);
}

void CZuzLoadImageCtrl::CloseDownloadTask() {
  if (m_download) Zuz::Net::CancelDownLoadFileToPathByQueue(this, m_download);
  m_download.clear();
}

void CZuzLoadImageCtrl::SetImageUrl(CCoreControllerBase* controller, const QString& url, Callback callback) {
  m_controller = controller;
  CloseDownloadTask();
  // This clears the label and the cover without a report, because SetImageFile() returns early for
  // an empty name. The previous callback is still stored at this point and hears nothing.
  SetImageFile({});
  if (url.isEmpty()) return;
  ZUZ_LOG(kLogTag, "[ZuzLoadImageCtrl]SetImageUrl and loading. url:{}", MaskUrlSecrets(url));
  m_callback = std::move(callback);
  m_url = url;

  // A name that begins with a slash or backslash is not tried as a local file; it goes on to the
  // cache and the download.
  if (!url.startsWith('/') && !url.startsWith('\\') && Zuz::Misc::IsFileExist(url)) return SetImageFile(url);
  const QString cached = CacheFolder() + Util::Encode::GenerateFileNameFromUrl(url);
  if (Zuz::Misc::IsFileExist(cached)) return SetImageFile(cached);
  Download(cached);
}

void CZuzLoadImageCtrl::Download(const QString& cachePath) {
  SetImageLoading(true);
  m_download = Zuz::Net::DownLoadFileToPathByQueue(
      m_url, cachePath, {this, std::bind_front(&CZuzLoadImageCtrl::OnDownloadCallBack, this)},
      {this, std::bind_front(&CZuzLoadImageCtrl::OnProgress, this)});
  if (!m_download) FailToStart();
}

// 300 of 1200 bytes give 25 percent. With a negative total there is no percentage, so only the
// amount received is shown, and a total of 0 counts as a failure. If the cover was hidden in the
// meantime, progress brings it back.
void CZuzLoadImageCtrl::OnProgress(qint64 received, qint64 total) {
  if (total == 0) return FailToStart();
  if (!isLoading()) SetImageLoading(true);
  if (total < 0)
    return LoadingWnd::SetLoadingText(m_coverId, zuzSprintfSafeFmt("正在下载作业图片: {}KB", received / 1000));
  const int percent = static_cast<int>(received * 100 / total);
  LoadingWnd::SetLoadingProgress(m_coverId, percent);
  LoadingWnd::SetLoadingText(m_coverId, zuzSprintfSafeFmt("正在下载作业图片: {}%", percent));
}

void CZuzLoadImageCtrl::OnDownloadCallBack(int code, const QString& path, const QString& error) {
  SetImageLoading(false);
  m_download.clear();
  if (code == 0 && !path.isEmpty()) {
    ZUZ_LOG(kLogTag, "Image {} download completed(path={})", MaskUrlSecrets(m_url), path);
    return SetImageFile(path);
  }
  ZUZ_LOG(kLogTag, "Image {} download (err={}, err info={})", MaskUrlSecrets(m_url), code, error);
  // Code 0 without a path must not reach the callback as 0, which means that the picture is shown.
  Report(code == 0 ? kFailed : code, error);
}

void CZuzLoadImageCtrl::FailToStart() {
  ZUZ_FAULT();
  SetImageLoading(false);
  Report(kFailed, "Start DownLoad File Failed");
}

// The callback may set another picture, or destroy the control.
void CZuzLoadImageCtrl::Report(unsigned code, const QString& error) const {
  // Copies of the callback and the URL are used, so both stay valid if the call replaces or
  // destroys the members. For the same reason nothing may touch the control after Report(): it is
  // the last step wherever it is called.
  if (const Callback callback = m_callback; callback && m_controller) callback(code, QString(m_url), error);
}

void CZuzLoadImageCtrl::SetImageLoading(bool show) {
  // The old cover goes first whatever is asked for, so there is never more than one.
  if (isLoading()) LoadingWnd::HideLoadingWnd(std::exchange(m_coverId, 0));
  if (!show || !m_pImageBoard) return;
  m_coverId = LoadingWnd::ShowLoadingWnd(m_pImageBoard, tr("正在下载作业图片"), kWhite, true);
  LoadingWnd::SetLoadingProgress(m_coverId, 0);
}

void CZuzLoadImageCtrl::SetImageFile(const QString& file) {
  ZUZ_REQUIRE(m_pImageBoard);
  m_file = file;
  SetImageLoading(false);
  if (file.isEmpty()) {
    ZUZ_INFO("[ZuzLoadImageCtrl]SetImageFile file is empty. file: {}", file);
    m_ImageSize = {0, 0};
    return m_pImageBoard->clear();
  }

  ZUZ_LOG(kLogTag, "[ZuzLoadImageCtrl]SetImageFile file: {}", file);
  if (!FS::IsFileExist(file)) ZUZ_LOG(kLogTag, "ImageFile is not exist");
  Picture picture = ReadPicture(file);
  // This holds when either side is above 3500: 4000 by 100 expands to 4000 by 3500, which differs
  // from the limit.
  if (picture.image.size().expandedTo(kLargestSize) != kLargestSize) {
    const BusyCorsor::CBusyCursorHelper busy(m_pImageBoard);
    picture.image = Shrunk(picture, file);
  }
  m_ImageSize = picture.image.size();
  m_pImageBoard->setPixmap(QPixmap::fromImage(picture.image));
  // Three rows take less time to look at than to hand to another thread.
  if (IsCacheFile(file) && LooksDamaged(picture.image))
    BaseLib::Base::PostDelayInMainThread(this, 0, [this, file] { OnDamaged(file); });
  // The question about damage is only posted above, so this report does not wait for the answer. A
  // picture with a grey foot is still reported as 0.
  Report(picture.image.isNull() ? kFailed : 0, picture.error);
}

void CZuzLoadImageCtrl::OnDamaged(const QString& file) {
  if (file != m_file) {
    ZUZ_LOG(kLogTag, "[ZuzLoadImageCtrl] 检测到损坏图片,非当前展示文件,直接删除. 当前文件:{}, 删除文件:{}", m_file,
            file);
    return DeleteCacheFile(file);
  }
  const auto onAnswer = [this, file](CZuzMsgBoxWidget::ZuzMsgBoxID answer) {
    if (answer != CZuzMsgBoxWidget::ZuzMsgBox_IDYES) return;
    // The file must go first, or SetImageUrl() would find it in the cache and show it again.
    DeleteCacheFile(file);
    SetImageUrl(m_controller, QString(m_url), m_callback);
  };
  ShowMsgBoxAsync(m_pImageBoard, tr("检测到下载文件损坏, 是否重新下载?"), {}, CZuzMsgBoxWidget::ZuzMsgBox_MB_YESNO,
                  {this, onAnswer}, false)
      ->setModal(true);
}

// This is the size after any shrinking, and 0 by 0 when there is no picture.
QSize CZuzLoadImageCtrl::GetImageRawSize() const {
  ZUZ_LOG("CheckHomeWork", "GetImageRawSize:{},{}", m_ImageSize.width(), m_ImageSize.height());
  return m_ImageSize;
}

void CZuzLoadImageCtrl::RoleRightImage() {
  const QString oldPath = m_file;
  const Picture picture = ReadPicture(oldPath);
  if (picture.image.isNull()) {
    ZUZ_LOG(kLogTag, "[RoleRightImage]Load img:{} failed: {}!", oldPath, picture.error);
    return ShowToast(tr("SavePicFail"));
  }
  // photo.jpg becomes photo_1.jpg. baseName() stops at the first dot, so a.b.jpg becomes a_1.jpg.
  const QFileInfo old(oldPath);
  QString newPath =
      old.absolutePath() + "/" + old.baseName() + "_1" + (old.suffix().isEmpty() ? "" : "." + old.suffix());
  if (!Zuz::Misc::ModifyFileNameIfExistSameNameFile(newPath) ||
      !picture.image.transformed(QTransform().rotate(90)).save(newPath, picture.format)) {
    ZUZ_LOG(kLogTag, "[RoleRightImage]save img from:{}, to:{} , format:{}, failed!", oldPath, newPath, picture.format);
    return ShowToast(tr("SavePicFail"));
  }
  // The old file may go only now that the turned picture is saved. One from outside the cache
  // stays where it is.
  DeleteCacheFile(oldPath);
  SetImageFile(newPath);
}
