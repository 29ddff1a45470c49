#include <QApplication>
#include <QDateTime>
#include <QDesktopWidget>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/cloud_pindle.h"
#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/performance.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/debug/debug_util.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/streammonitor/stream_monitor_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/class_time.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/color/color_convert.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/windows_only.h"
#include "lite/framework/edubase/settings/config_keys.h"
#include "lite/framework/edubase/settings/settings.h"
#include "lite/framework/edubase/util/base_utils.h"

// A D12 teacher's class keeps a usage record: every 10 s which media the teacher shares, once a class picture from the
// room's video, and at the end two reports. Main thread, but for the picture's conversion on a worker.

namespace {

constexpr std::chrono::milliseconds kUsageTick(10000);
constexpr int kPictureEveryCameraTicks = 90;
constexpr char kDisablePicturePair[] = "DisableUploadCameraPic";
constexpr char kRoomNameFile[] = "C:\\liveRoomName.txt";
constexpr char kBiosKey[] = "HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System\\BIOS";

int PrimaryTeachMode() {
  return BaseLib::Base::IntConfigOr(Zuz::ConfigKey::gloabl_int_ClassRoomIsPrimaryTecheMode, 0, false);
}

// The picture in a folder of its own that only this user may read, and its path; empty when it cannot be written.
// The folder goes with the returned object.
std::pair<std::shared_ptr<QTemporaryDir>, QString> SaveClassPicture(const std::string& yuv, int width, int height) {
  const auto pixels = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
  if (pixels == 0 || yuv.size() < pixels * 3 / 2) return {};
  QImage picture(width, height, QImage::Format_RGB32);
  I420_RGB32(reinterpret_cast<const uint8_t*>(yuv.data()), picture.bits(), static_cast<unsigned>(width),
             static_cast<unsigned>(height));
  auto folder = std::make_shared<QTemporaryDir>(QDir::tempPath() + "/zuz_upload_XXXXXX");
  const QString path =
      folder->path() + QString("/zuz_upload_%1.jpg").arg(QDateTime::currentDateTimeUtc().toSecsSinceEpoch());
  if (!folder->isValid() || !picture.save(path, "JPG")) return {};
  return {folder, path};
}

}  // namespace

void CUIStreamMonitorController::OnHostFrameDidShowed() {
  if (IsForTeacherOrMgr() && IsForD12Class()) StartVideoUsageReportForD12Teacher();
}

void CUIStreamMonitorController::StartVideoUsageReportForD12Teacher() {
  m_usageTimer.Start(kUsageTick, [this] {
    StartVideoUsageReportForD12Teacher();
    OnUsageTick();
  });
}

void CUIStreamMonitorController::OnUsageTick() {
  if (auto* classroom = TryFindController<IUIClassRoomController>(); classroom && !classroom->IsSelfTeacher()) return;
  if (!m_bInLessonSeen) {
    auto* time = TryFindController<IUIStartClassTimeController>();
    m_bInLessonSeen = time && time->IsCurrentTimeInLessionTimeRange();
  }
  if (m_nLessonId == 0) {
    const CZuzContext::ContextExtInfo info = GetZuzContext()->GetContextExtInfoStruct();
    m_nLessonId = static_cast<int>(info.nLessonID);
    m_bExtInfoFlag = info.bCurIsSmallRoom;
  }
  if (m_nSelfRole == 0) {
    if (auto* members = TryFindController<IMemberListAndRoleRightCoreController>())
      m_nSelfRole = static_cast<int>(members->GetSelfRole());
  }
  ++m_nUsageTickCount;
  auto* room = TryFindController<IVideoRoomCoreController>();
  if (!ZUZ_CHECK_AS(RequireCheck, room, "pVideo")) return;
  if (CAVSdkOperator* avOperator = room->GetSDKOperatorNN()) {
    m_nPipTickCount += avOperator->IsPIPStarted_NotCompositedMode();
    m_nMediaFileShareTickCount += avOperator->IsMediaFileShareing();
    m_nCameraShareTickCount += avOperator->IsCameraShareing();
  }
  if (m_bInLessonSeen && m_nCameraShareTickCount % kPictureEveryCameraTicks == 1 && m_strClassImageUrl.isEmpty() &&
      PrimaryTeachMode() != 0) {
    UploadCurrentClassImageToPindle();
  }
  m_bUsageCollected = true;
}

void CUIStreamMonitorController::UploadCurrentClassImageToPindle() {
  QString disabled;
  Zuz::CSC::GetCommonPairValue(kDisablePicturePair, disabled);
  if (disabled.contains('1')) return;
  auto* room = TryFindController<IVideoRoomCoreController>();
  if (!ZUZ_CHECK_AS(RequireCheck, room, "pVideo")) return;
  // The frame comes on the video thread; it is only copied there.
  room->CaptureCurrentVideoYUV_ForD12(
      {this,
       [self = QPointer(this)](IVideoRoomCoreController::CatchImageData& frame) {
         BaseLib::Base::PostDelayInSubThread(
             self, 0, [self, yuv = frame.yuv, width = frame.width, height = frame.height] {
               auto [folder, path] = SaveClassPicture(yuv, width, height);
               if (!ZUZ_CHECK_AS(FaultCheck, folder, "0")) return;
               BaseLib::Base::PostDelayInMainThread(self, 0, [self, folder, path] {
                 auto* cloud = self ? self->TryFindController<IZuzCloudPindleCoreController>() : nullptr;
                 if (!cloud) return;
                 // The folder, and the picture in it, go once the upload has succeeded or is given up.
                 cloud->UploadCloudPindleFile(
                     self, Bucket_H5PPT, path,
                     [self, folder = std::move(folder)](Zuz::_tagPindleErrorMsg result) mutable {
                       if (self) self->m_strClassImageUrl = result.strAccessUrl;
                       if (!result.strAccessUrl.isEmpty()) folder.reset();
                     });
               });
             });
       }},
      0);
}

void CUIStreamMonitorController::OnUnInitController() {
  if (m_bUsageCollected) SubmitUsageReports();
  CUIClassControllerBase::OnUnInitController();
}

void CUIStreamMonitorController::SubmitUsageReports() {
  const int primary = PrimaryTeachMode();
  QString name = Zuz::Debug::GetCurrentComputerUserNameForDebug();
  if (QString room; primary != 0 && BaseLib::BaseUtil::ReadTextFile(kRoomNameFile, room)) name = room;
  Zuz::DataReport::CReport("TeaAVState")
      .Val(1, m_nLessonId)
      .Val(2, m_nUsageTickCount)
      .Val(3, m_nPipTickCount)
      .Val(4, m_nCameraShareTickCount)
      .Val(5, m_nMediaFileShareTickCount)
      .Val(11, m_bInLessonSeen)
      .Val(13, m_nBadNetCount)
      .Str(1, primary != 0 ? "1" : "0")
      .Str(2, QString::number(m_nSelfRole))
      .Str(3, m_bExtInfoFlag ? "1" : "0")
      .Str(4, name)
      .Str(5, m_strClassImageUrl)
      .Submit(this);
  const QString product = BaseLib::PlatformUtil::QueryWinRegeditValue(kBiosKey, "SystemProductName");
  const QRect desktop = QApplication::desktop() ? QApplication::desktop()->geometry() : QRect();
  using Zuz::Core::Performance::BusyType;
  Zuz::DataReport::CReport("TeaPerformance")
      .Val(1, m_bInLessonSeen)
      .Val(2, m_nUsageTickCount)
      .Val(4, Zuz::Core::Performance::GetMainThreadBusyCount(BusyType(0)))
      .Val(5, Zuz::Core::Performance::GetMainThreadBusyCount(BusyType(1)))
      .Val(6, Zuz::Core::Performance::GetMainThreadBusyCount(BusyType(2)))
      .Val(7, desktop.width())
      .Val(8, desktop.height())
      .Val(9, m_nBadNetCount)
      .Val(10, primary)
      .Val(11, m_nSelfRole)
      .Val(12, m_bExtInfoFlag)
      .Str(1, product)
      .Str(2, name)
      .Submit(this);
  m_nUsageTickCount = m_nPipTickCount = m_nMediaFileShareTickCount = m_nCameraShareTickCount = 0;
  m_bInLessonSeen = m_bUsageCollected = m_bExtInfoFlag = false;
  m_nLessonId = m_nSelfRole = 0;
}
